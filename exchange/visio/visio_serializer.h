// CVisioXmlSerializer: builds a document from a Visio 2003 XML drawing. The
// archive parses the file and the tag table (CVisioTags) calls one operation
// per element start and end; this class keeps the reading state (pages,
// shapes being filled, style records, id maps) and converts the cells.
//
// Lengths in the file are inches with y pointing up; the model uses tenths
// of a millimetre with y pointing down inside the parent.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/mv_value.h"
#include "core/util/pointer_map.h"
#include "exchange/visio/visio_id_map.h"
#include "exchange/visio/visio_style_table.h"
#include "model/connectors/route_point.h"
#include "fileformat/xml/xml_serializer.h"

class CMVFormula;
class CMVFormulaCodeCache;
class CMVGroup;
class CMVLayer;
class CMVLibrary;
class CMVMasterObject;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVParaProps;
class CMVProperty;
class CMVSharedCode;
class CMVSmartConnector;
class CMVSIOwner;
class CMVText;
class CNewParamCell;
class CTagItem;
class CTagTable;
class CVisioShape;
enum class VisioRowKind : int;

// One per shape being read, innermost last.
struct VisioShapeRecord {
  int id = 0;                   // the Visio ID
  std::u16string name;          // Name, else NameU
  int lineStyle = -1;           // style sheet ids of the Shape element; -1 none
  int fillStyle = -1;
  int textStyle = -1;
  bool defaultHyperlink = false; // a Hyperlink row with Default set was read
  // The line and fill formulas that follow the style sheets wait on
  // `styled` for the shape's Line and Fill sections (ApplyWaitingStyles).
  CMVPaint* styled = nullptr;
  bool lineWaits = false;
  bool fillWaits = false;
  // A connector made without the formulas that make its size follow its
  // ends (CreateUnsized): a cell the file sets would drop its formula at
  // once, so each gets it only if it waits still when the shape ends
  // (GiveWaitingSize).
  CMVSmartConnector* unsized = nullptr;
  bool widthWaits = false;
  bool heightWaits = false;
  // Character runs and paragraphs the file deletes; they go when the shape ends.
  std::vector<int> dropChars;
  std::vector<int> dropParas;
  // The text block the reader made for the shape and the shape's size then,
  // until a TextXForm is read: the frame's default formulas give what its
  // cells were made with while that size stays (SettleTextFrame).
  const CMVText* madeText = nullptr;
  double madeWidth = 0;
  double madeHeight = 0;
};

// One per Page element, in document order.
struct VisioPageRecord {
  double width = 2100;          // 0.1 mm, already multiplied by the page's scale factor
  double height = 2970;
  double pageScale = 1.0;
  double drawingScale = 1.0;
  CMVPage* page = nullptr;      // not owned
  int layerCount = 0;           // document layers the page used
  double shadowX = 31.75;       // 0.1 mm (0.125 in)
  double shadowY = 31.75;
  bool sized = false;           // the page sheet gave a width or height

  // Page scale over drawing scale as the file gives it (1 for a drawing
  // scale of 0); ScaleFactor is the one read: 1 unless it is between
  // 1 / kMaxScaleFactor and kMaxScaleFactor.
  double GivenScaleFactor() const;
  double ScaleFactor() const;
  static constexpr double kMaxScaleFactor = 1e6;
};

// One per style sheet.
struct VisioStyleRecord {
  int id = 0;
  std::u16string name;          // Name and NameU of the element, empty when absent
  std::u16string nameU;
  int lineStyle = -1;           // parent style sheet ids; -1 none
  int fillStyle = -1;
  int textStyle = -1;
  CMVStyle* style = nullptr;    // owned by the reader's style list
  int enableFill = -1;          // -1 not given, else 0 or 1
  int enableLine = -1;
  int enableText = -1;
};

class CVisioXmlSerializer : public CMVXmlSerializer {
 public:
  CVisioXmlSerializer();
  ~CVisioXmlSerializer() override;

  // The outer call (element null) reads the whole file into `document`; the
  // inner calls of the root and DocumentProperties handlers answer true, the
  // latter after reading the document properties.
  bool Import(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
              CMVProgressInterface* progress) override;
  // Writes the whole document (CVisioXmlWriter); false, with nothing
  // written, when the archive is not writing or there is no document.
  bool Export(CNewXmlArch& archive, CMVDocument* document) override;
  // The PreviewPicture element's thumbnail (visio_preview.cpp): in a full
  // import the document's preview picture, in a parse of its own (the
  // archive not running, `table` a CVisioPreviewTags) into `result`.
  bool ReadPreview(CNewXmlArch& archive, void** result, CTagTable* table) override;
  void BeginLoad(CMVProgressInterface* progress, bool setModified) override;
  void FinishImport(CMVProgressInterface* progress) override;

  // --- Operations of the common handlers ---------------------------------------
  // Masters are read into a scratch page that lives until the import ends;
  // an instance is a copy of its master's first top-level shape.
  bool BeginMasters() override;
  bool BeginMaster() override;
  void EndMaster() override;
  // Masters as a shape library (visio_masters.cpp). Without an application
  // the reader makes the library itself; EndMasters then keeps it for
  // TakeOwnLibrary.
  void EndMasters() override;
  // The current library's master of that id, made when absent; null
  // without a library.
  CMVMasterObject* GetOrCreateMaster(std::int32_t id);
  // The Master's Icon element decoded into the master's icon; false when
  // there is none or it does not decode.
  bool ImportMasterIcon(CMVMasterObject& master);
  // True when `member` of an instance copy sits directly in `container`, as
  // the master's shape sits in its group.
  static bool SameNesting(CMVPaint& member, CMVMasterGroup& container);
  // The library the reader made when no application keeps one; null
  // otherwise or when already taken.
  std::unique_ptr<CMVLibrary> TakeOwnLibrary();
  bool BeginPage() override;
  void EndPage() override;
  bool BeginShape() override;
  void EndShape() override;
  void ShapeStarted() override;
  void ShapeFinished() override;
  bool BeginGeometry() override;
  bool BeginGeometryRow() override;
  void EndGeometry() override;
  void EndGeometryRow() override;
  void EnterGroup() override;
  void LeaveGroup() override;
  void ClearContainer() override;

  // --- Guides (visio_guides.cpp) -------------------------------------------------
  // A Shape of Type "Guide": a guide of the current container becomes the
  // current guide, with no current shape while it is read. False inside a
  // master or without a container.
  bool BeginGuideShape(int visioId);
  // The guide with that identifier, else a new one appended to `container`.
  CMVGuide* GetOrCreateGuide(CMVMasterGroup& container, std::int32_t id);
  void EndGuide() override;
  // The guide's XForm: the pin, and the angle turned to 0 or a right angle.
  void PlaceGuide();

  // --- Element operations (CVisioTags) -----------------------------------------
  // Snap and glue of DocumentSettings; false without a document.
  bool EndDocumentSettings();
  // Paper, orientation, print scale or sheets to fit, and placement on the
  // sheet; false without a document.
  bool EndPrintSetup();
  // Line jumps, and the grid and ruler origins, of a page's sheet.
  void ApplyPageLayout();
  void ApplyRulerGrid();
  void SetColorEntry(int index, const std::u16string& rgb);
  void ApplyPageProps();
  // The document layer of the current page's layer `index`, made when
  // needed; null out of order or without a page.
  CMVLayer* GetLayer(int index);
  void EndLayer(int index);
  void ApplyLayerMember();
  void ReadShapeAttributes();
  void EndXForm();
  void EndXForm1D();
  void EndTextXForm();
  void EndMisc();
  void EndProtection();
  void ApplyGroupCells();
  void EndLine();
  void EndFill();
  void EndCharacter(int index);
  void EndParagraph(int index);
  // A Char or Para row the file deletes: the shape's run (paragraph) of that
  // index is flagged to go when the shape ends.
  void FlagTextRowToDrop(bool paragraph, int index);
  // The row's bullet cells into `para` (those the row gives).
  void ReadParaBullet(CMVParaProps& para);
  // The file numbers fonts by its own face table; the document's font
  // table numbers them anew. A number the file names no face for stays.
  void SetFontEntry(int id, std::u16string name) override;
  int DocumentFont(int fileFont);
  void TranslateFontCell(CMVProperty* cell);
  void EndTextBlock();
  void EndField();
  void BeginText();
  void EndText(const char* element);
  // `element` is "Connection" or "ConnectionABCD".
  void EndConnectionPoint(const char* element);
  void ReadConnect();
  // Rows of the current shape (visio_rows.cpp): the row's index, -1 when
  // there is no current shape. A row past the last one is appended, one at
  // a time, so a file cannot make more rows than it has row elements.
  int GetConnectionPoint(int index);
  // The row recorded for Visio ID `id` (a new one for an ID not met yet);
  // -1 without a shape holder.
  int GetConnectionPointById(int id);
  int GetControlPoint(int index);
  // The row of Prop ID `id`, as GetConnectionPointById; a row without an
  // ID (-1) is a new one.
  int GetCustomPropById(int id);
  int GetTab(int index);
  void EndControlPoint(int row);
  void EndCustomProp(int row);
  void EndTab(int row);
  // Glues a connector end or control point to a connection point of another
  // shape (visio_connects.cpp). Parts below 1 are taken from the cell texts;
  // a target part below 100 glues to a connection point made at the end.
  void BuildConnect(int fromSheet, int toSheet, const std::u16string* fromCell, int fromPart,
                    const std::u16string* toCell, int toPart);
  // A shape's Hyperlink row into the document's hyperlinks
  // (visio_hyperlinks.cpp).
  void EndHyperlink();
  // The current shape becomes the picture or embedded object of the
  // element's data; on failure it stays and shows what could not be made.
  // True when the data was loaded.
  bool ReadForeignData(const char* element);
  // Style sheets.
  void BeginStyleSheet();
  // Style sheets. CreateStyleRecord starts a style sheet: its program style
  // (shared by sheets of one name), or null when none can be made.
  CMVStyle* CreateStyleRecord(int id, const std::u16string* nameU, const std::u16string* name, int lineStyle,
                              int fillStyle, int textStyle);
  void ApplyStyleProp();
  void EndStyleSheet();
  void EndStyleSheets();
  // The same cell of the parent style a style cell still has to take over,
  // or null.
  CMVProperty* FindStyleLinkTarget(CMVProperty* cell) const;
  // Makes `cell` take over its parent style's cell, parents first; stops at
  // `stop` (the cell itself when null) and at a cycle of parents.
  void ResolveStyleLink(CMVProperty* cell, bool removeLink, CMVProperty* stop);

  // --- Cells -------------------------------------------------------------------
  // Converts a cell's value text by property number and stores it; with
  // `removeFormula` the cell's formula goes (no undo). A null cell does
  // nothing; a null text stores nothing.
  void AssignCell(CMVSIOwner* owner, CMVProperty* cell, const std::u16string* text, int number, bool removeFormula);
  // The object whose cells receive the current shape's values: the shape, or
  // for a group the inner shape that carries the group's own geometry, line
  // and fill (created on demand when `create`).
  CMVPaint* GetCellOwner(bool create);
  CMVPaint* GetCurrentShape() const { return GetShape(); }

  // --- Units ---------------------------------------------------------------------
  double ConvertLength(double inches) const { return inches * kUnitsPerInch; }
  double ConvertYInParent(double inches) const;
  double ConvertYInShape(double inches) const;
  double ConvertTextPinY(double inches) const;
  double ConvertTextLocPinY(double inches) const;
  static double ConvertAngle(double radians) { return -radians; }
  static constexpr double kUnitsPerInch = 254.0;
  static double GetUnitsPerInch() { return kUnitsPerInch; }
  // The href of DocumentProperties' HyperlinkBase; empty when not given.
  const std::u16string& GetHyperlinkBase() const { return m_hyperlinkBase; }

  // Element cells by name. Every name the reader asks for is a literal (or
  // lives as long and never changes), so the table's item is remembered by
  // the name's address: a hash of the name for every cell read cost more
  // than converting the cell.
  CTagItem* StaticItem(const char* element) const;
  // The element's current cell, or null.
  CNewParamCell* StaticCell(const char* element) const;
  // The text of a child element's cell read from the archive, or null.
  const std::u16string* CellText(const char* element) const;
  // The name's length is taken where the literal is written, not measured
  // at each call.
  const std::u16string* Attribute(const char* element, std::string_view name) const;
  // The Shape element's attributes the reader takes, null where not given.
  struct ShapeTag {
    const std::u16string* id = nullptr;
    const std::u16string* master = nullptr;
    const std::u16string* masterShape = nullptr;
    const std::u16string* del = nullptr;
    const std::u16string* type = nullptr;
    const std::u16string* name = nullptr;
    const std::u16string* nameU = nullptr;
    const std::u16string* lineStyle = nullptr;
    const std::u16string* fillStyle = nullptr;
    const std::u16string* textStyle = nullptr;
  };
  // Read in one pass over the tag, where each asked for by name went over
  // it again: a shape names a few of its attributes and the reader asks for
  // ten.
  ShapeTag ReadShapeTag() const;
  CNewXmlArch* GetArchive() const { return m_archive; }
  // The kind of the geometry row the next BeginGeometryRow reads.
  void SetRowKind(std::optional<VisioRowKind> kind) { m_rowKind = kind; }

 private:
  CMVMasterGroup* CurrentContainer() const { return m_containers.empty() ? nullptr : m_containers.back(); }
  CMVPage* CurrentPage() const;
  VisioPageRecord* LastPageRecord() { return m_pages.empty() ? nullptr : &m_pages.back(); }
  CVisioShape* CurrentHolder();
  CMVText* TextOf(CMVPaint& paint, bool create);
  // The reader's style of that name, made for the document when new.
  CMVStyle* CreateStyle(const std::u16string& name);
  // Gives the cells the shape's style sheets cover formulas that follow the
  // program style of that sheet (line and fill on `owner`); the text cells
  // of `text`, when given, take the style's values.
  void ApplyShapeStyles(CMVPaint* owner, CMVText* text);
  // Gives the line or fill cells (`parent`) of the innermost shape the
  // formulas that wait for its section, but not the cells of `given`
  // (element name, property number) the current section has a value for;
  // with none given, every cell, as they would have been set when the shape
  // started. A cell that takes the shape's own value would take the formula
  // only to lose it again, and most styled shapes give some of their own.
  void ApplyWaitingStyles(mv::visio::StyleParent parent, std::initializer_list<std::pair<const char*, int>> given = {});
  // Whether the innermost shape's formulas of `parent` wait.
  bool StylesWait(mv::visio::StyleParent parent) const {
    if (m_records.empty()) return false;
    const VisioShapeRecord& record = m_records.back();
    return parent == mv::visio::StyleParent::kLine ? record.lineWaits : record.fillWaits;
  }
  // A formula text SetFormulaText has met, with its UTF-8 form: the code
  // cache's key, which must outlive the cache and never change.
  using FormulaText = std::pair<const std::u16string, std::string>;
  const FormulaText& KnownFormulaText(std::u16string text);
  // Sets the text as the formula of cell `number` of `owner`, as
  // owner.SetFormula(nullptr, cell, number, text.first, true, false) does; a
  // text met before binds the code it compiled to (the style formulas of
  // every shape repeat a few dozen texts).
  bool SetFormulaText(CMVSIOwner& owner, CMVProperty* cell, int number, const FormulaText& text);
  // SetFormulaText for the texts ApplyStyledFormula makes (a style function
  // of a style sheet's name): once one has bound through the code cache, a
  // later cell of the document that has no formula takes the shared code,
  // parameters and reads that binding left, as binding again would leave it.
  bool SetStyledFormulaText(CMVSIOwner& owner, CMVProperty& cell, int number, const FormulaText& text);
  // Gives `cell` of `owner` the value the style formula `text` gives, as
  // setting the formula, evaluating it and removing it again leaves the
  // cell (and the graph, the owner pending inside a transaction); false,
  // nothing done, where that could leave more than the value: the cell or
  // the style's cell is read by a formula or queued, or the cell has a
  // formula, or the code does not bind.
  bool TakeStyleValue(CMVSIOwner& owner, CMVProperty& cell, const FormulaText& text);
  // Sets cell `number` of `owner` to follow `function` of style sheet `id`,
  // or without `keepFormula` to the value it gives now.
  void ApplyStyledFormula(CMVSIOwner& owner, int number, const char16_t* function, int id, bool keepFormula,
                          int row = 0);
  // Assigns the cells of `names` (element name, property number) of the
  // current element to `owner`.
  void AssignCells(CMVSIOwner* owner, std::initializer_list<std::pair<const char*, int>> cells, bool removeFormula,
                   int row = 0);
  // The same for placement numbers (1-13) of `shape`, through its own
  // placement cells.
  void AssignPlacementCells(CMVPaint& shape, std::initializer_list<std::pair<const char*, int>> cells);
  void AssignStyleOrShapeCells(std::initializer_list<std::pair<const char*, int>> cells, bool removeFormula);
  // Maps the stored value of a cell through a code table.
  void MapCode(CMVProperty* cell, const int* table, int count, int fallback);
  void SetPageSize(double width, double height);
  // The page of that id, else a new one appended; the first page made
  // replaces a new document's empty page. Null without a document.
  CMVPage* GetOrCreatePage(std::int32_t pageId);
  // A page sheet's own section: not of a master, style sheet or shape.
  bool IsPageSheetSetting() const;
  // The page a new document starts with when it is still empty, else null.
  CMVPage* InitialEmptyPage() const;
  // The shape an instance starts from: a copy of its master's drawing on top
  // of `container`, its members recorded for the sub-shapes; null when the
  // master is unknown or cannot be copied.
  CMVPaint* CopyMaster(int masterId, CMVMasterGroup& container);
  // A copy of `object` on top of `container` (in the container's document),
  // or null.
  static CMVPaint* CopyInto(CMVPaint& object, CMVMasterGroup& container);
  CMVPaint* CopyOnScratchPage(CMVPaint& object);
  // Records a shape of the master being read, every level.
  void NoteMasterShape(int visioId, CMVPaint& shape);
  // At the master's end: its drawing is its one top-level shape, or a new
  // group of them when there are several.
  void MakeMasterDrawing();
  // The member of the current instance that a sub-shape names, or null.
  CMVPaint* InstanceMember(int masterShape) const;
  void DropScratchPage();
  // Closes a Master the file did not end, so that nothing read afterwards
  // points into the masters' document.
  void LeaveUnfinishedMaster();
  // Library steps of BeginMasters, BeginMaster and EndMaster
  // (visio_masters.cpp); `drawing` is the master's drawing on the scratch
  // page (its shape or the group of its shapes), or null.
  bool OpenMasterLibrary();
  bool BeginLibraryMaster(int visioId);
  void FinishLibraryMaster(CMVPaint* drawing);
  void ForgetMasterIcon();
  // Removes the parked embedded objects from the scratch page.
  void DeleteParkedObjects();
  void UnifyPages();
  // Page links made from sub-addresses point at their pages by name once
  // every page has been read.
  void ResolvePageLinks();
  // The placement cells whose file values are held against the shape's
  // formulas at its end: a line's ends, then the pin, size and local pin.
  static constexpr int kCheckedPlacement[] = {10, 11, 12, 13, 1, 2, 3, 8, 9, 4, 5};
  static bool IsCheckedPlacement(int number) {
    return std::find(std::begin(kCheckedPlacement), std::end(kCheckedPlacement), number) != std::end(kCheckedPlacement);
  }
  void VerifyPlacementFormulas(CMVPaint& shape);
  void GiveWaitingSize(VisioShapeRecord& record);
  // A connector's route as the file draws it, kept when its ends are where
  // the file has them.
  void KeepStoredRoute(CMVSmartConnector& connector, const CVisioShape& holder);
  // After the glue is evaluated: each kept route whose ends stayed put is
  // shown again in place of the one the router made.
  void RestoreStoredRoutes();
  // Evaluates the frame cells of the shape's text block, unless the block
  // is as it was made for the shape's present size (FrameAsMade).
  void SettleTextFrame(CMVPaint& shape, CMVText& text, const VisioShapeRecord& record);
  static bool FrameAsMade(CMVPaint& shape, const CMVText& text, const VisioShapeRecord& record);
  // A formula of `cell` that no longer gives the value the file gave goes.
  void VerifyCellFormula(CMVPaint& shape, CMVProperty& cell, int number);
  // Close the character run (paragraph) being filled over the text read so
  // far and make run `next` the one being filled.
  void AdjustLastCharRun(int next) { AdjustLastRun(false, next); }
  void AdjustLastParaRun(int next) { AdjustLastRun(true, next); }
  void AdjustLastRun(bool paragraphs, int next);
  // After a shape's section cells are assigned: each of `cells` whose
  // element says F="Inh" follows the shape's style sheet again (the fill
  // and shadow cells only while the shape's pattern and value agree with
  // the style's).
  void FollowInheritedCells(CMVSIOwner& owner, std::initializer_list<std::pair<const char*, int>> cells, int row);
  // A fill or shadow cell still following the style stops following it
  // when the shape's pattern differs from the style's.
  // With `waiting`, the fill formulas still wait (ApplyWaitingStyles): the
  // cells the section leaves to the style take them, or the values they
  // give, here.
  void ApplyFillConditions(CMVSIOwner& owner, bool waiting);
  // True when the innermost shape names a line, fill or text style sheet.
  bool NamesStyleSheet() const {
    if (m_records.empty()) return false;
    const VisioShapeRecord& record = m_records.back();
    return record.lineStyle >= 0 || record.fillStyle >= 0 || record.textStyle >= 0;
  }
  // Row `row` of the current shape's text, made after the shape started,
  // takes the text style sheet's cells.
  void ApplyTextStyleToRow(CMVText& text, bool paragraph, int row);
  // Removes the runs, then the paragraphs, flagged in `record`, highest
  // index first, keeping at least one of each.
  void DropFlaggedTextRows(CMVText& text, VisioShapeRecord& record);
  // True when a row of `kind` at `index` follows the `count` rows before it;
  // otherwise the row is left out with a warning.
  bool RowInOrder(const char* kind, int index, int count);
  void ReportError(int code);
  // A new object of `typeCode` in place of `old` (which stays in its
  // container for now), made current; null when it cannot be made.
  CMVPaint* BeginForeignObject(CMVPaint& old, int typeCode);
  // Everything that points at the shape being read moves to `to`.
  void SwapCurrentShape(CMVPaint& from, CMVPaint& to);
  void ReportWarning(int code);

  CNewXmlArch* m_archive = nullptr;              // the archive of the running import; not owned
  std::vector<CMVMasterGroup*> m_containers;     // open containers, innermost last; not owned
  std::vector<CMVPaint*> m_shapeStack;           // shapes being read, innermost last; not owned
  std::deque<VisioShapeRecord> m_records;        // one per open shape
  std::vector<VisioPageRecord> m_pages;
  mv::visio::IdMap m_objectIds;                  // Visio shape id of the current page -> object id
  // Per Visio shape id of the current page, while the shape is read (of a
  // master, until the master ends).
  std::unordered_map<int, std::unique_ptr<CVisioShape>> m_holders;
  std::map<int, VisioStyleRecord> m_styles;      // by Visio style id
  int m_attachStyleId = -1;                      // style sheet of the document's current style, -1 none
  bool m_shapeIsNew = false;                     // the shape being started was made, not copied from a master
  std::vector<std::unique_ptr<CMVStyle>> m_ownStyles;     // the reader's style list
  std::map<CMVProperty*, std::pair<int, int>> m_styleLinks;  // style cell -> (parent id, 210 + k)
  VisioStyleRecord* m_styleRecord = nullptr;     // the style sheet being read
  std::unordered_map<int, int> m_documentFonts;  // file font number -> document's
  const CMVDocument* m_fontDocument = nullptr;   // the document those numbers are of
  int m_charCursor = -1;                         // character run being filled
  int m_paraCursor = -1;                         // paragraph being filled
  int m_currentShapeId = -1;                     // Visio ID of the innermost shape
  int m_layerOffset = 1;                         // document layer index of the current page's layer 0
  // Placement cells that took a value of the file, until their top-level
  // shape ends: the ones VerifyPlacementFormulas checks, true once checked.
  mv::PointerMap<const CMVProperty*, bool> m_fileCells;
  std::optional<VisioRowKind> m_rowKind;         // kind of the row element being started
  static constexpr std::size_t kItemWays = 4;
  // The ways of the set of the name's address in m_items.
  std::pair<const char*, CTagItem*>* ItemSet(const char* element) const;
  // StaticItem's answer from the first two ways of the name's set, else LookUpItem's.
  CTagItem* CachedItem(const char* element) const;
  CTagItem* LookUpItem(const char* element) const;
  // StaticItem's answers by name address, four ways per set: the reader asks
  // for about a hundred names, tens of times per shape.
  mutable std::array<std::pair<const char*, CTagItem*>, 128 * kItemWays> m_items{};
  mutable const CTagTable* m_itemTable = nullptr;  // the table they belong to
  // Masters: the one being read (-1 for pages), the master of the instance
  // being read, and what each master left behind.
  struct MasterRecord {
    CMVPaint* drawing = nullptr;  // its top-level shape, or a group of them, on the scratch page
    int drawingShape = -1;        // the Visio ID of that shape; -1 for a group the reader made
    std::vector<CMVPaint*> topLevel;                            // as read, until the master ends
    std::vector<std::pair<int, CMVPaint*>> shapes;              // Visio ID -> object, every level
    std::map<int, std::unique_ptr<CVisioShape>> holders;        // per Visio ID
  };
  std::u16string m_hyperlinkBase;
  int m_printLandscape = -1;                     // PrintLandscape of the print setup, -1 none
  int m_masterId = -1;
  int m_masterRef = -1;
  std::unique_ptr<CMVDocument> m_masterDoc;      // holds the masters' shapes
  CMVPage* m_scratch = nullptr;                  // its page
  std::unique_ptr<CMVLibrary> m_ownLibrary;      // the masters' library when no application keeps it
  std::vector<CMVPaint*> m_parked;               // embedded objects of masters, on the scratch page
  CMVDocument* m_pageDoc = nullptr;              // the document read into, while a master is read
  std::map<int, MasterRecord> m_masters;
  std::map<int, CMVPaint*> m_instanceMembers;    // Visio ID in the master -> member of the current instance
  std::uint64_t m_fieldChars = 0;                // characters of the field values read
  std::uint64_t m_fieldCopies = 0;               // characters of field values put into texts
  bool m_fieldsWarned = false;
  std::vector<std::pair<std::int32_t, std::u16string>> m_pageLinks;  // hyperlink id, page name
  std::unordered_map<std::u16string, std::string> m_formulaTexts;  // KnownFormulaText's
  // The text of each style function of each style sheet met, by (function,
  // style sheet id): a style sheet's style and its name stay as they were
  // made (CreateStyleRecord) until FinishImport clears both.
  std::map<std::pair<const char16_t*, int>, const FormulaText*> m_styledTexts;
  std::unique_ptr<CMVFormulaCodeCache> m_formulaCodes;  // made on the first text
  // TakeStyleValue's code of each text in identifier form (null where it
  // does not compile or unbind), and the copy it binds for one cell.
  std::map<const FormulaText*, std::unique_ptr<CMVFormula>> m_styleValueCodes;
  std::unique_ptr<CMVFormula> m_styleValueCopy;
  // What that code gives, bound and evaluated once a text and document: it
  // reads style cells only, which change only as style sheets are read
  // (which drops these, StyleCellsChanged), and every cell taking it gets
  // the same value.
  struct TakenStyleValue {
    const CMVSIOwner* document = nullptr;  // null: not bound yet
    std::vector<CMVProperty*> reads;       // the cells the bound code reads
    std::optional<MVValue> value;          // none where the evaluation gave none
    std::int32_t error = 0;                // the value error it left
  };
  std::map<const FormulaText*, TakenStyleValue> m_takenStyleValues;
  // What a style text's binding left in a cell without a formula: the code
  // reads style cells of the document only (the style found by its name), so
  // another such cell of the document binds to the same.
  struct BoundStyleFormula {
    const CMVSIOwner* document = nullptr;
    const CMVSharedCode* code = nullptr;               // one use held
    std::vector<std::uint64_t> parameters;             // code->ParameterCount() values
    std::vector<std::pair<CMVProperty*, CMVSIOwner*>> reads;  // entered into the graph for the cell
    std::uint8_t cellFlags = 0;                        // source and auxiliary bits of the cell before
    std::uint8_t formulaFlags = 0;                     // the shared formula's flags the binding left
    BoundStyleFormula() = default;
    BoundStyleFormula(const BoundStyleFormula&) = delete;
    BoundStyleFormula& operator=(const BoundStyleFormula&) = delete;
    ~BoundStyleFormula();
  };
  std::map<const FormulaText*, BoundStyleFormula> m_boundStyleFormulas;
  void StyleCellsChanged() {
    m_takenStyleValues.clear();
    m_boundStyleFormulas.clear();
  }
  // Page connectors' routes as the file stores them, by object id.
  std::vector<std::pair<std::uint32_t, std::vector<CMVRoutePoint>>> m_storedRoutes;
};
