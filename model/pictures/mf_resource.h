// The metafile kind of picture resources (kind 1): one enhanced metafile
// (made from an enhanced, Windows or placeable metafile, or a clipboard
// metafile picture record) with its natural size; CMVResIfcMF binds a
// metafile picture to such data.
//
// Content chunk 135: f64 width | f64 height (natural size, 0.1 mm) |
//                    i32 n | n bytes of the enhanced metafile (n 0: none)
#pragma once

#include <cstdint>
#include <span>

#include "model/pictures/resource_table.h"
#include "platform/gdi/emf.h"

class CMVResDataMF : public CMVResourceData {
 public:
  CMVResDataMF() : CMVResourceData(kResMetafile) {}
  ~CMVResDataMF() override;
  CMVResDataMF(const CMVResDataMF&) = delete;
  CMVResDataMF& operator=(const CMVResDataMF&) = delete;

  // Identity and kind, natural size, and a private copy of the metafile.
  void CopyFrom(const CMVResourceID& other) override;
  bool LoadFromIDFile(const CMVResourceID& identity) override { return LoadMetafileFile(identity.GetName()); }
  // The name becomes the path, then LoadMetafileFile.
  bool LoadFromFile(const std::u16string& path) override;

  // Natural size from the header's frame (0.01 mm).
  bool LoadFromEMFBytes(std::span<const std::uint8_t> bytes);
  // A Windows metafile with its mapping mode and extents (0.01 mm); the
  // natural size from the extents.
  bool LoadFromMetafilePict(const METAFILEPICT& record);
  bool LoadFromWMFBytes(std::span<const std::uint8_t> bytes, LONG mappingMode, LONG xExtent, LONG yExtent);
  // An enhanced metafile file, else a Windows metafile file (natural size
  // 100 x 100), else a placeable metafile (extents from its header).
  bool LoadMetafileFile(const std::u16string& path);

  HENHMETAFILE GetMetafile() const { return m_metafile; }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }

 protected:
  mv::Status SerializeContent(mv::ObjectStream& ar) override;

 private:
  // Takes ownership of `emf` (deleting the metafile held before).
  void Adopt(HENHMETAFILE emf);
  void SizeFromHeader();
  bool ConvertWindowsBits(std::span<const std::uint8_t> bytes, LONG mappingMode, LONG xExtent, LONG yExtent);

  HENHMETAFILE m_metafile = nullptr;  // owned
  double m_width = 0;                 // natural size, 0.1 mm
  double m_height = 0;
};

class CMVResIfcMF : public CMVResInterface {
 public:
  explicit CMVResIfcMF(CMVResourceTable* table = nullptr) : CMVResInterface(table) {}

  // Metafile data is never created empty through the interface.
  bool AttachNew() { return false; }
  bool AttachByID(const CMVResourceID& identity) override;
  bool AttachByPath(const std::u16string& path) override;
  bool AttachFromEMFBytes(std::span<const std::uint8_t> bytes);
  bool AttachFromMetafilePict(const METAFILEPICT& record);
  // The natural size; (0, 0) without metafile data.
  void GetDisplaySize(double& width, double& height) const override;

  CMVResDataMF* GetMFData() const { return dynamic_cast<CMVResDataMF*>(GetData()); }
};
