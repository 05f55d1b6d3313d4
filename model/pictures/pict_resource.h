// The PICT kind of picture resources (kind 2): Macintosh PICT bytes with a
// vector rendering of them (a CMVResDataVF of no table) that PICT pictures
// draw through. The table never loads PICT data from a file: PICT entries
// come from PICT pictures (AttachNewPICT) and from stored documents.
//
// Content chunk 136: f64 width | f64 height (natural size, 0.1 mm) |
//                    i32 n | n PICT bytes (n 0: none)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/pictures/resource_table.h"
#include "model/pictures/vf_resource.h"

class CMVResDataPICT : public CMVResourceData {
 public:
  CMVResDataPICT() : CMVResourceData(kResPICT) {}

  // Identity and kind, a copy of the bytes and of the rendering; the
  // natural size stays as it was.
  void CopyFrom(const CMVResourceID& other) override;
  bool LoadFromIDFile(const CMVResourceID& identity) override { return LoadFromFile(identity.GetName()); }

  // Replaces the bytes and renders them anew; false (no rendering) when the
  // converter cannot read them. The natural size becomes the rendering's.
  bool SetPictBytes(std::span<const std::uint8_t> bytes);

  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  CMVResDataVF* GetRendering() const { return m_rendering.get(); }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  void SetNaturalSize(double width, double height) {
    m_width = width;
    m_height = height;
  }

 protected:
  mv::Status SerializeContent(mv::ObjectStream& ar) override;

 private:
  // A new rendering of the bytes; null when they do not convert.
  static std::unique_ptr<CMVResDataVF> Render(std::span<const std::uint8_t> bytes, std::uint8_t pictHeader);

  std::vector<std::uint8_t> m_bytes;
  std::unique_ptr<CMVResDataVF> m_rendering;  // not part of any table
  double m_width = 0;                          // natural size, 0.1 mm
  double m_height = 0;
};

class CMVResIfcPICT : public CMVResInterface {
 public:
  explicit CMVResIfcPICT(CMVResourceTable* table = nullptr) : CMVResInterface(table) {}

  // A new empty PICT entry, added and bound; the PICT picture fills it.
  bool AttachNew();
  bool AttachByID(const CMVResourceID& identity) override;
  bool AttachByPath(const std::u16string& path) override;
  // The natural size; (0, 0) without PICT data.
  void GetDisplaySize(double& width, double& height) const override;

  CMVResDataPICT* GetPICTData() const { return dynamic_cast<CMVResDataPICT*>(GetData()); }
};
