#include "core/util/png_resource.h"

#include "platform/afx/afx_resource.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

// An image that takes over a decoded bitmap.
class DecodedImage : public Gdiplus::Image {
 public:
  explicit DecodedImage(GpBitmap* bitmap) : Image(reinterpret_cast<GpImage*>(bitmap)) {}
};

}  // namespace

std::unique_ptr<Gdiplus::Image> LoadPngResource(UINT id) {
  const mv::ImageResource* resource = mv::FindImageResource(mv::ImageResource::Kind::kBitmap, id);
  if (resource == nullptr) return nullptr;
  GpBitmap* bitmap = nullptr;
  if (mv::DecodeImage(resource->png, &bitmap) != Gdiplus::Ok || bitmap == nullptr) return nullptr;
  return std::make_unique<DecodedImage>(bitmap);
}
