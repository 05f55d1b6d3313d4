#include "core/dc/image_encoder.h"

#include <memory>
#include <new>
#include <string_view>

int GetImageEncoderClsid(const char16_t* mimeType, CLSID* clsid) {
  if (mimeType == nullptr || clsid == nullptr) return -1;
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return -1;
  // The list is one block: the records first, their texts after them.
  std::unique_ptr<std::max_align_t[]> buffer(new (std::nothrow)
                                                 std::max_align_t[(size + sizeof(std::max_align_t) - 1) /
                                                                  sizeof(std::max_align_t)]);
  if (!buffer) return -1;
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
  if (GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    const char16_t* type = encoders[i].MimeType;
    if (type != nullptr && std::u16string_view(type) == mimeType) {
      *clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}
