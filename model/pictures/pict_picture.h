// CMVPictPicture (type code 68): a Macintosh PICT picture kept as its bytes
// in PICT resource data and drawn through the vector rendering of them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "model/pictures/pict_resource.h"
#include "model/pictures/picture.h"
#include "model/pictures/picture_draw_object.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVPictPicture : public CMVVectorPicture {
 public:
  static constexpr int kTypeCode = 68;

  CMVPictPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table = nullptr);

  CMVPictPicture* AsPictPicture() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVVectorPicture::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindPictPicture; }
  // The picture's data, then AfterLoad when reading.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  // Renders the PICT bytes when the data has none yet.
  bool AfterLoad() override;

  // A new PICT entry holding the bytes; false when they do not convert.
  bool InitFromPictBytes(std::span<const std::uint8_t> bytes, const MVDPoint& position);

  // Shares the other PICT picture's entry, then the drawn paint's copy.
  int CopyFrom(const CMVPaint& other) override;
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  // Plays the rendering scaled to the frame, then the text.
  bool PaintText(CMVTool& tool, int flags) override;

  CMVResIfcPICT* GetPICTInterface() const { return dynamic_cast<CMVResIfcPICT*>(m_interface.get()); }

 private:
  mv::PictureDrawObject m_drawObject{*this};
};

#pragma GCC diagnostic pop
