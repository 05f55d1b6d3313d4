// CMVPaint: the base of everything drawn on a page or inside a group. It
// joins an identity (name, description, layer), a placement, a script
// context and an event source, and can own members of its own through the
// owner interface. On top it owns the row sections (connection points,
// control points, variables, actions, custom properties), the protection and
// miscellaneous cells, the hyperlink and the double-click behaviour. It has
// no line, fill or shadow: CMVDrawPaint adds those, so the look operations
// declared here answer "none" (-2, null or 0) and ignore sets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/mv_color.h"
#include "core/property_cells.h"
#include "core/script_context.h"
#include "core/util/tail_vector.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/id_objects.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/paint_rows.h"
#include "model/shapes/place_object.h"

class CMVHyperLink;
class CMVProgressInterface;
class CMVText;

namespace mv {
class IPaintDocument;

// A named style as objects apply it: its name and its group bits (1 line,
// 2 line ends, 4 fill, 8 shadow, 0x10 / 0x20 / 0x40 the text groups). The
// document builds one from its CMVStyle.
struct AppliedStyle {
  std::u16string name;
  std::uint8_t includes = 0;
};

// A selection entry of the view: a part kind (16 connection point, 32
// control point) and a 0-based index.
struct PartSelection {
  std::int32_t kind = 0;
  std::int32_t index = 0;
};
}  // namespace mv

// The thirteen protection cells, in their stored order.
struct CMVProtectionCells {
  CMVBoolProp lockWidth;   // 55
  CMVBoolProp lockHeight;  // 56
  CMVBoolProp lockMoveX;   // 57
  CMVBoolProp lockMoveY;   // 58
  CMVBoolProp lockAspect;  // 59
  CMVBoolProp lockCalcWH;  // 60
  CMVBoolProp lockRotate;  // 61
  CMVBoolProp lockDelete;  // 62
  CMVBoolProp lockBegin;   // 63
  CMVBoolProp lockEnd;     // 64
  CMVBoolProp lockFlipX;   // 66
  CMVBoolProp lockFlipY;   // 67
  CMVBoolProp lockVertex;  // 65
};

struct CMVMiscCells {
  CMVBoolProp showObjHandles;   // 68
  CMVBoolProp showCtrlHandles;  // 69
  CMVBoolProp showAlignBox;     // 70
  CMVBoolProp nonPrinting;      // 71
  CMVByteProp resizeBehaviour;  // 72: bit 2 (value 4) refuses scaling
  CMVBoolProp showText;         // 73
};

// The protection, miscellaneous and double-click cells of a paint object.
// Nearly every object keeps all of them at their defaults, so an object
// makes its block on the first write only; until then reads answer the
// shared defaults.
struct CMVSettingCells {
  CMVSettingCells();
  // The defaults every object without a block of its own answers.
  static const CMVSettingCells& Defaults();
  static constexpr int kFirst = 55;
  static constexpr int kLast = 73;
  static constexpr int kHyperlink = 143;
  static constexpr int kDblClick = 144;
  static constexpr int kActionDblClick = 145;
  // Whether the cell of `number` is in the block: kFirst to kLast and the
  // three double-click cells.
  static bool Holds(int number) {
    return (number >= kFirst && number <= kLast) || (number >= kHyperlink && number <= kActionDblClick);
  }
  // The cell of a number the block holds; null for others.
  CMVProperty* Cell(int number);
  // Every cell without a formula or flag, holding its default value.
  bool IsDefault() const;

  CMVProtectionCells protection;
  CMVMiscCells misc;
  CMVRefIntProp hyperlink;      // 143 Hyperlink: book entry id, 0 none
  CMVByteProp dblClick;         // 144 DblClick
  CMVByteProp actionDblClick;   // 145 ActionDblClick, 1-based; 255 none
};

// The row sections a shape seldom has, made on the first row of any of them.
struct CMVPaintRowLists {
  bool IsEmpty() const { return controls.empty() && variables.empty() && customProps.empty() && actions.empty(); }

  std::vector<std::unique_ptr<CMVControlPoint>> controls;
  std::vector<std::unique_ptr<CMVPointRow>> variables;
  std::vector<std::unique_ptr<CMVCustomProp>> customProps;
  std::vector<std::unique_ptr<CMVActionRow>> actions;
};

// Keeps the names that several bases declare settled in one place (as a
// group does); the overloads of LocalToWorld & co. are all visible.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVPaint : public CMVSubIdObj,
                 public CMVPlaceObject,
                 public CEventSender,
                 public CMVScriptLevel,
                 public virtual CMVPaintOwner {
 public:
  static constexpr int kTypeCode = 55;

  // Section codes of the emptiness test and the property tables.
  static constexpr std::uint32_t kSectionControls = 16;
  static constexpr std::uint32_t kSectionConnections = 128;
  static constexpr std::uint32_t kSectionVariables = 256;
  static constexpr std::uint32_t kSectionActions = 0x4000;
  static constexpr std::uint32_t kSectionText = 0x8000;
  static constexpr std::uint32_t kSectionCustomProps = 0x10000;

  // Part kinds of selections and hit tests.
  static constexpr std::int32_t kPartConnection = 16;
  static constexpr std::int32_t kPartControl = 32;
  static constexpr std::int32_t kPartSide = 4096;
  static constexpr std::int32_t kPartCentre = 8192;

  // Drag kinds of the row points.
  static constexpr std::int32_t kDragConnections = 22;
  static constexpr std::int32_t kDragControls = 23;

  // Double-click behaviours fixed here.
  static constexpr std::uint8_t kDblClickNone = 0;
  static constexpr std::uint8_t kDblClickDefault = 1;
  static constexpr std::uint8_t kDblClickHyperlink = 4;
  static constexpr std::uint8_t kDblClickAction = 9;
  static constexpr std::uint8_t kNoAction = 255;

  // Undo command types of the rows.
  static constexpr int kCmdConnectionRemoved = 63;
  static constexpr int kCmdConnectionAdded = 64;
  static constexpr int kCmdConnectionMoved = 65;
  static constexpr int kCmdControlRemoved = 66;
  static constexpr int kCmdControlAdded = 67;
  static constexpr int kCmdControlMoved = 68;
  static constexpr int kCmdVariableRemoved = 69;
  static constexpr int kCmdVariableAdded = 70;
  static constexpr int kCmdActionRemoved = 71;
  static constexpr int kCmdActionAdded = 72;
  static constexpr int kCmdCustomPropRemoved = 73;
  static constexpr int kCmdCustomPropAdded = 74;

  // The three constructors of the placed object; each sets the defaults
  // (handles shown, nothing locked, the document's active layer, DblClick 1,
  // no action, the owner's next sub-identifier).
  CMVPaint(CMVPaintOwner* owner, std::uint32_t id);
  CMVPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin);
  CMVPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height);
  ~CMVPaint() override;

  // --- Settled names of the bases ------------------------------------------
  CMVPaint* AsPaint() override { return this; }
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVCommonObj* AsCommonObj() override { return this; }
  CMVPlaceObject* AsPlaceObject() override { return this; }
  CMVIdObj* AsIdObj() override { return this; }
  CMVGroup* AsGroup() override { return nullptr; }
  CMVMasterGroup* AsMasterGroup() override { return nullptr; }
  CMVTransformer* AsTransformer() override { return this; }
  CMVSIOwner* GetDocument() override { return CMVPlaceObject::GetDocument(); }
  CMVSIOwner* GetMasterDoc() override { return CMVPlaceObject::GetMasterDoc(); }
  CMVSIOwner* GetPage() override { return CMVPlaceObject::GetPage(); }
  CMVSIOwner* FindObjectById(std::int32_t id) override { return CMVPlaceObject::FindObjectById(id); }
  CMVResourceTable* GetLibraryResourceTable() override {
    return GetOwner() != nullptr ? GetOwner()->GetLibraryResourceTable() : nullptr;
  }
  // A paint object owns no paint members (only its text block).
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPlaceObject::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  bool GetObjectId(std::int32_t& id) const override;
  std::uint32_t GetObjectIdValue() const override { return m_id; }
  std::uint32_t GetSubId() const override { return m_subId; }
  int GetObjectKind() const override { return kKindPaint; }

  // --- Identity (CMVSubIdObj) ----------------------------------------------
  // Identifier and sub-identifier, name, description, placement, Layer,
  // protection, miscellaneous cells, Hyperlink, DblClick, ActionDblClick,
  // then the five row sections (count, then each row's cells).
  mv::Status Serialize(mv::ObjectStream& ar) override;
  // "Shape" followed by the identifier.
  void GetDescription(std::u16string& text) const override;
  bool SetName(CMVUndoManager* undo, std::u16string_view text) override;
  bool SetDescription(CMVUndoManager* undo, std::u16string_view text) override;
  // Without undo, only to a layer the document has (any layer without one).
  bool MoveToLayer(std::int32_t layerId) override;
  bool SetLayer(CMVUndoManager* undo, std::int32_t layerId) override;

  // --- Life cycle ------------------------------------------------------------
  // The placed object's initialisation, then Layer := the active layer.
  void Init() override;
  // Stops the script, lets the placement go, deletes every row.
  void Release(int keep) override;
  void ReleaseContents(int keep) { Release(keep); }
  bool SetOwner(CMVPaintOwner* owner) override;
  // The text block goes from the graph with its shape: formulas compiled on
  // the text block itself are linked under the text block, and would be
  // left reading cells that are gone.
  void RemoveFromGraph(CMVUndoManager* undo) override;

  // --- Copies ----------------------------------------------------------------
  // Script, placement, name and description, every row, Layer, protection,
  // miscellaneous cells, Hyperlink and double click; the sub-identifier too
  // when `other` lives in another container. No undo; callers recompile and
  // propagate afterwards. Answers 1.
  virtual int CopyFrom(const CMVPaint& other);
  // The settings alone: dimension state and events, protection,
  // miscellaneous cells, text block, Hyperlink and double click (no rows,
  // layer, script).
  virtual void CopyPropertiesFrom(const CMVPaint& other);
  // Through the object fragment (object_fragments.h): this object takes the
  // content of `other` (of the same type), keeping its identifier,
  // sub-identifier and place; the fragment's tables are merged into this
  // object's document. False when nothing could be read (the object is then
  // released and holds what was read) or no fragment format is installed.
  bool BecomeCopyOf(CMVPaint& other);
  // A copy of this object for `master` (a library master, its owner) on the
  // tables of the master's library; null when nothing could be read. This
  // object does not change.
  std::unique_ptr<CMVPaint> CopyIntoMaster(CMVPaintOwner& master);
  // Reverses a one-dimensional object: begin and end exchange formulas,
  // values and glue (recorded in the document's undo group when it records).
  void SwapEnds(CMVUndoManager* undo);

  // --- Cells and change protocol -------------------------------------------
  // The placement cells, then every row cell, Layer, protection,
  // miscellaneous, Hyperlink, DblClick and ActionDblClick; one step of
  // `progress` at the end.
  virtual void PropagatePaintCells(CMVProgressInterface* progress);
  void PropagateAllCells() override { PropagatePaintCells(nullptr); }
  // Width and Height changes re-decide the guarded row formulas that follow
  // them (those formulas register no references).
  bool OnCellChanged(CMVProperty* cell) override;
  void RecompileFormulas(const mv::IPastedIdMap* ids) override;
  void RecompileEventFormulas() override;
  // Row cells 76, 77, 83 and 84 get their formulas here; others as placed.
  void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) override;
  // The default protection, miscellaneous or double-click cell (55-73,
  // 143-145) while the object has no block of its own.
  const CMVProperty* UnmadeCell(int number) override;
  void AddUnmadeNumbers(mv::NumberSet& numbers) override;

  // Reads answer the defaults while the object has made no block of its
  // own; the Edit forms make it.
  const CMVProtectionCells& Protection() const { return Settings().protection; }
  const CMVMiscCells& Misc() const { return Settings().misc; }
  CMVProtectionCells& EditProtection() { return EditSettings().protection; }
  CMVMiscCells& EditMisc() { return EditSettings().misc; }
  bool HasSettingCells() const { return SettingsBlock() != nullptr; }
  // Whether the object has made its lists of control points, variables,
  // actions and custom properties (on the first row of any of them).
  bool HasRareRows() const { return RowsBlock() != nullptr; }
  CMVRefIntProp& HyperlinkCell() { return EditSettings().hyperlink; }
  CMVByteProp& DblClickCell() { return EditSettings().dblClick; }
  CMVByteProp& ActionDblClickCell() { return EditSettings().actionDblClick; }
  std::int32_t GetHyperlink() const { return Settings().hyperlink.GetInt(); }
  std::uint8_t GetDoubleClick() const { return Settings().dblClick.GetByte(); }
  std::uint8_t GetActionDblClick() const { return Settings().actionDblClick.GetByte(); }
  // The row a double click without a chosen action ran last; 255 before the
  // first. Kept in memory only.
  std::uint8_t GetActionCursor() const { return m_actionCursor; }
  void SetActionCursor(std::uint8_t row) { m_actionCursor = row; }
  std::uint8_t GetResizeBehaviour() const { return Misc().resizeBehaviour.GetByte(); }

  // --- Protection and behaviour setters ------------------------------------
  // Each goes through the typed setter of its cell: false when the cell's
  // formula is locked or the value is unchanged.
  bool SetLockWidth(CMVUndoManager* undo, bool value);
  bool SetLockHeight(CMVUndoManager* undo, bool value);
  bool SetLockMoveX(CMVUndoManager* undo, bool value);
  bool SetLockMoveY(CMVUndoManager* undo, bool value);
  bool SetLockAspect(CMVUndoManager* undo, bool value);
  bool SetLockDelete(CMVUndoManager* undo, bool value);
  bool SetLockBegin(CMVUndoManager* undo, bool value);
  bool SetLockEnd(CMVUndoManager* undo, bool value);
  virtual bool SetLockRotate(CMVUndoManager* undo, bool value);
  // A protection or miscellaneous yes/no cell (55-73 but 72) by number,
  // through the typed setter; setting a default on an object that made no
  // cells makes none.
  bool SetSettingBool(CMVUndoManager* undo, int number, bool value, int command);
  // The same for a byte cell of the block (72, 144, 145).
  bool SetSettingByte(CMVUndoManager* undo, int number, std::uint8_t value, int command);
  bool SetActionDblClick(CMVUndoManager* undo, std::uint8_t value);
  // Behaviour 9 with ActionDblClick past the last action resets the action
  // number to 0 first.
  void SetDoubleClick(CMVUndoManager* undo, std::uint8_t behaviour);
  // Hyperlink := id, DblClick := 4 (a link) or 1 (none).
  virtual void SetHyperlink(std::int32_t id, CMVUndoManager* undo);
  // Mode 0 sets ResizeBehaviour (nothing at all for a locked cell or an
  // equal value); every mode announces it; modes 0 and 1 (1 only while the
  // object inherits) then apply the size formulas of the behaviour.
  virtual bool SetResizeBehaviour(CMVUndoManager* undo, std::uint8_t value, int mode);
  // The first owner's ResizeBehaviour up the chain that does not inherit
  // (behaviour bits 2); 0 when the page ends the walk.
  std::uint8_t GetEffectiveResizeBehaviour();
  // Behaviour 0: Width and Height take their default (owner) formulas;
  // 1: their formulas go; 2, 3: nothing.
  void ApplySizeFormulas(CMVUndoManager* undo, std::uint8_t behaviour);

  // --- Owner of members: their placement as formulas of this size ----------
  // Re-forms a member's placement cell: a fresh guarded formula, or the
  // constants of the guarded one updated in place.
  void SetChildDefaultFormula(CMVCommonObj* member, CMVProperty* cell, int number, bool afterEdit,
                              CMVUndoManager* undo) override;
  void WriteChildFormula(CMVPlaceObject& member, CMVProperty* cell, int number, bool afterEdit);
  // Layer := newLayer when the object is on oldLayer; answers the setter's
  // result, else the current layer.
  std::int32_t ReplaceLayer(CMVUndoManager* undo, std::int32_t oldLayer, std::int32_t newLayer);
  // Records command 210 holding `saved` as the Layer value; true.
  bool RecordLayerCommand(CMVUndoManager* undo, std::int32_t saved);

  // --- Protection, layers and visibility -------------------------------------
  bool IsLocked(int kind) const override;
  bool CanDelete() const override { return !Protection().lockDelete.GetBool(); }
  bool ShowsObjHandles() const override { return Misc().showObjHandles.GetBool(); }
  bool ShowsCtrlHandles() const override { return Misc().showCtrlHandles.GetBool(); }
  bool IsOnVisibleLayer();
  bool IsOnLockedLayer();
  // Visible and not locked, as selecting takes a shape; one lookup of the
  // document for select all's thousands of shapes.
  bool IsOnSelectableLayer();
  bool IsOnPrintableLayer();
  // Not on a hidden or locked layer.
  bool IsHitTestable() override;
  // Not on a hidden layer and not NonPrinting; `link` gets the hyperlink
  // book's entry of Hyperlink (null when there is none).
  bool IsDrawable(const CMVHyperLink** link = nullptr);
  // The document as paint objects see it; null without one.
  mv::IPaintDocument* GetPaintDocument();
  // The document's drawing scale, 1 without a document.
  double GetDocumentScale();

  // --- Lookups -----------------------------------------------------------------
  // This object when ObjName equals `text` exactly, else null.
  virtual CMVPaint* FindByName(std::u16string_view text);
  // The first object from here up the owner chain (stopping at `stop` or at
  // an owner that is no paint object) whose Hyperlink names a book entry
  // with a target.
  CMVPaint* FindHyperlinkedAncestor(CMVPaint* stop);
  // Picture resources follow a paste's renumbering (old, new pairs); a paint
  // object has none.
  virtual void RemapResources(const std::vector<std::pair<std::int32_t, std::int32_t>>&) {}
  // Hyperlink follows a paste's renumbering of hyperlink identifiers.
  void RemapHyperlinks(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
  std::uint32_t GetHyperlinkAt(const MVDPoint&) override { return static_cast<std::uint32_t>(GetHyperlink()); }
  bool UsesHyperlink(std::uint32_t id) override {
    return static_cast<std::uint32_t>(GetHyperlink()) == id || (m_text && m_text->UsesHyperlink(id));
  }
  CMVScriptLevel* GetScriptLevel() override { return this; }
  // The script's context name for messages: "<text> - <file> : <description>".
  std::u16string GetCaption() const override;
  // THISSHAPE, of the class SHAPE.
  void RegisterNames() override;
  // An empty script is worth a warning through the callback, naming the
  // object; the code stands.
  int Compile(const mv::ScriptErrorCallback& onError) override;
  // Empties the script and lets the program go: the object has none again.
  bool Clear() override;
  // The program of the nearest container with one: a group, the page, else
  // the document; asked each time, so a moved object follows its container.
  mv::IScriptProgram* GetOuterProgram() const override;
  // Files its script names are found as its document's script finds them.
  bool ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                   bool acceptFolders) const override;

  // --- Text block ----------------------------------------------------------------
  // The text engine lives above this library: it makes the text block and
  // hands it over here; the object owns it from then on.
  CMVText* GetTextBlockIfAny() override { return m_text ? m_text->AsText() : nullptr; }
  // Gives the object its text block, replacing (and freeing) any it had;
  // null removes it.
  void SetTextBlock(std::unique_ptr<CMVPlaceObject> text);
  // The text block, made by the text engine when missing; null only when no
  // engine is installed (paint_text_delegation.cpp).
  CMVPlaceObject* EnsureTextBlock();
  // The text block as a placed object; null without one.
  CMVPlaceObject* GetTextPlacement() const { return m_text.get(); }
  // Takes the text block out of the graph, releases it with the flag and
  // deletes it.
  void DeleteTextBlock(int keep);
  void ApplyCharFormat(const CMVCharCommand& command) override;
  void ApplyParaFormat(const CMVParaCommand& command) override;
  void ApplyTextBlockFormat(const CMVTextBlockCommand& command) override;
  void ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) override;
  // Drag kinds 1, 5, 7 and 9 act on the text block, not on the object.
  static bool IsTextDragKind(std::int32_t kind) { return kind == 1 || kind == 5 || kind == 7 || kind == 9; }
  // The text block's change flags first, then the object's own.
  void ClearChanged() override;
  // Resizes the object (or its text block) to the text's natural size, from
  // the side the text's alignment names. Nothing without text, for a line,
  // or when neither the text block nor the object may change size.
  virtual void FitToText(CMVUndoManager* undo);
  // The text's clickable areas (paint_link_areas.cpp): with `link`, the
  // text block's frame when `force` is set or the block does not fill the
  // object; then the hyperlinked runs. Nothing without shown, non-empty
  // text. Answers the number of areas added.
  std::int32_t CollectTextAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* link, bool force);
  // The object's frame with its own hyperlink (else `target`), then its
  // text's areas; nothing when the object is not drawn.
  virtual std::int32_t CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* target);
  // The record of the document's hyperlink book that Hyperlink names, else
  // `target`.
  CMVHyperLink* OwnLinkOr(CMVHyperLink* target);
  // The text block's measuring, for _TEXTWIDTH( and _TEXTHEIGHT(.
  mv::ITextBlockMeasure* GetTextBlock() override { return m_text ? m_text->GetTextBlock() : nullptr; }
  // A two-dimensional object whose text block covers its frame exactly.
  bool TextFillsFrame() override;
  virtual void RecalcTextBounds() {}

  // --- Hit tests -----------------------------------------------------------------
  // Tolerances are local half-sizes; points are page points. Each answers
  // the object (and fills `hit`) or null.
  CMVPlaceObject* HitTestConnectionPoints(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit);
  CMVPlaceObject* HitTestSidePoints(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit);
  // Control points first (when shown), then the placed object's handles,
  // then the connection points when the document shows them. The text
  // tools' sets (2, 3) test the text block's handles instead when there
  // is one, answering this object.
  CMVPlaceObject* HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                 mv::HandleHit& hit) override;
  // The object when a character of its text lies under the point; null
  // when the object cannot be hit or has no text there.
  CMVCommonObj* HitTestTextBlock(const CMVTool& tool, const MVDPoint& point) override;
  // The text's characters first, then the placed object's own test.
  CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point) override;
  // The glue tests of the container's target search (paint_row_points.cpp
  // holds them with the glyphs). A connection point within the tolerance
  // (kind 16 and its row); the frame: a side's middle (4096 and the route
  // type 1-4), else the centre or any point of the frame (8192, route 5).
  // Nothing while the object is not hit-testable or is being dragged.
  virtual CMVPlaceObject* HitConnectionPoint(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit);
  virtual CMVPlaceObject* HitGlueFrame(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit);
  // Shapes answer these; a paint object has no geometry.
  virtual int CrossesLine(const MVDPoint&, const MVDPoint&) { return 0; }
  virtual bool NearestVertex(const MVDPoint&, MVDPoint&) { return false; }
  virtual void RebuildGeometryCaches() {}

  // --- Drawing ---------------------------------------------------------------------
  // Descendants draw their geometry first, then call this for the text
  // block, which draws in the passes 0 and 1; the answer is always true.
  bool PaintText(CMVTool& tool, int flags) override;
  // The drawing gate: on a printer the layer must print and NonPrinting be
  // clear, on the screen the layer must be visible; then the placed
  // object's test, or else the text block's.
  bool IsVisibleInTool(CMVTool& tool, int mode) override;
  // Nothing unless ShowAlignBox is set; under the text tools (modes 2, 3)
  // the text block's frame, as those tools work on the text block.
  void DrawFrameFeedback(CMVTool& tool, int option = 0, int toolMode = 0) override;
  // Row glyphs through CMVTool::DrawHandle, each only where it can show
  // (layer visible, near the tool's visible area, object not excluded).
  // Connection points: kind 16, style 4 with `highlight` else 1, then the
  // selected ones (entries of kind 16) with style 5.
  void DrawConnectionPoints(CMVTool& tool, const std::vector<mv::PartSelection>& selection, bool highlight);
  // Shown control points (ShowCtrlHandles; behaviours 0-4): kind 32, style
  // 4 when bound, else 1 with `highlight`, else 2; then the selected ones
  // (entries of kind 32) with 4 when bound, else 5.
  void DrawControlPoints(CMVTool& tool, const std::vector<mv::PartSelection>& selection, bool highlight);
  // A line from each selected control point's anchor (XDyn, YDyn) to the
  // point while they differ, through the tool's port.
  void DrawAnchorLines(CMVTool& tool, const std::vector<mv::PartSelection>& selection);
  // Handle sets 2 and 3 are the text block's when there is one.
  int DrawHandles(CMVTool& tool, int style, int extra, int handleSet,
                  const std::vector<mv::HandleHit>* highlights) override;

  // --- Scaling ---------------------------------------------------------------------
  // Refused for factor 1, and with `honourLocks` when ResizeBehaviour has
  // bit 4; scales the placement and every connection and control point.
  virtual bool ScaleBy(double factor, bool honourLocks);
  bool ScaleBy(double factor) override { return ScaleBy(factor, false); }

  // --- Styles and look (answered by CMVDrawPaint and CMVArrowDrawPaint) --------
  virtual const mv::AppliedStyle* ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo);
  virtual void SetCornersRounding(CMVUndoManager*, double) {}
  virtual double GetCornersRounding() { return -2.0; }

  virtual std::int32_t GetLinePattern() const { return -2; }
  virtual const MV_COLOR* GetLineColor() const { return nullptr; }
  virtual COLORREF GetLineRGB(const MV_COLOR_STORAGE*) const { return static_cast<COLORREF>(-2); }
  virtual std::int32_t GetLineWeight() const { return -2; }
  virtual std::uint8_t GetLineAlpha() const { return 0; }
  virtual std::int32_t GetFillPattern() const { return -2; }
  virtual const MV_COLOR* GetFillPatColor() const { return nullptr; }
  virtual COLORREF GetFillPatRGB(const MV_COLOR_STORAGE*) const { return static_cast<COLORREF>(-2); }
  virtual const MV_COLOR* GetFillColor() const { return nullptr; }
  virtual COLORREF GetFillRGB(const MV_COLOR_STORAGE*) const { return static_cast<COLORREF>(-2); }
  virtual std::uint8_t GetFillPatAlpha() const { return 0; }
  virtual std::uint8_t GetFillAlpha() const { return 0; }
  virtual std::int32_t GetShadowPattern() const { return -2; }
  virtual const MV_COLOR* GetShadowPatColor() const { return nullptr; }
  virtual COLORREF GetShadowPatRGB(const MV_COLOR_STORAGE*) const { return static_cast<COLORREF>(-2); }
  virtual const MV_COLOR* GetShadowColor() const { return nullptr; }
  virtual COLORREF GetShadowRGB(const MV_COLOR_STORAGE*) const { return static_cast<COLORREF>(-2); }
  virtual std::uint8_t GetShadowPatAlpha() const { return 0; }
  virtual std::uint8_t GetShadowAlpha() const { return 0; }
  virtual std::int32_t GetLineEndsSize() const { return -2; }
  virtual std::int32_t GetLineBegin() const { return -2; }
  virtual std::int32_t GetLineEnd() const { return -2; }

  virtual void SetLinePattern(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineColor(CMVUndoManager*, const MV_COLOR&) {}
  virtual void SetLineRGB(CMVUndoManager*, COLORREF) {}
  virtual void SetLineColorCode(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineWeight(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineAlpha(CMVUndoManager*, std::uint8_t) {}
  virtual void SetFillPattern(CMVUndoManager*, std::int32_t) {}
  virtual void SetFillPatRGB(CMVUndoManager*, COLORREF) {}
  virtual void SetFillRGB(CMVUndoManager*, COLORREF) {}
  virtual void SetFillPatColorCode(CMVUndoManager*, std::int32_t) {}
  virtual void SetFillColorCode(CMVUndoManager*, std::int32_t) {}
  virtual void SetFillPatColor(CMVUndoManager*, const MV_COLOR&) {}
  virtual void SetFillColor(CMVUndoManager*, const MV_COLOR&) {}
  virtual void SetFillPatAlpha(CMVUndoManager*, std::uint8_t) {}
  virtual void SetFillAlpha(CMVUndoManager*, std::uint8_t) {}
  virtual void SetShadowPattern(CMVUndoManager*, std::int32_t) {}
  virtual void SetShadowPatRGB(CMVUndoManager*, COLORREF) {}
  virtual void SetShadowRGB(CMVUndoManager*, COLORREF) {}
  virtual void SetShadowPatColorCode(CMVUndoManager*, std::int32_t) {}
  virtual void SetShadowColorCode(CMVUndoManager*, std::int32_t) {}
  virtual void SetShadowPatColor(CMVUndoManager*, const MV_COLOR&) {}
  virtual void SetShadowColor(CMVUndoManager*, const MV_COLOR&) {}
  virtual void SetShadowPatAlpha(CMVUndoManager*, std::uint8_t) {}
  virtual void SetShadowAlpha(CMVUndoManager*, std::uint8_t) {}
  virtual void SetLineEndsSize(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineBegin(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineEnd(CMVUndoManager*, std::int32_t) {}
  virtual void SetLineEnds(CMVUndoManager*, std::int32_t) {}

  // --- Rows ------------------------------------------------------------------------
  int GetConnectionPointCount() const { return static_cast<int>(m_connections.size()); }
  int GetControlPointCount() const { return static_cast<int>(RareRows().controls.size()); }
  int GetVariableCount() const { return static_cast<int>(RareRows().variables.size()); }
  int GetActionCount() const { return static_cast<int>(RareRows().actions.size()); }
  int GetCustomPropCount() const { return static_cast<int>(RareRows().customProps.size()); }
  // The row at a 0-based index; null out of range.
  CMVPointRow* GetConnectionPointAt(int index);
  CMVControlPoint* GetControlPointAt(int index);
  CMVPointRow* GetVariableAt(int index);
  CMVActionRow* GetActionAt(int index);
  CMVCustomProp* GetCustomPropAt(int index);
  // The point mapped to the page; false out of range.
  bool GetConnectionPoint(int index, MVDPoint& point) const;
  bool GetControlPointPosition(int index, MVDPoint& point) const;

  // Insert at index (0 <= index < count) or append; command 64/67/70/72/74
  // with the final index; answers that index.
  int InsertConnectionPoint(CMVUndoManager* undo, std::unique_ptr<CMVPointRow> row, int index);
  int InsertControlPoint(CMVUndoManager* undo, std::unique_ptr<CMVControlPoint> row, int index);
  int InsertVariable(CMVUndoManager* undo, std::unique_ptr<CMVPointRow> row, int index);
  int InsertAction(CMVUndoManager* undo, std::unique_ptr<CMVActionRow> row, int index);
  int InsertCustomProp(CMVUndoManager* undo, std::unique_ptr<CMVCustomProp> row, int index);
  // A default row inserted at index; a new action's Action cell gets the
  // formula "0.000000".
  int AddVariable(CMVUndoManager* undo, int index);
  int AddAction(CMVUndoManager* undo, int index);
  int AddCustomProp(CMVUndoManager* undo, int index);
  // A row at a page point with its default formulas (proportional for
  // connection points, the behaviour formulas and "Controls.X%d" anchors for
  // control points).
  int AddConnectionPointAt(CMVUndoManager* undo, const MVDPoint& pagePoint, int index);
  int AddControlPointAt(CMVUndoManager* undo, const MVDPoint& pagePoint, int index);
  // Removal: the row leaves the graph and goes to the removal command (or is
  // destroyed without undo). Out-of-range indexes change nothing.
  bool RemoveConnectionPoint(CMVUndoManager* undo, int index);
  bool RemoveControlPoint(CMVUndoManager* undo, int index);
  void RemoveVariable(CMVUndoManager* undo, int index);
  // DblClick 9 becomes 0 afterwards, also for a refused index.
  void RemoveAction(CMVUndoManager* undo, int index);
  // 0 for a negative index, the count for one too large.
  int RemoveCustomProp(CMVUndoManager* undo, int index);

  // Moves by a page offset; nothing for a zero offset.
  virtual void MoveConnectionPoints(const MVDPoint& offset, const std::vector<mv::PartSelection>& selection,
                                    CMVUndoManager* undo);
  virtual void MoveConnectionPoint(const MVDPoint& offset, int index, CMVUndoManager* undo);
  // Sets a control point to a local point along the axes it may move on.
  virtual void SetControlPointPosition(const MVDPoint& localPoint, int index, CMVUndoManager* undo);

  bool IsSectionEmpty(std::uint32_t section) override;

  // --- Ends held over objects while dragged (paint_hold_ends.cpp) --------------
  // Mode 1 (refused when the end is held already) and other non-zero modes
  // glue the end to `drop` and hold it; mode 0 lets a held end go: an
  // automatically routed end stays at `pagePoint` with its default formulas,
  // then is unglued. True when the call acted.
  bool HoldBegin(const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode);
  bool HoldEnd(const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode);
  bool IsBeginHeld() const { return (m_flags & kBeginHeld) != 0; }
  bool IsEndHeld() const { return (m_flags & kEndHeld) != 0; }
  // The end of an end drag also ends its hold.
  bool DropBeginPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo) override;
  bool DropEndPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo) override;

  // --- Property tables (paint_property_tables.cpp) ---------------------------
  static constexpr std::uint32_t kTableProtection = 8;
  static constexpr std::uint32_t kTableMisc = 32;
  // Protection, miscellaneous and the row sections (null for an empty one);
  // the text kinds from the text block; any other kind, and a kind this
  // object has no table for, as the placed object.
  std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind) override;
  // Whether `kind` is one of the text block's tables.
  static bool IsTextTableKind(std::uint32_t kind);
  // X (Y) has an unguarded formula that reads another cell.
  bool IsControlXBound(int index);
  bool IsControlYBound(int index);
  bool IsControlBound(int index) { return IsControlXBound(index) && IsControlYBound(index); }
  bool HasCustomPropToVerify() const;

  // Row drags (kinds 22 and 23): answer 0 when refused. The selection holds
  // the 0-based row indexes.
  virtual int BeginDrag(std::int32_t kind, const std::vector<mv::PartSelection>* selection, CMVUndoManager* undo);
  virtual int Drag(std::int32_t kind, const MVDPoint& offset, const std::vector<mv::PartSelection>* selection);
  // The end of a control-point drag glues the selected points to what they
  // were dropped on (GlueControlPoints).
  virtual int EndDrag(std::int32_t kind, const std::vector<mv::PartSelection>* selection = nullptr,
                      CMVCommonObj* dropTarget = nullptr, const mv::HandleHit& dropHit = {},
                      CMVUndoManager* undo = nullptr);

  // Glues the selected control points (entries of kind 32) to what they
  // were dropped on: a connection point of a paint object (`hit` kind 16)
  // or a guide. Locked cells keep their formulas. Answers 1, also when
  // nothing was glued.
  int GlueControlPoints(const std::vector<mv::PartSelection>& selection, CMVCommonObj* target,
                        const mv::HandleHit& hit, CMVUndoManager* undo);

  // Puts back what one of the row commands saved (types 63-74); the inverse
  // goes to `inverse` when given. False for other types.
  bool ApplyRowCommand(CMVCommand& command, CMVUndoManager* inverse);

 protected:
  // Only in a document that may run scripts (trusted, autorun on).
  bool ScriptsAllowed() const override;

  CMVProperty* GetSingleCell(int number) override;
  CMVProperty* GetRowCell(int number, int row) override;
  int GetRowCount(int number) const override;
  bool HasPaintedPart() const override { return true; }

  // The object is about to change in the graph's eyes.
  void FlagChanged();
  // A command holding a small value (an index) targeted at this object.
  void Record(CMVUndoManager* undo, int type, std::int32_t value);

  // The four sections as read: empty lists while the object has made none.
  const CMVPaintRowLists& RareRows() const { return HasRareRows() ? *RowsBlock() : kNoRareRows; }
  CMVPaintRowLists& EditRareRows();

  // First, so that it takes the tail padding of CMVScriptLevel, the base
  // laid out last for that reason, and a word of every painted object.
  std::uint8_t m_actionCursor = 255;
  // Room for the first connection point, lent to the list: a shape with
  // connection points mostly has one, and a heap block for the one pointer
  // took 32 bytes. Declared first, so that it outlives the list.
  alignas(std::unique_ptr<CMVPointRow>) unsigned char m_connectionRoom[sizeof(std::unique_ptr<CMVPointRow>)];
  mv::TailVector<std::unique_ptr<CMVPointRow>> m_connections;
  static inline const CMVPaintRowLists kNoRareRows{};
  // The blocks nearly every shape and connector goes without, behind one
  // pointer of the object, null while it has neither.
  struct RareBlocks {
    // Null until the first control point, variable, action or custom
    // property; the four lists take 96 bytes.
    std::unique_ptr<CMVPaintRowLists> rows;
    std::unique_ptr<CMVSettingCells> settings;  // null while every cell is at its default
  };
  std::unique_ptr<RareBlocks> m_rare;
  RareBlocks& Rare();
  CMVPaintRowLists* RowsBlock() const { return m_rare ? m_rare->rows.get() : nullptr; }
  CMVSettingCells* SettingsBlock() const { return m_rare ? m_rare->settings.get() : nullptr; }
  std::unique_ptr<CMVPlaceObject> m_text;  // the text block, a CMVText; null without text

 private:
  void SetDefaults();
  const CMVSettingCells& Settings() const { return HasSettingCells() ? *SettingsBlock() : CMVSettingCells::Defaults(); }
  CMVSettingCells& EditSettings();
  mv::Status SerializeSettings(mv::ObjectStream& ar);
  // Moves and sizes the object onto its text block's frame, then makes the
  // text block fill the object; true only when every step was accepted.
  bool AbsorbTextFrame(CMVUndoManager* undo);
  // This object's text block becomes a copy of `other`'s (made when
  // missing); without one there, this object's is detached and deleted.
  void CopyTextOf(const CMVPaint& other);
  bool HoldEnd(bool begin, const CMVGlueTarget& drop, const MVDPoint& pagePoint, int mode);
  void SetControlBehaviourFormula(CMVProperty* cell, int number, CMVUndoManager* undo);
  // The 1-based row of a control or connection cell; 0 when it is none.
  int RowOfControlCell(const CMVProperty* cell, bool yAxis) const;
  void TakeCellsOutOfGraph(std::initializer_list<CMVProperty*> cells, CMVUndoManager* undo);
};

#pragma GCC diagnostic pop

namespace mv {
// The text engine lives above this library: it installs the maker of a
// paint object's text block at start-up (null removes it).
using TextBlockMaker = std::unique_ptr<CMVPlaceObject> (*)(CMVPaint& owner);
void RegisterTextBlockMaker(TextBlockMaker maker);

// The mean of the page pins of the listed objects (null entries skipped);
// false when there is none.
bool GetAveragePinWorld(const std::vector<CMVPaint*>& objects, MVDPoint& point, bool useTextBlocks);
// Applies a paint object's row command (types 63-74) to its target.
bool ApplyPaintRowCommand(CMVCommand& command, CMVUndoManager* inverse);
}  // namespace mv
