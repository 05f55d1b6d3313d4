// CMVDocument: the document as the property core reaches it. On top of what
// it shares with shape libraries (CMVMasterDoc) it holds the page list, the
// layers, the identifier maps of shapes and service objects, the document
// properties, the access list, and the document cells that answer the
// property numbers 114-124 and 149-158 (placed objects read them by asking
// their document).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dependency_graph.h"
#include "core/formula_document.h"
#include "core/hyperlink_book.h"
#include "core/id_manager.h"
#include "core/property_cells.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector_settings.h"
#include "model/document/access_list.h"
#include "model/document/doc_props.h"
#include "model/document/look_defaults.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_master_doc.h"
#include "model/document/mv_page.h"
#include "model/document/object_id_table.h"
#include "model/document/mv_style.h"
#include "model/pictures/picture_document.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/paint_document.h"
#include "model/text/text_document.h"

class CMVCommand;
class CMVCommonObj;
class CMVGroup;
class CMVMasterGroup;
class CMVPaint;
class CMVServiceObj;

// What the document tells its views.
class IMVDocumentObserver {
 public:
  virtual ~IMVDocumentObserver() = default;
  // A placed object changed: its area needs redrawing.
  virtual void OnObjectChanged(CMVSIOwner&) {}
  // The owners changed by the transaction that just ended.
  virtual void OnOwnersChanged(const std::vector<CMVSIOwner*>&) {}
  // Redraw everything; the answer is the refresh result.
  virtual bool OnRefresh() { return true; }
  // A service object (a guide) is about to leave the model: let go of it.
  virtual void OnServiceObjectRemoving(CMVServiceObj&) {}
  // A placed object is about to leave the model (deleted, cut, or its
  // addition undone): let go of it and of what it holds.
  virtual void OnObjectRemoving(CMVPaint&) {}
};

class CMVDocument : public CMVSIOwner,
                    public CMVMasterDoc,
                    public IMVFormulaDocument,
                    public mv::IPaintDocument,
                    public mv::ITextDocument,
                    public mv::IPictureDocument,
                    public mv::IConnectorSettings,
                    private IMVGraphHost {
 public:
  static constexpr int kTypeCode = 45;

  CMVDocument();
  ~CMVDocument() override;

  CMVDocument* AsDocument() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVSIOwner::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  // Stored form of the document cells, in number order (114-124, 149-156,
  // 158): reference cells by value, event cells by their formula.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  CMVSIOwner* GetDocument() override { return this; }
  CMVDependencyGraph* GetDependencyGraph() override { return &m_graph; }
  IMVFormulaDocument* GetFormulaDocument() override { return this; }
  CMVUndoManager& GetUndoManager() { return m_undo; }
  // The undo manager while it records a group (the undo context of a change).
  CMVUndoManager* GetRecordingUndo() override { return m_undo.IsRecording() ? &m_undo : nullptr; }
  void RecalculateAll() override;

  // --- Change bracket --------------------------------------------------
  // Starts an undo group when `record` is true and a graph transaction.
  // Brackets nest: inside a bracket that records, a nested one adds to the
  // same group instead of starting its own.
  void BeginChange(bool record);
  // Recalculates, closes the undo group (modified when one was kept) and
  // refreshes the views when asked; returns the refresh result or false.
  // The group closes with the bracket that opened it, or with the outermost
  // bracket when the group was opened outside any.
  bool EndChange(bool refresh);
  // Recalculation, modified flag and the event cells' notices at the close
  // of the outermost bracket; returns the graph's result.
  bool EndOfChange();
  // Undo, Redo and Cancel replay commands through ApplyCommand.
  bool Undo();
  bool Redo();
  bool Cancel();
  // Restores a command's saved state on its target; the inverse command goes
  // to `undo` when given. False for types that change nothing (naming
  // commands) and types this document does not interpret. The only
  // interpreter of command types.
  bool ApplyCommand(CMVCommand& command, CMVUndoManager* undo);

  bool IsModified() const { return m_modified; }
  // A change of the flag is told to OnModifiedChanged.
  void SetModified(bool modified);
  // The modified flag changed; nothing in the model.
  virtual void OnModifiedChanged(bool) {}
  // Refreshes every view unless a rebuild is open; true when a view did.
  bool RefreshViews();
  // The scripts' rebuild bracket around many changes: while one is open
  // the views are not refreshed. Starting ends an undo group that no change
  // bracket holds; the last end recalculates every formula and refreshes
  // the views. Brackets nest; an end without a start changes nothing more.
  void StartRebuild();
  void EndRebuild();
  int GetRebuildCount() const { return m_rebuildCount; }
  void AddObserver(IMVDocumentObserver* observer);
  void RemoveObserver(IMVDocumentObserver* observer);

  // Scripts and script calls from formulas run only in a trusted document
  // while the application's autorun preference is on. Documents read from a
  // file are untrusted until the user says otherwise; new ones are trusted.
  bool IsTrusted() const { return m_trusted; }
  void SetTrusted(bool trusted) { m_trusted = trusted; }
  bool MayRunScripts() const override;
  static bool IsAutorunEnabled();
  static void SetAutorunEnabled(bool enabled);
  // The source of the document's own script, kept in its file: the program
  // of the attached script level while one is attached, else the text read
  // or set last.
  std::u16string GetScriptSource() const;
  void SetScriptSource(std::u16string text);
  // The level that runs the document's script (not owned): its program takes
  // the source kept so far. Detaching keeps the program's text; nothing when
  // `level` is not the attached one.
  void AttachScriptLevel(CMVScriptLevel& level);
  void DetachScriptLevel(const CMVScriptLevel& level);
  // The attached level: the outer scope of the pages' scripts.
  CMVScriptLevel* GetScriptLevel() override { return m_scriptLevel; }
  CMVSIOwner* FindObjectById(std::int32_t id) override;
  CMVSIOwner* FindShapeById(std::int32_t id) override;
  CMVSIOwner* FindServiceObjectById(std::int32_t id) override;
  CMVPage* FindPageById(std::int32_t id) override;

  // Pages, first page first. InsertPage takes ownership; index -1 appends.
  CMVPage& InsertPage(std::unique_ptr<CMVPage> page, int index = -1);
  // A new page with the next page identifier, appended.
  CMVPage& AddPage(std::u16string_view name);
  // Inserts a page with undo command 7 when `undo` is given.
  CMVPage& InsertPageUndoable(std::unique_ptr<CMVPage> page, int index, CMVUndoManager* undo);
  // Deletes the page at `index` (kept by undo command 6 when `undo` is
  // given); a document keeps its last page. False when nothing was deleted.
  bool DeletePage(int index, CMVUndoManager* undo);
  // Renames a page with undo command 8; false when the name is unchanged.
  bool RenamePage(int index, std::u16string_view name, CMVUndoManager* undo);
  // Makes page `index` a background page or an ordinary one. A background
  // page loses its own background; an ordinary one stops being the
  // background of the pages that used it. Each change is recorded (10, 11).
  bool SetPageIsBackground(int index, bool on, CMVUndoManager* undo);
  // The page shown behind page `index`, by id; -1 stores 0 (none).
  bool SetBackgroundPage(int index, std::int32_t pageId, CMVUndoManager* undo);
  // Moves the page at `from` to `to` (both 0-based; the others close up)
  // with undo command 12; false when nothing moved.
  bool MovePage(int from, int to, CMVUndoManager* undo);
  // Draws the next page identifier; it stays used even when no page takes it.
  std::int32_t NewPageId() { return ++m_lastPageId; }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CMVPage* GetPageAt(int index) const;
  // 0-based index of the page, -1 when it is not in this document.
  int GetPageIndex(const CMVPage* page) const;
  // The pages in order (not owned).
  std::vector<CMVPage*> PageList() const;

  // Named styles: the list and its lookups are CMVMasterDoc's.
  // Undo command types of the style list.
  static constexpr int kCmdStyleDeleted = 320;   // holds the removed style and its index
  static constexpr int kCmdStyleAdded = 321;     // value: the style's index
  static constexpr int kCmdStyleRenamed = 322;   // holds the style and its former name
  static constexpr int kCmdStyleIncludes = 323;  // holds the style and its former include byte
  static constexpr int kCmdCurrentStyle = 324;   // value: the former current style index
  // Appends a style (the document takes it), recorded with `undo`.
  CMVStyle& AddStyle(std::unique_ptr<CMVStyle> style, CMVUndoManager* undo);
  using CMVMasterDoc::AddStyle;
  // Renames a style; formulas following it are changed to the new name.
  void RenameStyle(CMVStyle& style, std::u16string newName, CMVUndoManager* undo = nullptr);
  // Changes the style's attribute groups; formulas reading cells of a group
  // the style no longer has lose those formulas (recorded with `undo`).
  void SetStyleIncludes(CMVStyle& style, std::uint8_t includes, CMVUndoManager* undo);
  // The style new shapes take (-1 none, as SetCurrentStyleIndex), recorded
  // with `undo`; false when nothing changed.
  bool SetCurrentStyle(int index, CMVUndoManager* undo);
  // Makes the style at `index` what `copy` says: its name, the union of both
  // include bytes, and the values of the groups `copy` includes through the
  // typed setters, so that shapes following the style recalculate. False
  // when there is no style at `index`.
  bool ReplaceStyle(int index, const CMVStyle& copy, CMVUndoManager* undo);
  // Deletes a style; formulas that read its cells are removed first, and
  // `undo` keeps the style to put it back. The current style index stays on
  // its style (none when it was this one).
  bool DeleteStyle(int index, CMVUndoManager* undo);
  // Ends what scripts hold of an object leaving the model, though undo may
  // keep it: the object, its text with its runs and paragraphs, and for a
  // container every member.
  static void EndScriptReferences(CMVPaint& object);
  static void EndScriptReferencesWithin(CMVMasterGroup& container);
  // The named style's cell of a style number (210-248), or null when the
  // document has no style of that name or the style lacks that group.
  CMVProperty* FindStyleCell(int number, const std::u16string& styleName) { return GetStyleCell(number, styleName); }

  // Identifier maps: object identifier to shape and to service object. The
  // objects are owned by their containers; they unregister before they go.
  void RegisterShape(std::int32_t id, CMVSIOwner* shape);
  void RegisterServiceObject(std::int32_t id, CMVSIOwner* object);
  void UnregisterObject(std::int32_t id);
  void ClearObjectMaps();

  // The document's path (UTF-16; empty for a document never saved).
  void SetPathName(std::u16string path) { m_path = std::move(path); }
  std::u16string GetFileNameText() const override;
  std::u16string GetFullPathText() const override { return m_path; }
  std::u16string GetScriptFileName() const override { return GetFileNameText(); }
  // Drawing scale texts ("1 cm" : "1 m") and the measurement unit index,
  // kept in the document properties.
  void SetScaleTexts(std::u16string pageScale, std::u16string drawingScale);
  std::u16string GetPageScaleText() const override { return m_docProps.GetPageScaleText(); }
  std::u16string GetDrawingScaleText() const override { return m_docProps.GetDrawingScaleText(); }
  std::int32_t GetMeasurementUnit() const override { return m_docProps.GetMeasureUnit(); }
  // 0..11; other values are ignored.
  void SetMeasurementUnit(std::int32_t unit) { m_docProps.SetMeasureUnit(unit); }

  // Page, paper, scale, print and preview settings.
  CMVDocProps& GetDocProps() { return m_docProps; }
  const CMVDocProps& GetDocProps() const { return m_docProps; }
  DocImageExportSettings& GetImageExportSettings() { return m_exportSettings; }
  const DocImageExportSettings& GetImageExportSettings() const { return m_exportSettings; }

  // The document's hyperlinks: shapes and text runs hold identifiers into it.
  CMVHyperlinkBook* GetHyperlinkBook() override { return &m_hyperlinks; }
  // The look of new shapes and text once a style or text command chose it.
  mv::LookDefaults& LookDefaults() { return m_lookDefaults; }
  const CMVPropPen* GetCurrentLine() const override { return m_lookDefaults.lineSet ? &m_lookDefaults.line : nullptr; }
  const CMVPropBrush* GetCurrentFill() const override { return m_lookDefaults.fillSet ? &m_lookDefaults.fill : nullptr; }
  const CMVPropBrush* GetCurrentShadow() const override {
    return m_lookDefaults.shadowSet ? &m_lookDefaults.shadow : nullptr;
  }
  const CharFormatSet* GetDefaultCharFormat() const override {
    return m_lookDefaults.characterSet ? &m_lookDefaults.character : nullptr;
  }
  const CMVParaProps* GetDefaultParaFormat() const override {
    return m_lookDefaults.paragraphSet ? &m_lookDefaults.paragraph : nullptr;
  }
  const CMVTextBlockProps* GetDefaultTextBlock() const override {
    return m_lookDefaults.blockSet ? &m_lookDefaults.block : nullptr;
  }
  // The first named style of that name with its group bits.
  bool FindAppliedStyle(std::u16string_view name, mv::AppliedStyle& style) const override;

  // --- Access ------------------------------------------------------------
  CMVAccessList& GetAccessList() { return m_accessList; }
  // The access list is switched on and holds a user.
  bool IsAccessProtected() const { return m_accessList.IsProtected(); }
  // Whether opening may ask the user to log in; set for every document.
  bool MayAskUser() const { return m_mayAskUser; }
  void SetMayAskUser(bool may) { m_mayAskUser = may; }
  // Reading a protected document asks this before going on. Without a
  // window to ask in, the model refuses; the drawing document runs the
  // login dialog (mv::RunDocumentLogin).
  virtual bool CheckAccess() { return false; }
  std::int32_t GetPageIndexOf(const CMVSIOwner* page) const override;
  std::int32_t GetPageCountOf() const override { return GetPageCount(); }

  // The document's tables (CMVMasterDoc's) as the text engine and the
  // pictures reach them.
  const CIndexDecoder* GetTextIndexDecoder() const override { return &GetIndexDecoder(); }
  CMVResourceTable* GetResourceTable() override { return CMVMasterDoc::GetResourceTable(); }

  // The table of glued connector ends that placed objects on the pages
  // keep in step: the document's own, unless another is put in its place
  // (not owned; null for none).
  mv::IConnectionTable* GetConnectionTable() const { return m_connections; }
  void SetConnectionTable(mv::IConnectionTable* table) { m_connections = table; }

  // --- Layers -----------------------------------------------------------
  // Undo command types of the layer list.
  static constexpr int kCmdLayerDeleted = 211;  // holds the removed layer and its index
  static constexpr int kCmdLayerAdded = 212;    // value: the layer's identifier
  static constexpr int kCmdActiveLayer = 213;   // value: the previously active identifier

  // A new layer with the next layer identifier, named "Layer <id>", the
  // default colour of its identifier and flags visible and printable,
  // appended (command 212 with `undo`). Returns the identifier.
  std::int32_t AddLayer(CMVUndoManager* undo);
  // Appends a layer as it stands (reading, building); its identifier is
  // claimed. The document takes ownership.
  CMVLayer& InsertLayer(std::unique_ptr<CMVLayer> layer, int index = -1);
  // Removes a layer: kept by command 211 with `undo`, else freed. False when
  // there is no such layer. The active layer becomes none when removed.
  bool DeleteLayer(CMVUndoManager* undo, std::int32_t id);
  bool DeleteLayerAt(CMVUndoManager* undo, int index);
  void DeleteAllLayers(CMVUndoManager* undo);
  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  CMVLayer* GetLayerAt(int index) const;
  CMVLayer* FindLayer(std::int32_t id) const;
  int GetLayerIndex(std::int32_t id) const;
  CMVIDManager& GetLayerIdManager() { return m_layerIds; }
  // 0 when no layer is active.
  std::int32_t GetActiveLayer() const { return m_activeLayer; }

  // What paint objects ask of their document.
  std::int32_t GetActiveLayerId() const override { return m_activeLayer != 0 ? m_activeLayer : 1; }
  bool IsLayerVisible(std::int32_t layerId) const override;
  bool IsLayerLocked(std::int32_t layerId) const override;
  bool IsLayerPrintable(std::int32_t layerId) const override;
  // A coloured layer whose colour is not none.
  bool GetLayerDrawColor(std::int32_t layerId, MV_COLOR& color) const override;
  double GetDrawingScale() const override { return m_scale.GetDouble(); }
  double GetScaleFactor() const override { return m_scale.GetDouble(); }
  MVDPoint GetShadowOffset() const override { return CMVMasterDoc::GetShadowOffset(); }
  // Nothing for an absent or already active layer; else a hidden layer is
  // shown and a locked one unlocked (each recorded), then it becomes active
  // (command 213). False when nothing changed.
  bool SetActiveLayer(CMVUndoManager* undo, std::int32_t id);
  // By identifier; false for an absent layer or an unchanged value.
  bool SetLayerVisible(CMVUndoManager* undo, std::int32_t id, bool on);
  bool SetLayerLocked(CMVUndoManager* undo, std::int32_t id, bool on);
  bool SetLayerColored(CMVUndoManager* undo, std::int32_t id, bool on);
  bool SetLayerPrintable(CMVUndoManager* undo, std::int32_t id, bool on);
  bool SetLayerColor(CMVUndoManager* undo, std::int32_t id, const MV_COLOR& color);
  bool SetLayerName(CMVUndoManager* undo, std::int32_t id, std::u16string name);
  // After loading: when every layer has the first layer's colour, the
  // layers take the default colours in order (the first 18 of them).
  void ApplyDefaultLayerColors();
  // A notice for views; nothing in the model.
  virtual void OnLayersChanged() {}
  // Undo and redo of what only windows hold (command 9, the page a window
  // shows): the window side applies it; the model has nothing to apply.
  virtual bool ApplyWindowCommand(CMVCommand&, CMVUndoManager*) { return false; }

  // --- Objects of pages and groups (document_objects.cpp) ------------------
  // Undo command types of grouping and moving objects between containers.
  static constexpr int kCmdUngrouped = 3;     // owns the dissolved group; its parent, index and members
  static constexpr int kCmdGrouped = 4;       // target: the group; record: the members' former places
  static constexpr int kCmdObjectMoved = 95;  // target: the object; record: its former container and index
  static constexpr int kCmdServiceObjectDeleted = 93;  // keeps the removed service object, its container and index
  static constexpr int kCmdServiceObjectAdded = 94;    // target: the added service object
  static constexpr int kCmdObjectReplaced = 96;        // target: the object in place; record: the one it replaced
  // A member of a group to be with its sub-identifier there, and where a
  // member stood before grouping (document_objects.cpp).
  struct MemberEntry;
  struct MemberPlace;

  // Puts a new object into a container at `index` (-1 appends) and enters
  // it and its members in the identifier maps; command 92 with `undo`.
  CMVPaint& AddObject(std::unique_ptr<CMVPaint> object, CMVMasterGroup& container, int index, CMVUndoManager* undo);
  // Takes a direct member of `container` out of the model: its formulas
  // leave the graph (recorded with `undo`), it and its members leave the
  // identifier maps. With `undo` command 91 keeps it, else it is freed.
  // False when the object is not a member of the container.
  bool RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo);
  // Puts a service object (a guide) into a container's service list at
  // `index` (-1 appends) and enters it in the service-object map, so that
  // glue formulas find it by identifier; command 94 with `undo`.
  CMVServiceObj& AddServiceObject(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container, int index,
                                  CMVUndoManager* undo = nullptr);
  // Takes a service object out of its container: the observers hear of it
  // first, formulas reading its cells lose them (recorded with `undo`), it
  // leaves the service-object map. With `undo` command 93 keeps it, else it
  // is freed. False when it is not in the container's service list.
  bool DeleteServiceObject(CMVServiceObj& object, CMVMasterGroup& container, CMVUndoManager* undo);
  // Enters every service object of the container in the service-object map
  // (after reading a page or group).
  void RegisterServiceObjects(CMVMasterGroup& container);
  // Takes a member out of the model without a record and hands it over:
  // for a copy made only to replace another object. Null for a non-member.
  std::unique_ptr<CMVPaint> DetachObject(CMVPaint& object, CMVMasterGroup& container);
  // `replacement` (outside the model) takes the place of `old` in its
  // container: old's identifier, sub-identifier and name, and its placement
  // (width, height, angle, pin and flips; between one-dimensional objects
  // the ends and their glue). Formulas of other objects that read `old` read
  // the replacement from then on. `old` leaves the model; with `undo`
  // command 96 keeps it. The replacement in the model, or null (and the
  // replacement freed) when `old` lies in no container.
  CMVPaint* ReplaceObject(CMVPaint& old, std::unique_ptr<CMVPaint> replacement, CMVUndoManager* undo);
  // Re-parents an object into `container` at `index` (-1 appends), keeping
  // its page position; command 95 with `undo`.
  bool MoveObjectToContainer(CMVPaint& object, CMVMasterGroup& container, int index, CMVUndoManager* undo);
  // The Group command: a new unrotated group framing the objects (in the
  // container of the first), on top of that container, holding the objects
  // in their stacking order. Null for an empty list.
  CMVGroup* GroupObjects(const std::vector<CMVPaint*>& objects, CMVUndoManager* undo);
  // Moves the objects (sorted into stacking order) into `group`, which goes
  // into `parent` at `index` (-1 on top); members keep their page places and
  // sub-identifiers. Command 4 with `undo`.
  CMVGroup& MoveObjectsToGroup(std::unique_ptr<CMVGroup> group, std::vector<CMVPaint*> objects, CMVMasterGroup& parent,
                               int index, CMVUndoManager* undo);
  // The Ungroup command: the members take the group's place in its parent,
  // in their order and flipped as the group was; the group leaves the
  // model. Command 3 with `undo` keeps it. False for a group outside any
  // container.
  bool Ungroup(CMVGroup& group, CMVUndoManager* undo);
  // Whether a lies below b (IsBelowInStacking).
  bool IsBelowInStackingOrder(CMVCommonObj* a, CMVCommonObj* b) const;
  // Filters and sorts objects into the container's stacking order.
  int SortByStackingOrder(CMVMasterGroup& container, std::vector<CMVPaint*>& objects) const;
  // Views redraw the object.
  void ObjectChanged(CMVSIOwner& object) override { NoteObjectChanged(object); }

  double GetPageWidth() const { return m_pageSizeX.GetDouble(); }
  double GetPageHeight() const { return m_pageSizeY.GetDouble(); }

  // --- Snapping and glue settings (document_snap_settings.cpp) -----------
  // Bits of SnapFlags: which snap targets the views pull towards.
  static constexpr std::uint32_t kSnapOn = 0x1;
  static constexpr std::uint32_t kSnapRulerSubdivisions = 0x2;
  static constexpr std::uint32_t kSnapGrid = 0x4;
  static constexpr std::uint32_t kSnapGuides = 0x8;
  static constexpr std::uint32_t kSnapGeometry = 0x10;
  static constexpr std::uint32_t kSnapHandles = 0x20;
  static constexpr std::uint32_t kSnapVertices = 0x40;
  static constexpr std::uint32_t kSnapConnectionPoints = 0x80;
  static constexpr std::uint32_t kSnapObjects = 0x8000;   // dynamic alignment with other shapes
  static constexpr std::uint32_t kGlueToGuides = 0x100000;
  static constexpr int kCmdSnapEnabled = 224;
  static constexpr int kCmdGlueToGuides = 239;
  std::uint32_t GetSnapFlags() const { return static_cast<std::uint32_t>(m_snapFlags.GetInt()); }
  // The whole word, as the document's Settings page stores it (no undo).
  void SetSnapFlags(std::uint32_t flags) { m_snapFlags.SetInt(static_cast<std::int32_t>(flags)); }
  // Bit 0 (bit 20); with `undo` the previous word is kept (224, 239).
  void SetSnapEnabled(bool on, CMVUndoManager* undo);
  void SetGlueToGuides(bool on, CMVUndoManager* undo);
  // Any one bit of the word; with `undo` the previous word is kept under
  // `commandType`, one of the snap and glue switches' types (224 to 239,
  // 300). False when the bit already had that state.
  static bool IsSnapSettingCommand(int commandType);
  bool SetSnapFlag(std::uint32_t bit, bool on, int commandType, CMVUndoManager* undo);
  // DocSnapSens (119): the snap radius in screen pixels.
  std::int16_t GetSnapSensitivity() const { return m_snapSensitivity.GetShort(); }
  // With `undo` the previous radius is kept (29).
  void SetSnapSensitivity(std::int16_t pixels, CMVUndoManager* undo = nullptr);
  // With more moved shapes than this, a move snaps only their bounding box.
  std::int16_t GetMovedShapeSnapLimit() const { return m_movedShapeSnapLimit.GetShort(); }
  void SetMovedShapeSnapLimit(std::int16_t count) { m_movedShapeSnapLimit.SetShort(count); }

  // --- Grid and rulers (document_grid_settings.cpp) ----------------------
  // Grid spacing kinds: 0 normal, 1 fine, 2 coarse, 3 fixed (the fixed
  // spacing is used). Lengths in document units. Views draw and snap by
  // these; they are written directly, without undo.
  struct GridSettings {
    std::int32_t kindX = 0;
    std::int32_t kindY = 0;
    MVDPoint fixedSpacing{100.0, 100.0};
    MVDPoint origin{0.0, 0.0};
  };
  static constexpr int kCmdRulerOriginX = 301;
  static constexpr int kCmdRulerOriginY = 302;
  const GridSettings& GetGridSettings() const { return m_grid; }
  void SetGridSettings(const GridSettings& grid) { m_grid = grid; }
  MVDPoint GetRulerOrigin() const { return {m_rulerOriginX.GetDouble(), m_rulerOriginY.GetDouble()}; }
  // With `undo` the previous coordinates are kept (301, 302).
  void SetRulerOrigin(const MVDPoint& origin, CMVUndoManager* undo);
  // Moves every object of each page's object list by `offset` through its
  // placement operation, recorded with `undo`.
  void OffsetPageObjects(const MVDPoint& offset, CMVUndoManager* undo);

  // --- Connector settings (document_connector_settings.cpp) -------------
  static constexpr int kCmdLineJumpDirection = 277;
  static constexpr int kCmdLineJumpStyle = 278;
  static constexpr int kCmdRouteAroundDefault = 279;
  double GetMinDistToShapes() const override { return m_minDistToShapes.GetDouble(); }
  std::int32_t GetMaxNumOfLegs() const override { return m_maxLegs.GetInt(); }
  bool GetRouteAroundDefault() const override { return m_routeAroundDefault.GetBool(); }
  // Kept as the inverse flag, that connectors avoid groups (on at first).
  bool GetPassThroughGroups() const override { return !m_avoidGroups.GetBool(); }
  static constexpr int kCmdAvoidGroups = 303;
  // With `undo` the previous flag is kept (303); every page's smart
  // connectors route again.
  void SetPassThroughGroups(bool on, CMVUndoManager* undo);
  // Every smart connector of every page routes again.
  void RerouteConnectors();
  double GetLineJumpSize() const override { return m_lineJumpSize.GetDouble(); }
  std::int32_t GetLineJumpStyle() const override { return m_lineJumpStyle.GetInt(); }
  std::int32_t GetLineJumpDirection() const override { return m_lineJumpDirection.GetInt(); }
  // Stored without range checks; the jumps of every page's connectors
  // follow. With `undo` the previous value is kept (277, 278, 279).
  void SetLineJumpDirection(std::int32_t value, CMVUndoManager* undo);
  void SetLineJumpStyle(std::int32_t value, CMVUndoManager* undo);
  void SetRouteAroundDefault(bool on, CMVUndoManager* undo);
  // With `undo` the previous value is kept (274, 273, 272); an unchanged
  // value records nothing.
  void SetLineJumpSize(double value, CMVUndoManager* undo = nullptr);
  void SetMinDistToShapes(double value, CMVUndoManager* undo = nullptr);
  void SetMaxNumOfLegs(std::int32_t value, CMVUndoManager* undo = nullptr);
  // The routing and line-jump settings as the document files keep them.
  struct StoredRouting {
    double minDistToShapes = 40;
    std::int32_t maxLegs = 0;
    bool routeAroundDefault = false;
    bool passThroughGroups = false;
    double lineJumpSize = 20;
    std::int32_t lineJumpStyle = 3;
    std::int32_t lineJumpDirection = 2;
  };
  StoredRouting GetStoredRouting() const;
  // Takes settings read from a file, without undo and without touching the
  // connectors (they come with their routes); lengths that are not finite
  // or below 0 and a negative leg count keep the current values.
  void SetStoredRouting(const StoredRouting& routing);
  static constexpr int kCmdMaxLegs = 272;
  static constexpr int kCmdMinDistance = 273;
  static constexpr int kCmdLineJumpSize = 274;

  // --- Page, scale, print and preview settings (document_page_settings.cpp)
  // Each setter takes the undo manager that records (null: no record) and
  // answers whether it changed anything; an unchanged value records nothing
  // unless said otherwise.
  static constexpr int kCmdPageOrientation = 22;
  static constexpr int kCmdPageSize = 23;  // paper kind, paper and orientation together
  static constexpr int kCmdPredefinedScale = 24;
  static constexpr int kCmdCustomScale = 25;
  static constexpr int kCmdMeasureUnit = 26;
  static constexpr int kCmdAngleUnit = 27;
  static constexpr int kCmdSnapSensitivity = 29;
  static constexpr int kCmdShadowOffset = 30;
  static constexpr int kCmdPlacingEnabled = 31;
  static constexpr int kCmdPlacementMethod = 32;
  static constexpr int kCmdPrintScaling = 33;
  static constexpr int kCmdPrintZoom = 34;
  static constexpr int kCmdFitToPages = 35;
  static constexpr int kCmdSheetOrder = 36;
  static constexpr int kCmdPrinterOrientation = 37;
  static constexpr int kCmdPrintBackground = 38;
  static constexpr int kCmdPreviewMode = 39;
  static constexpr int kCmdPreviewPicture = 40;

  // Info texts with undo (the generic string command) when asked.
  bool SetTitle(std::u16string_view text, bool recordUndo = false) override;
  bool SetSubject(std::u16string_view text, bool recordUndo = false) override;
  bool SetAuthor(std::u16string_view text, bool recordUndo = false) override;
  bool SetCompany(std::u16string_view text, bool recordUndo = false) override;
  bool SetDescription(std::u16string_view text, bool recordUndo = false) override;

  // Page size. Each keeps the page width and height cells (120, 121) equal
  // to the size of the paper kind; the size commands keep paper kind,
  // paper, custom texts, orientation and both cells.
  // Standard paper 0..9; nothing for another index, or for the paper the
  // document already has.
  bool SetStandardPageSize(std::int32_t index, CMVUndoManager* undo);
  // Custom size from two measure texts; nothing when the document already
  // has that custom size, or when either text is not a positive length.
  bool SetCustomPageSize(std::u16string_view width, std::u16string_view height, CMVUndoManager* undo);
  // The printer paper with its orientation; recorded every time.
  bool UsePrinterPaperSize(CMVUndoManager* undo);
  // Paper kind 2: the page takes the extent of the drawing, portrait.
  bool FitPageToDrawing(CMVUndoManager* undo);
  // 1 portrait, 0 landscape (command 22).
  bool SetPageOrientation(std::int32_t orientation, CMVUndoManager* undo);
  // Without undo (0.1 mm); the page cells follow for printer paper.
  void SetPrinterPaperSize(std::int32_t width, std::int32_t height);

  // Units: 0..11 (else ignored) and 13 or 14; the angle unit is recorded
  // even when unchanged.
  bool SetMeasureUnit(std::int32_t unit, CMVUndoManager* undo);
  bool SetAngleUnit(std::int32_t unit, CMVUndoManager* undo);
  // Drawing scale: kind 1 from a family's entry, kind 2 from two measure
  // texts; the scale cell (124) takes the factor. False, changing nothing,
  // for an entry that does not exist or texts that are not lengths.
  bool SetPredefinedScale(std::int32_t family, std::int32_t index, CMVUndoManager* undo);
  bool SetCustomScale(std::u16string_view pageText, std::u16string_view drawingText, CMVUndoManager* undo);

  // The depth of the undo history (no undo command).
  std::int32_t GetUndoLevels() const { return m_undo.GetDepth(); }
  void SetUndoLevels(std::int32_t levels) { m_undo.SetDepth(levels); }
  // Document units (command 30).
  bool SetShadowOffset(const MVDPoint& offset, CMVUndoManager* undo);
  // Every shape draws a shadow (no undo).
  bool GetShadowUnderAllShapes() const { return m_shadowUnderAll; }
  void SetShadowUnderAllShapes(bool on) { m_shadowUnderAll = on; }

  // Print settings (commands 31 to 38).
  bool SetPlacingEnabled(std::uint8_t on, CMVUndoManager* undo);
  bool SetPlacementMethod(std::int32_t method, CMVUndoManager* undo);
  bool SetPrintScaling(std::int32_t mode, CMVUndoManager* undo);
  bool SetPrintZoom(double percent, CMVUndoManager* undo);
  bool SetFitToPages(std::int32_t pages, CMVUndoManager* undo);
  bool SetSheetOrder(std::int32_t order, CMVUndoManager* undo);
  bool SetPrinterOrientation(std::int32_t orientation, CMVUndoManager* undo);
  bool SetPrintBackgroundSeparately(std::uint8_t on, CMVUndoManager* undo);

  // Preview mode 0..2 (39) and the custom preview picture (40; null clears
  // it); an equal picture records nothing.
  bool SetPreviewMode(std::int32_t mode, CMVUndoManager* undo);
  bool SetPreviewPicture(std::unique_ptr<MVPreviewBitmap> picture, CMVUndoManager* undo);

 protected:
  CMVProperty* GetSingleCell(int number) override;
  CMVProperty* GetStyleCell(int number, const std::u16string& styleName) override;

 private:
  std::vector<CMVProperty*> StoredCells();
  std::vector<CMVSIOwner*> RootObjects() override;
  void NoteObjectChanged(CMVSIOwner& object) override;
  void OwnersChanged(const std::vector<CMVSIOwner*>& owners) override;
  bool ApplyValueCommand(CMVCommand& command, int kind, CMVUndoManager* undo);
  bool ApplyFormulaCommand(CMVCommand& command, CMVUndoManager* undo);
  bool ApplyPageCommand(CMVCommand& command, CMVUndoManager* undo);
  bool ApplyLayerListCommand(CMVCommand& command, CMVUndoManager* undo);
  bool ApplyStyleListCommand(CMVCommand& command, CMVUndoManager* undo);
  static bool IsObjectCommand(int type);
  bool ApplyObjectCommand(CMVCommand& command, CMVUndoManager* undo);
  // Enters (takes out of) the identifier maps the object and its members.
  void RegisterObjectTree(CMVSIOwner& object);
  void UnregisterObjectTree(CMVSIOwner& object);
  // The cells with formulas of `owner` read and are read again.
  void RelinkFormulas(CMVSIOwner& owner);
  // Puts `incoming` in the place of `current` (a member of `container` at
  // `index`); the formulas of other objects that read `current` are bound to
  // `incoming`. Returns `current`, now outside the model.
  std::unique_ptr<CMVPaint> SwapObjects(CMVPaint& current, std::unique_ptr<CMVPaint> incoming, CMVMasterGroup& container,
                                        int index);
  // Takes a service object out of the model; the command 93 that keeps it.
  std::unique_ptr<CMVCommand> TakeServiceOut(CMVServiceObj& object, CMVMasterGroup& container, CMVUndoManager* undo);
  // Takes a member out of the model; the command 91 that keeps it.
  std::unique_ptr<CMVCommand> TakeObjectOut(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo);
  CMVGroup& PutIntoGroup(std::unique_ptr<CMVGroup> group, std::vector<MemberEntry> members, CMVMasterGroup& parent,
                         int index, CMVUndoManager* undo);
  // Dissolves the group: members back to `places` (undo of grouping) or,
  // without places, into the group's place (Ungroup). The command 3 that
  // keeps the group.
  std::unique_ptr<CMVCommand> DissolveGroup(CMVGroup& group, const std::vector<MemberPlace>* places,
                                            CMVUndoManager* undo);
  // Removes the layer at `index` and returns the command 211 that keeps it.
  std::unique_ptr<CMVCommand> TakeLayerOut(int index);
  // Applies a group's commands last to first, the inverses going to the
  // recording group when there is one.
  void Replay(MVUndoGroup& group, bool record);
  // Undo and Redo: replays a group taken from the history inside a fresh
  // undo group and recalculation, then files it back as the inverse.
  void ReplayFromHistory(MVUndoGroup& group);
  void AddPending(CMVSIOwner* owner);
  // Puts a formula back (from `saved` when given), compiled, registered and
  // queued, with its own flags.
  void RestoreFormula(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVProperty* saved);
  // Removes a page and returns the command 6 that keeps it.
  std::unique_ptr<CMVCommand> TakePageOut(int index, CMVUndoManager* undo);

  CMVUndoManager m_undo;
  int m_changeDepth = 0;  // open BeginChange brackets
  int m_groupDepth = 0;   // bracket depth that opened the recording group, 0 = none
  CMVDependencyGraph m_graph{this};
  std::vector<IMVDocumentObserver*> m_observers;  // not owned
  bool m_modified = false;
  bool m_trusted = true;
  int m_rebuildCount = 0;
  std::u16string m_scriptSource;
  CMVScriptLevel* m_scriptLevel = nullptr;  // not owned
  std::u16string m_path;
  CMVDocProps m_docProps;
  DocImageExportSettings m_exportSettings;
  CMVAccessList m_accessList;
  CMVHyperlinkBook m_hyperlinks;
  mv::LookDefaults m_lookDefaults;
  bool m_mayAskUser = true;

  std::vector<std::unique_ptr<CMVPage>> m_pages;
  mv::ObjectIdTable m_shapes;          // not owned
  mv::ObjectIdTable m_serviceObjects;  // not owned
  std::int32_t m_lastPageId = 0;
  std::vector<std::unique_ptr<CMVLayer>> m_layers;
  CMVIDManager m_layerIds;
  std::int32_t m_activeLayer = 0;
  std::unique_ptr<CMVConnectionTable> m_ownConnections;
  mv::IConnectionTable* m_connections = nullptr;  // not owned

  // 114-118 DocTitle ... DocDesc, 122-123 the shadow offset: CMVMasterDoc's.
  CMVRefShortProp m_snapSensitivity; // 119 DocSnapSens, pixels
  CMVRefDoubleProp m_pageSizeX;      // 120 DocPageSizeX, 0.1 mm
  CMVRefDoubleProp m_pageSizeY;      // 121 DocPageSizeY, 0.1 mm
  CMVRefDoubleProp m_scale;          // 124 DocScale
  CMVRefBoolProp m_connectMode;      // 149 ConnectMode
  CMVRefIntProp m_kneeLimit;         // 150 ConnectorKneeLimit
  CMVRefBoolProp m_bypassGroups;     // 151 ConnectBypassGroups
  CMVEventProp m_eventPagesReorder;  // 152
  CMVEventProp m_eventPagesCount;    // 153
  CMVEventProp m_eventIdle;          // 154
  CMVEventProp m_eventTimer;         // 155
  CMVEventProp m_eventLoad;          // 156
  CMVEventProp m_eventFileName;      // 158
  // What connectors route and jump with (no property numbers of their own).
  CMVRefDoubleProp m_minDistToShapes;
  CMVRefIntProp m_maxLegs;
  CMVRefBoolProp m_routeAroundDefault;
  CMVRefBoolProp m_avoidGroups;
  CMVRefDoubleProp m_lineJumpSize;
  CMVRefIntProp m_lineJumpStyle;
  CMVRefIntProp m_lineJumpDirection;
  // Snapping: SnapFlags and MovedShapeSnapLimit (no property numbers).
  CMVRefIntProp m_snapFlags;
  CMVRefShortProp m_movedShapeSnapLimit;
  // Grid and ruler origin (no property numbers).
  GridSettings m_grid;
  CMVRefDoubleProp m_rulerOriginX;
  CMVRefDoubleProp m_rulerOriginY;
  bool ApplyRulerOriginCommand(CMVCommand& command, CMVUndoManager* undo);
  // Undo of the snap and glue switches; false for other commands.
  bool ApplySnapSettingCommand(CMVCommand& command, CMVUndoManager* undo);
  // Every smart connector of every page computes its jumps again.
  void RefreshLineJumps();
  // Undo of the settings above; false for other commands.
  bool ApplyConnectorSettingCommand(CMVCommand& command, CMVUndoManager* undo);
  // Page, scale, print and preview settings.
  bool m_shadowUnderAll = false;
  // Records the page-size state under command 23 (or 22), then the page
  // cells follow the paper kind.
  void RecordPageSize(int commandType, CMVUndoManager* undo);
  void UpdatePageSizeCells();
  template <typename T>
  bool SetPrintValue(T& member, T value, int commandType, CMVUndoManager* undo);
  bool ApplyPageSettingCommand(CMVCommand& command, CMVUndoManager* undo);
};
