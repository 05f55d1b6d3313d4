// PICT bytes as a document or a pasted picture brings them: converted to
// the vector format, whose stored form must read back and store again to
// the same bytes (documents keep a PICT picture's rendering that way).
#include <cstdlib>
#include <span>
#include <vector>

#include "core/object_stream.h"
#include "model/pictures/vf_resource.h"
#include "platform/base/byte_stream.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

std::vector<std::uint8_t> Stored(CMVVectorFormat& vf) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  (void)vf.Serialize(ar);
  return out.Take();
}

}  // namespace

MV_FUZZ_TARGET(pict_reader) {
  CMVResDataVF rendering;
  if (!rendering.ConvertPictBytes(std::span(data, size)) || !rendering.GetVectorFormat()) return;
  const std::vector<std::uint8_t> stored = Stored(*rendering.GetVectorFormat());
  CMVVectorFormat back;
  mv::LeReader in(stored);
  mv::ObjectStream ar(in, mv::kFormatVersionCurrent);
  if (!back.Serialize(ar).ok() || Stored(back) != stored) std::abort();
}
