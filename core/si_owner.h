// CMVSIOwner: the base of every object that owns numbered property cells
// (documents, pages, placed objects). It maps property numbers to cells and
// back, binds and unbinds the cell references inside compiled formulas, and
// recognises the program's own default formulas.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/mv_color.h"
#include "platform/base/lifetime.h"
#include "core/mv_object.h"
#include "core/util/small_vector.h"

class CMVCommand;
class CMVDependencyGraph;
class CMVFormula;
class CMVProgressInterface;
class CMVProperty;
class CMVScriptLevel;
class CMVSITable;
class CMVUndoManager;
class IMVFormulaDocument;
struct MVFormulaItem;

namespace mv {
class IGeometryRow;
class ReferenceMemo;
class IPastedIdMap;
class ITextBlockMeasure;

// A set of property numbers (1-249; kNumberLimit, which is checked where
// the sets are filled).
using NumberSet = std::bitset<250>;

// The style name that accompanies a reference to a style cell (210-248).
// Binding and unbinding set it from the formula's text operand two items
// before the reference; style lookups read it. Main thread only.
const std::optional<std::u16string>& GetCurrentStyleName();
void SetCurrentStyleName(std::optional<std::u16string> name);

}  // namespace mv

// Scripts and caches that name an object watch its lifetime.
class CMVSIOwner : public CMVObject, public CMVLifetime {
 public:
  static constexpr int kTypeCode = 1;
  static constexpr std::uint32_t kChanged = 0x01;  // a cell changed since the last notice

  CMVSIOwner* AsSIOwner() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVObject::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  // Change flags.
  std::uint32_t GetChangeFlags() const { return m_changeFlags; }
  virtual bool NoteChanged(CMVProperty* cell);
  virtual void ClearChanged() { m_changeFlags = 0; }
  virtual bool ApplyChanges() { return false; }

  // Structure. The document and page of an object are found through its
  // container; objects without a container have none.
  virtual CMVSIOwner* GetContainer() { return nullptr; }
  // Moves the object under another container; false for objects whose
  // container is fixed (the base).
  virtual bool SetContainer(CMVSIOwner*) { return false; }
  virtual CMVSIOwner* GetDocument();
  virtual CMVSIOwner* GetPage();
  virtual CMVSIOwner* GetChild(std::int32_t index);
  virtual CMVSIOwner* FindObjectById(std::int32_t id);
  virtual CMVSIOwner* FindShapeById(std::int32_t id);
  virtual CMVSIOwner* FindServiceObjectById(std::int32_t id);
  virtual CMVSIOwner* FindPageById(std::int32_t id);
  // The document-wide identifier of the object; false when it has none.
  virtual bool GetObjectId(std::int32_t& id) const;
  // The default local pin point; placed objects answer the middle of their
  // width and height.
  virtual MVDPoint GetDefaultLocPin() { return {0, 0}; }
  // The object's script context, null for objects that carry no script.
  virtual CMVScriptLevel* GetScriptLevel() { return nullptr; }
  // The object's text block as formulas measure with it; null without one.
  virtual mv::ITextBlockMeasure* GetTextBlock() { return nullptr; }

  // What the geometry and glue functions of formulas ask of placed objects
  // and shapes; the base has none of it.
  // A geometry row by 0-based section and row; null when there is none.
  virtual mv::IGeometryRow* GetGeometryRow(int /*section*/, int /*row*/) { return nullptr; }
  // Aspect and axis angle of the ellipse of an elliptic row whose centre is
  // given as fractions (x, y) of the object's size; false when the row is
  // no elliptic arc.
  virtual bool GetRowEllipse(int /*section*/, int /*row*/, double /*x*/, double /*y*/, double& /*aspect*/,
                             double& /*angle*/) {
    return false;
  }
  // A coordinate of a glued end for a connection type: `which` 0 begin x,
  // 1 begin y, 2 end x, 3 end y; `begin` and `end` are the glued objects,
  // either may be null. False for objects that are not placed. The glued
  // objects' placement cells are brought up to date first. `twin`, when
  // not null, is the out-of-date cell of the end's other coordinate whose
  // formula asks the same but for that coordinate: where the coordinate
  // would have it evaluated, it may be given the value in line.
  virtual bool GetConnectionCoordinate(int /*which*/, CMVSIOwner* /*begin*/, CMVSIOwner* /*end*/, std::int32_t /*type*/,
                                       CMVProperty* /*twin*/, double& /*value*/) {
    return false;
  }
  // The glue position against a service object (may be null).
  virtual bool GetGlueToService(CMVSIOwner* /*service*/, std::int32_t /*n*/, double& /*value*/) { return false; }

  // The cell of a property number (indices 0-based), or null. Numbers
  // outside 1-249, numbers without a getter, missing rows or sections and
  // unknown style names all give null.
  CMVProperty* GetCell(int number, int row, int section);
  // The cell of a number to read, without making it: GetCell, or for a
  // single cell the object has not made yet the default it reads as.
  const CMVProperty* ReadCell(int number, int row, int section);
  // A single cell (no row or section) the object answers but has not made
  // (made on first write): the cell with its default value that reads of it
  // answer. Listings pass such numbers by and GetCell makes the cell. Null
  // for every other number.
  virtual const CMVProperty* UnmadeCell(int /*number*/) { return nullptr; }
  // Adds to `numbers` every number UnmadeCell answers a cell for: a listing
  // asks once per object, not once per number through every class's
  // lookup. An object that overrides UnmadeCell overrides this alike.
  virtual void AddUnmadeNumbers(mv::NumberSet& /*numbers*/) {}
  // Adds to `numbers` every number the object answers with other objects'
  // cells only (see AnswersWithOthersCells), for listings alike; an object
  // that overrides AnswersWithOthersCells overrides this alike.
  virtual void AddNumbersAnsweredByOthers(mv::NumberSet& /*numbers*/) {}
  // Every cell the object answers itself (not those it asks its page or
  // document for), with its number, in number order; with `ownOnly`, not
  // those of numbers it answers with other objects' cells (a text block's
  // placement cells that are its shape's).
  std::vector<std::pair<CMVProperty*, int>> ListCells(bool ownOnly = false);
  // The cells of `wanted`, the object's own (those its stored form holds),
  // that ListCells would give, with the same numbers and in the same order.
  // The walk passes by numbers answered with other objects' cells and stops
  // once all are found; it tries first the numbers objects of the same class
  // held the wanted cells under before, and walks every number only when
  // those do not hold them all.
  std::vector<std::pair<CMVProperty*, int>> ListCellsAmong(std::span<CMVProperty* const> wanted);
  // The number of a cell (1-249), or 0; fills the section (first) and row
  // (second) indices, 0-based.
  int FindNumber(const CMVProperty* cell, int* first = nullptr, int* second = nullptr);
  // Whether `number` is answered with a cell of the object's own.
  bool AnswersWithOwnCell(int number) { return !AnswersWithOthersCells(number); }
  // Whether `cell` is this object's cell of `number`.
  bool Probe(int number, const CMVProperty* cell, int& first, int& second);

  // Turns the formula's references into persistent identifiers (flag 0x40).
  // False when a referenced cell or a navigation target cannot be found; the
  // formula is then left exactly as it was (the walk works on a copy).
  bool UnbindReferences(CMVFormula* formula);
  // An operand as UnbindReferences leaves it: item `at` then holds an
  // unbound reference of `tag` to `aux` (the cell's number, or the object
  // operand's aux) with identifiers `first` and `second` (section and row
  // counted from 1, or the object's kind and identifier).
  struct UnboundOperand {
    std::uint32_t at;
    std::int16_t tag;
    std::int32_t aux;
    std::int32_t first, second;
  };
  // Room for a glued end's code, which names 16 cells and shapes.
  using UnboundOperands = mv::SmallVector<UnboundOperand, 16>;
  // The operands of `items`, bound code, that UnbindReferences changes, in
  // item order, as it changes them; false where it leaves the code bound. A
  // writer puts the identifier form together from these without changing
  // the formula. With `memo`, what the walk finds is kept there and what is
  // kept is taken from it (see ReferenceMemo).
  bool FindUnboundOperands(std::span<const MVFormulaItem> items, UnboundOperands& operands,
                           mv::ReferenceMemo* memo = nullptr);
  // Resolves persistent identifiers back to cells and objects; references
  // that resolve to nothing become references to no cell.
  void BindReferences(CMVFormula* formula);

  // --- Change protocol -------------------------------------------------
  // The graph of the owning document; documents answer their own.
  virtual CMVDependencyGraph* GetDependencyGraph();
  // The owning document as formula functions see it; null without one.
  virtual IMVFormulaDocument* GetFormulaDocument();
  // Notices around a change; they feed the graph only inside a transaction.
  virtual void BeforeChange(CMVProperty* cell);
  virtual void AfterChange(CMVProperty* cell);
  // The compiler's notice after a non-default formula was compiled in.
  virtual bool FormulaCompiled(CMVProperty*, int) { return false; }
  // Takes the object out of its document's graph before it is deleted.
  virtual void RemoveFromGraph(CMVUndoManager* undo);
  // One cell stops reading and being read.
  void RemovePropertyFromGraph(CMVProperty* cell, CMVUndoManager* undo);
  virtual void RecalculateAll() {}
  // Placed objects send AfterChange for each of their cells so that every
  // dependent recalculates; other owners have nothing to touch.
  virtual void TouchAllCells() {}

  // --- Row sections and paste ------------------------------------------
  // A new table of one section (kind is a section bit) whose property cells
  // point at the live cells; owners without such a section answer null.
  virtual std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind);
  // Appends the tables of all sections; false when the owner has none.
  virtual bool ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list);
  // After a paste renumbered objects: placed objects translate the
  // identifiers of their connection record, then rebind their formulas.
  virtual void RemapPastedIds(const mv::IPastedIdMap& map) { RemapPastedFormulas(map); }
  virtual void RemapPastedFormulas(const mv::IPastedIdMap&) { RebindAfterPaste(*this); }
  // Placed objects recompile their event and connection cells from their
  // own text once the identifiers changed; `source` is the object itself.
  virtual void RebindAfterPaste(CMVSIOwner& /*source*/) {}
  // Placed objects register their connection identifiers with the document
  // (and recompute their geometry when bit 0 of flags is set).
  virtual void AttachIds(std::uint32_t /*flags*/, CMVProgressInterface* /*progress*/) {}

  // Typed set operations (virtual so that a text block can forward them to
  // its shape): true only when the value changed; false when the
  // cell is locked, the value is equal or the cell is null. `number` 0 means
  // the caller does not have it; `commandType` 0 records nothing.
  virtual bool SetDouble(CMVProperty* cell, int number, double value, CMVUndoManager* undo, int commandType);
  virtual bool SetFloat(CMVProperty* cell, int number, float value, CMVUndoManager* undo, int commandType);
  virtual bool SetBool(CMVProperty* cell, int number, bool value, CMVUndoManager* undo, int commandType);
  virtual bool SetByte(CMVProperty* cell, int number, std::uint8_t value, CMVUndoManager* undo, int commandType);
  virtual bool SetShort(CMVProperty* cell, int number, std::int16_t value, CMVUndoManager* undo, int commandType);
  virtual bool SetInt(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType);
  virtual bool SetLong(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType);
  virtual bool SetString(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo, int commandType);
  // Replaces the whole text of the cell (always written, like SetString).
  virtual bool SetText(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo, int commandType);
  virtual bool SetColor(CMVProperty* cell, int number, const MV_COLOR& value, CMVUndoManager* undo, int commandType);

  // Compiles `text` into a formula cell; true when it compiled. A failure
  // leaves the cell exactly as it was (formula, flags, value, dependencies)
  // and the compiler's error code that of the failed text.
  virtual bool SetFormula(CMVUndoManager* undo, CMVProperty* cell, int number, std::u16string_view text,
                  bool registerDependencies, bool checkDefault);
  // The overridable form: placed objects put back their default formula for
  // placement cells. Base: the three-argument form.
  virtual bool RemoveFormula(CMVProperty* cell, int number, int ignored, CMVUndoManager* undo);
  bool RemoveFormula(CMVUndoManager* undo, CMVProperty* cell, int number);
  virtual bool RemoveFormulaUnlessGuarded(CMVUndoManager* undo, CMVProperty* cell, int number);
  // A command 199 saving the cell as it is now; null for a cell without a
  // formula link.
  std::unique_ptr<CMVCommand> NewFormulaCommand(CMVProperty* cell, int number);
  // Recompiles a cell's formula from its text after the objects it refers
  // to were re-identified.
  bool RecompileFromText(CMVProperty* cell, int number, CMVUndoManager* undo);
  // Brings a formula read in identifier form to life: bound directly where
  // the compiler can (true), else recompiled from its text.
  bool BindStoredFormula(CMVProperty* cell, int number);

  // Whether `formula` is this object's own default formula of `number`.
  bool IsDefaultFormula(const CMVFormula& formula, int number);

  // Accessors by number for scripts and dialogs (0, false or nothing when
  // there is no such cell).
  std::uint8_t GetByteByNumber(int number, int row = 0, int section = 0);
  bool GetBoolByNumber(int number, int row = 0, int section = 0);
  std::int16_t GetShortByNumber(int number, int row = 0, int section = 0);
  std::int32_t GetLongByNumber(int number, int row = 0, int section = 0);
  double GetDoubleByNumber(int number, int row = 0, int section = 0);
  std::optional<std::u16string> GetStringByNumber(int number, int row = 0, int section = 0);
  std::optional<MV_COLOR> GetColorByNumber(int number, int row = 0, int section = 0);
  // The cell's own setters, without undo and notices; false without a cell.
  bool SetDoubleByNumber(double value, int number, int row = 0, int section = 0);
  bool SetTextByNumber(std::u16string_view text, int number, int row = 0, int section = 0);
  // The formula's text in a process-wide buffer valid until the next call;
  // null when the cell has no formula.
  const std::u16string* GetFormulaTextByNumber(int number, int row = 0, int section = 0);
  // The formula text of one of this object's cells, its references printed
  // in their unbound form (section and row indices, object names); "No
  // Formula" without a formula. Cells do not know their owner, so a bound
  // formula prints correctly only through here.
  std::u16string GetCellFormulaText(const CMVProperty& cell);
  bool IsGuardedByNumber(int number, int row = 0, int section = 0);
  bool HasNoFormulaByNumber(int number, int row = 0, int section = 0);

 protected:
  // The numbered getters that objects override, by index kind. Indices are
  // 0-based and may be out of range (then answer null).
  virtual CMVProperty* GetSingleCell(int number);
  virtual CMVProperty* GetRowCell(int number, int row);
  virtual CMVProperty* GetSectionCell(int number, int section);
  virtual CMVProperty* GetGeometryCell(int number, int section, int row);
  // A named style's cell; the base asks the document.
  virtual CMVProperty* GetStyleCell(int number, const std::u16string& styleName);
  virtual int GetRowCount(int number) const;
  virtual int GetGeometrySectionCount() const;
  virtual int GetGeometryRowCount(int section) const;
  // Whether the object answers `number` with other objects' cells only (a
  // text block answers most numbers with its shape's): a search for cells
  // of the object's own passes such numbers by.
  virtual bool AnswersWithOthersCells(int /*number*/) { return false; }

  // Queries of painted objects used by the default-formula recogniser.
  virtual bool HasPaintedPart() const { return false; }
  virtual bool IsOneDimensional() const { return false; }
  virtual bool HasRelativePlacement() const { return false; }

  std::uint32_t m_changeFlags = 0;

 private:
  CMVProperty* LookUp(int number, int row, int section);
  // Visits the cells of `numbers` (listed numbers in number order).
  template <class Numbers, class Visit>
  void VisitNumberedCells(bool ownOnly, const Numbers& numbers, Visit visit);
};
