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
class CMVProperty;
class CMVSegment;
class CMVShape;
class CMVText;
class CMVVectorPicture;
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
  // The file's formula ("F") for cell `number` of `shape`, `cell` being the
  // shape's or its text block's: the forms of the model's own default
  // formulas the file can take; false, `text` empty, for any other.
  static bool BuildCellFormula(std::string& text, CMVPaint& shape, CMVProperty* cell, int number);

 private:
  // Document level.
  void WriteDocumentProperties();
  // The document's preview bitmap as a metafile (visio_preview_writer.cpp).
  void WritePreviewPicture();
  void WriteDocumentSettings();
  void WriteColors();
  void WriteFonts();
  void WritePrintSetup();
  void WriteMasters();
  void WriteDynamicConnectorMaster();
  // Pages.
  void WritePages();
  void WritePage(CMVPage& page);
  void WritePageSheet();
  void WritePageProps();
  void WritePageLayout();
  void WriteRulerGrid();
  void WriteLayers();
  // Guides (visio_guides_writer.cpp): each guide of the page as a Shape of
  // Type "Guide".
  void WriteGuides(CMVPage& page);
  void WriteGuide(CMVGuide& guide);
  void WriteGuideXForm(CMVGuide& guide);
  void WriteShapes(CMVPage& page);
  void WriteShape(CMVPaint& shape);
  void WriteGroupShape(CMVGroup& group);
  void WriteDrawnShape(CMVShape& shape);
  void WriteConnectorShape(CMVConnector& connector);
  void WriteShapeHead(CXMLTagSaver& saver, CMVPaint& shape, const char* type, bool connector);
  void WriteCommonSections(CMVPaint& shape);
  void WriteConnects(CMVPage& page);
  // Pictures and embedded objects (visio_foreign_writer.cpp).
  static bool IsForeignObject(const CMVPaint& shape);
  void WriteForeignShape(CXMLTagSaver& saver, CMVPaint& shape);
  void WriteVectorPicture(CMVVectorPicture& picture);
  void WriteForeign(CMVPaint& shape);
  void WriteForeignData(CMVPaint& shape);
  // Cell sections.
  void WriteXForm(CMVPaint& shape);
  void WriteConnectorXForm(CMVPaint& shape);
  void WriteXForm1D(CMVPaint& shape);
  void WriteLayerMem(CMVPaint& shape);
  void WriteMisc(CMVPaint& shape, bool connector);
  void WriteProtection(CMVPaint& shape);
  void WriteConnectionPoints(CMVPaint& shape);
  // A Hyperlink row for the shape's link: an address, or a sub-address for
  // a link to a page; nothing for a shape without one.
  void WriteHyperlink(CMVPaint& shape);
  void WriteCustomProps(CMVPaint& shape);
  void WriteControlPoints(CMVPaint& shape);
  void WriteLine(CMVPaint& shape);
  void WriteFill(CMVPaint& shape);
  void WriteLayout(CMVConnector& connector);
  // Geometry.
  void WriteGeometry(CMVShape& shape);
  void WriteRowPoint(const MVDPoint& point, CMVPaint& shape);
  void WriteMoveTo(int index, CMVSegment& segment, CMVShape& shape);
  void WriteLineTo(int index, CMVSegment& segment, CMVShape& shape);
  void WriteArcTo(int index, CMVSegment& segment, CMVShape& shape);
  void WriteEllipticalArcTo(int index, CMVSegment& segment, CMVShape& shape);
  // Opens a row element with its IX (none below 0) and writes its end point.
  void WriteRowHead(CXMLTagSaver& saver, const char* element, int index, const MVDPoint& point, CMVShape& shape);
  void CollectSplinePoints(CMVSegment& segment);
  void FlushPendingPoints(int base, int& m, CMVShape& shape);
  void WriteConnectorGeometry(CMVConnector& connector);
  void WriteRoutePoint(const MVDPoint& point, CMVConnector& connector);
  void WriteRouteMoveTo(const MVDPoint& point, CMVConnector& connector, int index);
  void WriteRouteLineTo(const MVDPoint& point, CMVConnector& connector, int index);
  void WriteRouteRow(const char* element, const MVDPoint& point, CMVConnector& connector, int index);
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
  // A placement cell with the formula BuildCellFormula gives it.
  void FormulaCell(const char* name, CMVPaint& shape, CMVProperty* cell, int number, double value);

  // Formula builders (visio_formulas.cpp), by the cell they serve.
  static bool WidthFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool HeightFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool PinXFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool PinYFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool LocPinXFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool LocPinYFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool EndPointFormula(std::string& text, CMVPaint& shape, CMVProperty* cell);
  static bool TxtWidthFormula(std::string& text, CMVProperty* cell);
  static bool TxtHeightFormula(std::string& text, CMVProperty* cell);
  static bool TxtLocPinXFormula(std::string& text, CMVProperty* cell);
  static bool TxtLocPinYFormula(std::string& text, CMVProperty* cell);
  static bool TxtPinXFormula(std::string& text, CMVProperty* cell);
  static bool TxtPinYFormula(std::string& text, CMVProperty* cell);

  // The start of a row element `name` whose `attribute` (IX or ID) is
  // `index`; its cells follow on lines of their own.
  void OpenRow(CXMLTagSaver& saver, const char* name, const char* attribute, int index);

  CNewXmlArch& m_archive;
  CMVDocument& m_document;
  std::vector<MVDPoint> m_pending;  // flattened spline points waiting for their rows
};
