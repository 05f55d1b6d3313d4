// CSvgXmlSerializer: the SVG 1.0 export of a page. The walk over the page
// does not write elements: every start tag, attribute, piece of character
// data and end tag is queued as a write item in one of four lists, so that
// the definitions met on the way (hatch tiles and patterns, gradients,
// textures, arrowheads and their markers) can be written into one `defs`
// element ahead of the page content. Objects without a vector form in SVG
// (raster pictures, embedded objects) become JPEG files in a side folder
// named after the SVG file.
//
// File layout: XML declaration, DOCTYPE, root `svg` (page size in mm, the
// viewBox in document units), `defs`, then per exported page a nested `svg`
// with the shadow group translated by the document's shadow offset and a
// nested `svg` with the objects.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fileformat/xml/xml_serializer.h"

class CharFormatSet;
class CMVConnector;
class CMVDocument;
class CMVGeometrySection;
class CMVGroup;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVPlaceObject;
class CMVSegment;
class CMVShape;
class CMVText;
struct CMVTextBullet;
class CMVTextureEntry;
class CNewXmlArch;
class MV_COLOR;
struct MVGradient;

class CSvgXmlSerializer : public CZeroXmlSerializer {
 public:
  // One queued write: an element start or end, an attribute or character data.
  enum class ItemKind : std::uint8_t {
    kStartTag,       // "<name", attributes follow
    kOpenElement,    // "<name>" and a line break
    kCloseStartTag,  // ">" and a line break
    kEndElement,     // the innermost open element's end tag
    kTextAttr,       // 8-bit text, entity-encoded
    kWideTextAttr,   // UTF-16 text, apostrophes become "_", entity-encoded
    kRawTextAttr,    // written byte for byte
    kIntAttr,
    kDoubleAttr,     // fixed notation, 16 decimals
    kCharacterData,  // UTF-16, entity-encoded
  };
  struct WriteItem {
    ItemKind kind;
    std::string name;  // element or attribute name
    std::variant<std::monostate, std::string, std::u16string, std::int32_t, double> value;
  };
  // A deque: the body of a large page runs to hundreds of thousands of
  // items, which a vector would move on every growth.
  using ItemList = std::deque<WriteItem>;

  CSvgXmlSerializer();
  ~CSvgXmlSerializer() override;

  // The archive's document is exported through SvgExport (its first page).
  bool Export(CNewXmlArch& archive, CMVDocument* document) override;
  // The whole export of `page` (the document's first page when null) into
  // an archive opened for writing. True also when objects failed and were
  // reported in ErrorText; false when the export stopped on an unexpected
  // failure (the file then keeps what was written so far).
  bool SvgExport(CNewXmlArch& archive, CMVDocument& document, CMVPage* page = nullptr);
  // The failure lines of the last export ("SaveTSpan error " and the like)
  // and pictures drawn at reduced resolution, one per line; empty when
  // everything was written as it is.
  const std::u16string& ErrorText() const { return m_errorText; }
  bool HasError() const { return m_hasError; }

  // --- Item builders (Part of the shared machinery; public for tests) ------
  static void AddStartTag(ItemList& list, std::string_view name);
  static void AddOpenElement(ItemList& list, std::string_view name);
  static void AddCloseStartTag(ItemList& list);
  static void AddEndElement(ItemList& list);
  static void AddTextAttr(ItemList& list, std::string_view name, std::string_view text);
  static void AddWideTextAttr(ItemList& list, std::string_view name, std::u16string_view text);
  static void AddRawTextAttr(ItemList& list, std::string_view name, std::string_view text);
  static void AddIntAttr(ItemList& list, std::string_view name, std::int32_t value);
  static void AddDoubleAttr(ItemList& list, std::string_view name, double value);
  static void AddCharacterData(ItemList& list, std::u16string_view text);
  // Plays the items against the archive, keeping the stack of open element
  // names (the list is not consumed).
  void PlayItems(const ItemList& list);

  // True when the name (ASCII, compared without letter case) was registered
  // before; otherwise registers it and answers false.
  bool RegisterName(std::string_view name);
  // "(", ")" and "," become "_": ids made of colour texts become XML names.
  static std::string SanitizeId(std::string text);
  // "rgb(r,g,b)" of a resolved RGB value (red in the low byte).
  static std::string FormatRgb(std::uint32_t rgb);
  // The stroke-dasharray of a line pattern (1..15), empty otherwise.
  static std::string DashArrayText(std::int32_t pattern, std::int32_t weight);

 private:
  // --- Walk (svg_export.cpp) -----------------------------------------------
  void WriteRootElement();
  void ExportPagePass(CMVPage& page);
  void ExportObjects(CMVMasterGroup& container, bool reset);
  void ExportObject(CMVPaint& object);
  void BeginShapeGroup(CMVPaint& object, bool paths);
  void ExportDrawnShape(CMVShape& shape);
  void ExportGroup(CMVGroup& group);
  void CloseOpenGroups();
  std::uint32_t Rgb(const MV_COLOR& color) const;

  // --- Geometry and strokes (svg_geometry.cpp) ------------------------------
  void TransformAttribute(const CMVPlaceObject& object, bool extraFlipX, bool extraFlipY, ItemList* list = nullptr);
  void ExportShapePaths(CMVShape& shape);
  void AppendSectionPath(const CMVGeometrySection& section, std::string& shared, std::string& own, double rounding);
  void AppendSegmentPath(const CMVSegment& segment, std::string& text, double rounding);
  void ExportConnectorPath(CMVPaint& connector);
  void StrokeAttributes(CMVPaint& object);

  // --- Fills (svg_fills.cpp) --------------------------------------------------
  void FillAttributes(CMVPaint& object);
  void FillValue(CMVPaint& object);
  void HatchTileGroup(int bitmap, const std::string& id);
  void GradientDefinition(int index, const MVGradient& gradient, const std::string& c1, const std::string& c2);
  void GradientStop(double offset, const std::string& colour);
  void TextureFill(CMVPaint& object, std::uint32_t code);
  void TexturePattern(const CMVTextureEntry& texture, const std::string& id, CMVPaint& object, bool scaled);
  void InlinePngImage(std::int32_t width, std::int32_t height, const CMVTextureEntry& texture, ItemList& list);

  // --- Arrowheads (svg_arrows.cpp) -------------------------------------------
  void ArrowMarkers(CMVPaint& object);
  void ArrowShapeGroup(int number, const std::string& id);
  std::string ArrowMarker(CMVPaint& object, int number, const std::string& arrowId, bool atEnd);

  // --- Text (svg_text.cpp) ----------------------------------------------------
  void ExportTextBlock(CMVPaint& object);
  void ExportTextSpan(CMVText& text, std::int32_t start, std::int32_t count, std::int32_t run);
  // A paragraph's bullet as a span of its own, on its line's baseline.
  void ExportBulletSpan(const CMVText& text, const CMVTextBullet& bullet);
  // The style, paint and opacity attributes of a span in `run`'s format.
  void AddSpanFormat(const CharFormatSet& run, int fontSize);

  // --- Pictures (svg_pictures.cpp) -----------------------------------------
  void ExportPictureShape(CMVPaint& object, const std::u16string& fileName);
  void AddImageElement(std::int32_t width, std::int32_t height, const std::u16string& fileName, ItemList& list);
  void ExportRasterPicture(CMVPaint& object);
  void ExportRasterisedObject(CMVPaint& object);
  // Writes 32-bit pixels (top row first) as a JPEG file in the side folder;
  // false when no file was written.
  bool SaveJpegSideFile(std::int32_t width, std::int32_t height, std::int32_t rowBytes, const std::uint8_t* pixels,
                        const std::u16string& fileName);
  void ExportVectorPicture(CMVPaint& object);

  void ReportError(std::u16string_view line);

  CNewXmlArch* m_writer = nullptr;     // not owned
  CMVDocument* m_document = nullptr;   // not owned
  std::vector<std::string> m_openElements;  // the tag saver's stack, outermost first
  ItemList m_defsItems, m_defItems, m_markerItems, m_bodyItems;
  std::set<std::string> m_registeredNames;  // lower-cased
  std::set<int> m_writtenArrows;
  std::set<std::uint32_t> m_writtenTextures;
  std::set<int> m_writtenHatches;
  double m_unitScale = 1;  // s = 1 / the drawing scale
  bool m_shadowPass = false;
  bool m_flipX = false, m_flipY = false;  // accumulated from the enclosing groups
  int m_openGroupCount = 0;
  bool m_hasError = false;
  std::u16string m_errorText;
  std::string m_dashText;
  bool m_splineOpen = false;
  std::string m_outputFolder;    // with its trailing separator; empty: the current folder
  std::u16string m_sideFolderName;
  bool m_sideFolderMade = false;
};
