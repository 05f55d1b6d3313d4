// The vector picture kind of picture resources: CMVResDataVF holds a
// CMVVectorFormat, CMVResIfcVF binds a picture to such data, and
// CMVEmfState is the drawing state that the enhanced-metafile conversion
// keeps while it fills vector data.
//
// Content chunk 134: u8 presence (1 when a vector picture follows), then
// the vector picture's stored form (vector_format.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_format.h"

class CMVMetaDC;
class CMVPaint;
class CMVPlaceObject;
struct HENHMETAFILE__;

class CMVResDataVF : public CMVResourceData {
 public:
  // `pictHeader`: 1 only for the rendering that PICT data makes of bytes read
  // from an archive whose header format word is 0.
  explicit CMVResDataVF(std::uint8_t pictHeader = 0) : CMVResourceData(kResVF), m_pictHeader(pictHeader) {}

  void CopyFrom(const CMVResourceID& other) override;

  CMVVectorFormat* GetVectorFormat() const { return m_vector.get(); }
  // Creates an empty picture (scale 1.0) when there is none; answers it.
  CMVVectorFormat& EnsureVectorFormat();
  void SetVectorFormat(std::unique_ptr<CMVVectorFormat> vf) { m_vector = std::move(vf); }
  std::uint8_t GetPictHeaderFlag() const { return m_pictHeader; }

  // Enhanced-metafile conversion (emf_to_vf.cpp): replaces the vector
  // picture with the metafile's drawing. False when the metafile's bytes
  // cannot be had or do not start with a header record.
  bool ConvertEmf(const std::u16string& name, HENHMETAFILE__* emf);
  bool ConvertEmfForResource(const CMVResourceID& identity, HENHMETAFILE__* emf);

  // PICT version 2 conversion (pict_to_vf.cpp): replaces the vector picture
  // with the picture's drawing; false, with an empty vector picture, for
  // data that is not a version 2 picture.
  bool ConvertPictBytes(std::span<const std::uint8_t> bytes);
  // Reads the whole file; on success its path becomes the file name.
  bool ConvertPictFile(const std::u16string& path);
  // Records what the shape looks like (shadow, geometry with line and fill,
  // text) in the local frame of `placement`, or of a frame of the shape's
  // size turned like it when null. False, keeping no picture, when nothing
  // was recorded. Groups, connectors and arrowheads are not recorded.
  bool BuildFromShape(CMVPaint& shape, CMVPlaceObject* placement);

 protected:
  mv::Status SerializeContent(mv::ObjectStream& ar) override;

 private:
  std::unique_ptr<CMVVectorFormat> m_vector;
  std::uint8_t m_pictHeader;  // set by the constructor, never copied
};

class CMVResIfcVF : public CMVResInterface {
 public:
  explicit CMVResIfcVF(CMVResourceTable* table = nullptr) : CMVResInterface(table) {}

  // Vector data is never created empty through the interface.
  bool AttachNew() { return false; }
  // Through the table's vector routines: metafile and PICT files (or
  // identities naming them, or metafile and PICT data) are converted.
  bool AttachByID(const CMVResourceID& identity) override;
  bool AttachByPath(const std::u16string& path) override;
  bool AttachFromEMFBytes(std::span<const std::uint8_t> bytes);
  bool AttachFromShape(CMVPaint& shape, CMVPlaceObject* placement);
  // The vector picture's size when attached to vector data; else (0, 0).
  void GetDisplaySize(double& width, double& height) const override;
  // Releases the current data and binds the given entry without counting:
  // the caller counts each binding.
  void AttachData(std::shared_ptr<CMVResourceData> data);

  CMVResDataVF* GetVFData() const { return dynamic_cast<CMVResDataVF*>(GetData()); }
  CMVVectorFormat* GetVectorFormat() const;
};

// World transform in the EMF XFORM layout: points are row vectors
// (x, y, 1) times (m11 m12 0; m21 m22 0; dx dy 1).
struct MVXForm {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

class CMVEmfState {
 public:
  CMVEmfState() = default;

  void SetWorldTransform(const MVXForm& x) { m_world = x; }
  // 1 identity; 2 X then the current transform; 3 the current one then X;
  // other modes change nothing.
  void ModifyWorldTransform(const MVXForm& x, std::int32_t mode);
  MVDPoint TransformPoint(MVDPoint p) const;
  MVDPoint TransformVector(MVDPoint v) const;
  void SaveTransform() { m_saved.push_back(m_world); }
  // 0 with nothing saved; else the number saved before the pop.
  std::int32_t RestoreTransform();

  std::int32_t m_arcDirection = 1;  // 1 counter-clockwise, 2 clockwise
  MVDPoint m_deviceScale{1, 1};     // 0.1 mm per device unit
  MVDPoint m_savedDeviceScale{1, 1};
  std::int32_t m_mapMode = 1;
  MVDPoint m_viewportExtent, m_windowExtent, m_viewportOrigin, m_windowOrigin;
  MVDPoint m_mappingScale{1, 1};
  MVDPoint m_frameOffset;
  MVDPoint m_currentPosition;  // start of the current figure
  MVDPoint m_lastPoint;
  MVXForm m_world;
  VF_TEXTCOLORS m_textColors;
  VF_FONT m_font;
  std::int32_t m_textAlign = 0;
  CMVMetaDC* m_measuringDC = nullptr;  // not owned
  std::vector<MVXForm> m_saved;        // last pushed last
};
