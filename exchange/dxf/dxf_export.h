// Writing a document's current page (its drawn shapes, groups, connectors,
// vector pictures and texts) as a DXF drawing through the DXF module.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/mv_color.h"
#include "exchange/dxf/dxf_library.h"
#include "platform/base/result.h"

class CharFormatSet;
class CMVDocument;
class CMVPage;
class CMVPaint;
class CMVVFPicture;
class CMVProgressInterface;


namespace mv::dxf {

// One ExportHatchTable row: the fill pattern's DXF name and angle.
struct HatchName {
  const char* name;
  float angle;
};
HatchName ExportHatchFor(std::int32_t fillPattern);

class CMVExportDxf {
 public:
  CMVExportDxf() = default;
  virtual ~CMVExportDxf();
  CMVExportDxf(const CMVExportDxf&) = delete;
  CMVExportDxf& operator=(const CMVExportDxf&) = delete;

  // Writes `page` (the document's first when null) after the shapes of its
  // background page; the target is replaced only by a complete file. An
  // error names what failed. `progress`, when given, counts the shapes.
  Status Run(CMVDocument& document, const std::string& path, CMVPage* page = nullptr,
             CMVProgressInterface* progress = nullptr);

  // The DXF colour number nearest to the colour: -1 for none or when no
  // palette entry is near; 0 and 7 come out as 250 and 255.
  std::int32_t ColourToAci(const MV_COLOR& colour);
  // The colour as a DXF true colour (0xRRGGBB); -1 for none.
  std::int32_t ColourToRgb(const MV_COLOR& colour) const;
  // The colour seen on white paper through `transparency` percent.
  MV_COLOR OverWhite(const MV_COLOR& colour, int transparency) const;

  // Only the palette matters; for tests.
  void SetPalette(const std::uint8_t* rgb) { m_palette = rgb; }
  void SetDocument(CMVDocument* document) { m_document = document; }

 private:
  void WriteShape(CMVPaint& shape);
  // The picture's records as the shapes they make, each written and gone.
  void WritePictureShapes(CMVVFPicture& picture);
  void WriteText(CMVPaint& shape);
  // One TEXT of `characters` in `run`'s size, style and colour, its
  // baseline starting at `baseline` along the page direction `unit`.
  void WriteTextRecord(const CharFormatSet* run, std::u16string_view characters, MVDPoint baseline, MVDPoint unit,
                       double scale);
  void AnnounceLayers();
  // The DXF name of the layer a shape is on ("0" for none).
  const char* LayerOf(const CMVPaint& shape) const;

  CDxfInterface m_library;
  void* m_context = nullptr;
  CMVDocument* m_document = nullptr;
  const std::uint8_t* m_palette = nullptr;
  std::array<bool, 256> m_aciKnown{};
  std::array<std::int32_t, 256> m_aciValue{};
  std::vector<std::pair<std::int32_t, std::string>> m_layerNames;  // layer id, DXF name
  const char* m_layer = "0";  // of the shape being written; members of a group without one keep it
};

// The document's page (its first when null) written to `path`.
Status ExportDxfFile(CMVDocument& document, const std::string& path, CMVPage* page = nullptr,
                     CMVProgressInterface* progress = nullptr);

}  // namespace mv::dxf
