// CVisioXmlWriter: writes a whole document as a Visio 2003 XML drawing in
// one pass, each element as soon as its values are known: the document's
// properties, settings, colours, fonts, the fixed connector master, then
// every page with its sheet, shapes and connections.
//
// The model keeps tenths of a millimetre with y pointing down inside the
// parent; the file inches with y pointing up, angles with the opposite
// sign. Geometry coordinates carry "Width*"/"Height*" formulas so that the
// drawing keeps its proportions when resized by its reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/mv_color.h"

class CMVConnector;
class CMVDocument;
class CMVGroup;
class CMVGuide;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVSegment;
class CMVShape;
class CMVText;
class CNewXmlArch;
class CXMLTagSaver;

// A stretch of the text between two format boundaries, with the run,
// paragraph and tab list that begin at its start (-1 for none).
struct VisioTextPiece {
  int run = -1;
  int paragraph = -1;
  int tabs = -1;
  std::int32_t start = 0;
  std::int32_t end = 0;
};
// The pieces of a text block, the last one starting at the text's end.
std::vector<VisioTextPiece> BuildTextPieces(const CMVText& text);

class CVisioXmlWriter {
 public:
  CVisioXmlWriter(CNewXmlArch& archive, CMVDocument& document) : m_archive(archive), m_document(document) {}

  void WriteVisioDocument();

  // Conversions the sections share.
  static constexpr double kUnitsPerInch = 254.0;
  // "#RRGGBB", or the palette index plus `offset` while that stays below
  // 23; empty for no colour.
  std::string ColorToVisioText(const MV_COLOR& color, int offset) const;
  // A y of `shape`'s parent frame as the file's y: against the height of
  // the group holding the shape, else of the page.
  double ToVisioY(double y, const CMVPaint& shape) const;
  // The same for an object held by `group`, or by the page without one.
  double ToVisioY(double y, CMVGroup* group) const;
  // The bow of a circular arc from `start` through `control` to `end`
  // (file axes): the signed distance from the chord's middle to the arc's.
  static double ArcBow(MVDPoint start, MVDPoint control, MVDPoint end);
  // The text of `name` as a page name of the file ("Page1" becomes
  // "Page-1"; apostrophes go).
  static std::u16string PageNameText(std::u16string name);

 private:
  // Document level.
  void WriteDocumentProperties();
  // The document's preview bitmap as a metafile (visio_preview_writer.cpp).
  void WritePreviewPicture();
  void WriteDocumentSettings();
  void WriteColors();
  void WriteFonts();
  void WriteMasters();
  // Pages.
  void WritePages();
  void WritePage(CMVPage& page);
  void WritePageSheet();
  void WriteLayers();
  // Guides (visio_guides_writer.cpp): each guide of the page as a Shape of
  // Type "Guide".
  void WriteGuides(CMVPage& page);
  void WriteGuide(CMVGuide& guide);
  void WriteGuideXForm(CMVGuide& guide);
  void WriteShapes(CMVPage& page);
  void WriteShape(CMVPaint& shape);
  void WriteShapeHead(CXMLTagSaver& saver, CMVPaint& shape, const char* type, bool connector);
  void WriteCommonSections(CMVPaint& shape);
  void WriteConnects(CMVPage& page);
  // Cell sections.
  void WriteXForm(CMVPaint& shape);
  void WriteConnectorXForm(CMVPaint& shape);
  void WriteXForm1D(CMVPaint& shape);
  void WriteLayerMem(CMVPaint& shape);
  void WriteMisc(CMVPaint& shape, bool connector);
  void WriteProtection(CMVPaint& shape);
  void WriteConnectionPoints(CMVPaint& shape);
  void WriteLine(CMVPaint& shape);
  void WriteFill(CMVPaint& shape);
  void WriteLayout(CMVConnector& connector);
  // Geometry.
  void WriteGeometry(CMVShape& shape);
  void WriteRowPoint(const MVDPoint& point, CMVPaint& shape);
  void WriteRow(const char* element, int index, CMVSegment& segment, CMVShape& shape);
  void FlushPendingPoints(int base, int& m, CMVShape& shape);
  void WriteConnectorGeometry(CMVConnector& connector);
  // Text.
  void WriteTextSections(CMVPaint& shape);
  void WriteTextBlock(CMVText& text);
  void WriteTextXForm(CMVText& text, CMVPaint& shape);
  void WriteChars(CMVText& text);
  void WriteParas(CMVText& text);
  void WriteTabs(CMVText& text);
  void WriteText(CMVText& text);

  // Value elements.
  void Value(const char* name, double value);
  void ValueInt(const char* name, long value);
  void ValueText(const char* name, const std::u16string& text);
  void ValueNarrow(const char* name, const std::string& text);
  // A cell with a formula ("F") beside its value; no formula when empty.
  void Cell(const char* name, const std::string& formula, double value);

  CNewXmlArch& m_archive;
  CMVDocument& m_document;
  std::vector<MVDPoint> m_pending;  // flattened spline points waiting for their rows
};
