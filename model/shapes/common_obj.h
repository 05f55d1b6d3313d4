// CMVCommonObj: the base of every object that lives inside a page, a group
// or a library master (placed objects and service objects). It links the
// object to its owner, climbs the containment chain, and carries the cell
// bookkeeping every such object shares: dropping, re-forming and announcing
// cell changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/mv_command.h"
#include "core/si_owner.h"
#include "model/shapes/easy_sin_cos.h"

class CMVCommand;
class CMVPaintOwner;
class CMVMetafilePicture;
class CMVPictPicture;
class CMVPicture;
class CMVRasterPicture;
class CMVTool;
class CMVVectorPicture;
class CMVProperty;
class CMVText;

class CMVCommonObj : public CMVSIOwner, public CMVEasy_Sin_Cos {
 public:
  static constexpr int kTypeCode = 2;

  // Kinds that scripts read as "OBJTYPE".
  static constexpr int kKindPaint = 1;
  static constexpr int kKindGroup = 2;
  static constexpr int kKindConnector = 3;
  static constexpr int kKindSmartConnector = 4;
  static constexpr int kKindVectorPicture = 5;
  static constexpr int kKindRasterPicture = 6;
  static constexpr int kKindMetafilePicture = 7;
  static constexpr int kKindPictPicture = 8;
  static constexpr int kKindOle = 9;
  static constexpr int kKindGuide = 10;

  explicit CMVCommonObj(CMVPaintOwner* owner);
  CMVCommonObj(const CMVCommonObj&) = delete;
  CMVCommonObj& operator=(const CMVCommonObj&) = delete;
  ~CMVCommonObj() override = default;

  // With `keep` set the object leaves the dependency graph (no undo).
  void Release(int keep) override;
  CMVCommonObj* AsCommonObj() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVSIOwner::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  // Tells the document the object leaves, removes its cells from the graph
  // (recorded in `undo`) and forgets the page.
  void RemoveFromGraph(CMVUndoManager* undo) override;
  // Removes the cells from the graph without recording anything.
  virtual void DetachFromGraph();
  // The owner as cell owner: what "Parent." in a formula names.
  CMVSIOwner* GetContainer() override;
  CMVSIOwner* GetDocument() override;
  CMVSIOwner* GetPage() override;
  // The document or library that holds the object.
  virtual CMVSIOwner* GetMasterDoc();
  // The owner's service object of that identifier, else the document's
  // object of that identifier.
  CMVSIOwner* FindObjectById(std::int32_t id) override;
  using CMVSIOwner::GetObjectId;

  CMVPaintOwner* GetOwner() const { return m_owner; }
  // False when `owner` is the current owner; otherwise stores it and
  // recomputes the page.
  virtual bool SetOwner(CMVPaintOwner* owner);
  // Whether the object lies inside `container`: a group (type 53) is looked
  // for up the owner chain, any other container is compared with the page.
  bool IsInside(CMVSIOwner* container);
  // The object before or after this object's paint object in its owner.
  virtual CMVPaint* GetNextSibling();
  virtual CMVPaint* GetPrevSibling();

  // Safe casts and kind queries answered by the subclasses.
  virtual CMVPicture* AsPicture() { return nullptr; }
  virtual CMVRasterPicture* AsRasterPicture() { return nullptr; }
  virtual CMVMetafilePicture* AsMetafilePicture() { return nullptr; }
  virtual CMVPictPicture* AsPictPicture() { return nullptr; }
  virtual CMVVectorPicture* AsVectorPicture() { return nullptr; }
  // Hit tests of the text block and the outline; objects without them miss.
  virtual CMVCommonObj* HitTestTextBlock(const CMVTool&, const MVDPoint&) { return nullptr; }
  virtual CMVCommonObj* HitTestOutline(const CMVTool&, const MVDPoint&) { return nullptr; }
  // The hyperlink under a page point (0: none) and whether one is used.
  virtual std::uint32_t GetHyperlinkAt(const MVDPoint&) { return 0; }
  virtual bool UsesHyperlink(std::uint32_t) { return false; }
  // A copy under a new owner with a new identifier; null for objects that
  // are not copied on their own.
  virtual std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner*, std::uint32_t) { return nullptr; }
  virtual bool ContainsOleObject() { return false; }
  CMVScriptLevel* GetScriptLevel() override;
  virtual CMVText* GetTextBlockIfAny() { return nullptr; }
  virtual bool TextFillsFrame() { return false; }
  virtual std::int32_t GetDragKind() const { return -1; }
  virtual bool IsSectionEmpty(std::uint32_t) { return false; }
  // Whether the shape table's Insert Section can add a section of `kind`:
  // a drawn shape takes any number of geometry sections (64); the row
  // sections and the text block are inserted only while missing, rows are
  // added to them afterwards.
  bool CanInsertSection(std::uint32_t kind) { return kind == 64 ? AsShape() != nullptr : IsSectionEmpty(kind); }
  // Undo commands saving the pin, the angle, or both; null here.
  virtual std::unique_ptr<CMVCommand> NewPinCommand() { return nullptr; }
  virtual std::unique_ptr<CMVCommand> NewAngleCommand() { return nullptr; }
  virtual std::unique_ptr<CMVCommand> NewAnglePinCommand(double, double) { return nullptr; }
  virtual std::uint32_t GetObjectIdValue() const { return 0; }
  virtual std::uint32_t GetSubId() const { return 0; }
  virtual int GetDimensionCount() const { return 0; }
  virtual void MoveBy(const MVDPoint&, CMVUndoManager*) {}
  virtual void MoveTo(double, double, CMVUndoManager*) {}
  virtual int GetObjectKind() const { return 0; }

  // --- Cell bookkeeping ------------------------------------------------
  // A cell's value was set directly: the graph learns of it (inside a
  // transaction) and the cell counts as valid.
  void NotifyCellSet(CMVProperty* cell);
  // The dependents of a cell (and the cell's own formula) must re-decide.
  void PropagateCellChange(CMVProperty* cell);
  // Removes the formula (recorded as command 199 with `undo` and a number);
  // the value stays.
  bool DropFormula(CMVUndoManager* undo, CMVProperty* cell, int number);
  bool DropUnguardedFormula(CMVUndoManager* undo, CMVProperty* cell, int number);
  // Compiles `text` into the cell; `guarded` marks it as the object's own
  // formula. A text that does not compile leaves the old formula.
  bool SetCellFormula(CMVUndoManager* undo, CMVProperty* cell, int number, std::u16string_view text,
                      bool registerDependencies, bool guarded);
  // Recompiles a cell's formula from its own text (after identifiers
  // changed); nothing without formula.
  void RecompileFormula(CMVUndoManager* undo, CMVProperty* cell, int number);
  // The formula a cell gets when its own formula goes or an edit set its
  // value; the base drops the formula.
  virtual void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo);
  // The graph reports that one of the object's cells changed; true when the
  // object reacted.
  virtual bool OnCellChanged(CMVProperty*) { return false; }
  // After the graph recalculated the object's formulas.
  virtual bool AfterRecalc() { return true; }

  bool NoteChanged(CMVProperty* cell) override;
  bool ApplyChanges() override { return AfterRecalc(); }

 protected:
  // The page cache, filled when empty.
  CMVSIOwner* CachedPage();

  CMVPaintOwner* m_owner;          // not owned; null while detached
  CMVSIOwner* m_page = nullptr;    // cache of the owner's page; not owned
};
