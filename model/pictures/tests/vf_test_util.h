// Storing and reading vector pictures through memory for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object_stream.h"
#include "model/pictures/vector_format.h"

namespace vftest {

inline std::vector<std::uint8_t> Store(CMVVectorFormat& vf, std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  EXPECT_TRUE(vf.Serialize(ar).ok());
  return out.Take();
}

// Reads a stored picture; the status says why it failed.
inline mv::Status Load(const std::vector<std::uint8_t>& bytes, CMVVectorFormat& vf,
                       std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, version);
  return vf.Serialize(ar);
}

inline std::vector<std::int32_t> Types(const CMVVectorFormat& vf) {
  std::vector<std::int32_t> types;
  for (const auto& r : vf.Records()) types.push_back(r->GetType());
  return types;
}

}  // namespace vftest
