// Encoded image bytes as a document stores them for a raster picture: the
// display bitmap decoded within the screen limit, then the full-size one.
// The first byte picks the format code stored beside the bytes (formats
// without a header need it); the rest is the file.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>

#include "core/util/raster_library.h"
#include "model/pictures/raster_resource.h"
#include "tools/fuzz/fuzz_target.h"

#ifdef MV_FUZZ_LIBFUZZER
namespace {
// Tighter limits than the library sets for itself, so that the fuzzer's
// memory limit reports only our own allocations. One thread keeps the fuzzer
// to one core.
const bool kLimited = [] {
  ::setenv("MAGICK_MEMORY_LIMIT", "256MiB", 1);
  ::setenv("MAGICK_MAP_LIMIT", "256MiB", 1);
  ::setenv("MAGICK_DISK_LIMIT", "0", 1);
  ::setenv("MAGICK_AREA_LIMIT", "16MP", 1);
  ::setenv("MAGICK_WIDTH_LIMIT", "8192", 1);
  ::setenv("MAGICK_HEIGHT_LIMIT", "8192", 1);
  ::setenv("MAGICK_THREAD_LIMIT", "1", 1);
  ::setenv("OMP_NUM_THREADS", "1", 1);
  return true;
}();
}  // namespace
#endif

MV_FUZZ_TARGET(raster_image) {
#ifdef MV_FUZZ_LIBFUZZER
  if (mv::GetRasterLibrary() == nullptr) {
    std::fprintf(stderr, "the raster-image library is not beside the fuzzer\n");
    std::abort();
  }
#endif
  if (size < 2) return;
  static const mv::FormatCode kCodes[] = {
      {'p', 'n', 'g', 0}, {'j', 'p', 'g', 0}, {'b', 'm', 'p', 0}, {'g', 'i', 'f', 0}, {'t', 'i', 'f', 0},
      {'i', 'c', 'o', 0}, {'t', 'g', 'a', 0}, {'p', 'c', 'x', 0}, {'p', 's', 'd', 0}, {'s', 'g', 'i', 0},
      {'w', 'b', 'm', 'p'}, {'x', 'b', 'm', 0}, {'d', 'd', 's', 0}, {'p', 'n', 'm', 0}, {'w', 'e', 'b', 'p'},
      {'?', 0, 0, 0},  // unknown: the header decides
  };
  const mv::FormatCode& code = kCodes[data[0] % std::size(kCodes)];
  CMVResDataRaster raster;
  if (!raster.SetEncodedData(std::span(data + 1, size - 1), code)) return;
  raster.LoadFullBitmap();
}
