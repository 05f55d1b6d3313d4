// CMVVFPicture (type code 66): a picture in the system's own vector format
// (VF resource data), played back at the shape's position, size, rotation
// and flips. VF pictures come from metafile and PICT files, EMF bytes,
// converted pictures and recorded shapes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/pictures/picture.h"
#include "model/pictures/picture_draw_object.h"
#include "model/pictures/vf_draw.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVVFPicture : public CMVVectorPicture, public CMVVFDraw {
 public:
  static constexpr int kTypeCode = 66;

  CMVVFPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table = nullptr);

  // A new picture converted from a metafile or PICT file (a file converted
  // before is shared); null when the file is neither or does not convert.
  static std::unique_ptr<CMVVFPicture> CreateFromResource(const CMVResourceID& identity, CMVPaintOwner* owner,
                                                          std::uint32_t id, CMVResourceTable* table,
                                                          const MVDPoint& position);
  static std::unique_ptr<CMVVFPicture> CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                      std::uint32_t id, CMVResourceTable* table,
                                                      const MVDPoint& position);

  CMVVFPicture* AsVFPicture() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVVectorPicture::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindVectorPicture; }

  // Shares the resource entry and copies pen, brush, shadow, text and placement.
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  // Plays the records scaled to the picture's frame, then the text; false,
  // drawing nothing at all, without VF data holding a record shape.
  bool PaintText(CMVTool& tool, int flags) override;

 private:
  mv::PictureDrawObject m_drawObject{*this};
};

#pragma GCC diagnostic pop
