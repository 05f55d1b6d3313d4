// A small outside library for the loader tests: an importer entry point and
// the raster-image library's two entry points over a fake 2 x 1 image.
#include <cstdint>
#include <cstring>

extern "C" {

struct RasterRecord {
  std::uint32_t recordSize;
  std::uint32_t formatId;
  std::uint32_t kind;
  std::uint32_t reserved;
};

__attribute__((visibility("default"))) int MvTestImportVersion() { return 7; }

__attribute__((visibility("default"))) void TestRasterFormat(const char* path, RasterRecord* record) {
  std::memset(record, 0, sizeof *record);
  record->recordSize = sizeof *record;
  const std::size_t length = std::strlen(path);
  if (length >= 4 && std::strcmp(path + length - 4, ".img") == 0) {
    record->formatId = 1;
    record->kind = 1024;
  }
}

__attribute__((visibility("default"))) std::uint32_t ReadRasterImage(const char*, void* buffer, std::uint32_t size) {
  const std::uint32_t data[] = {2, 1, 0xFF0000FFu, 0xFF00FF00u};
  if (!buffer) return sizeof data;
  if (size < sizeof data) return 0;
  std::memcpy(buffer, data, sizeof data);
  return sizeof data;
}
}
