// CMVMFPicture (type code 67): an enhanced metafile shown as a shape,
// played back through the drawing context so it scales, rotates and flips
// without loss. Its metafile is metafile resource data.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/pictures/mf_resource.h"
#include "model/pictures/picture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVMFPicture : public CMVVectorPicture {
 public:
  static constexpr int kTypeCode = 67;

  CMVMFPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table = nullptr);

  // A new picture of the metafile file; null when it cannot be read.
  static std::unique_ptr<CMVMFPicture> CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                      std::uint32_t id, CMVResourceTable* table,
                                                      const MVDPoint& position);

  CMVMFPicture* AsMFPicture() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVVectorPicture::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindMetafilePicture; }
  // The picture's data, then AfterLoad when reading.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  bool InitFromEMFBytes(std::span<const std::uint8_t> bytes, const MVDPoint& position);
  bool InitFromMetafilePict(const METAFILEPICT& record, const MVDPoint& position);

  // Shares the other metafile picture's resource entry, then the drawn paint's copy.
  int CopyFrom(const CMVPaint& other) override;
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  // Plays the metafile into the unrotated device frame at the picture's
  // angle, then the text. No shadow.
  bool PaintText(CMVTool& tool, int flags) override;

  CMVResIfcMF* GetMFInterface() const { return dynamic_cast<CMVResIfcMF*>(m_interface.get()); }
};

#pragma GCC diagnostic pop
