// CMVPaintObjContainer: the ordered, owning list of the paint objects that lie
// directly in a page or a group. Index 0 is the bottom of the stacking order
// (drawn first), the last member the top. It adds, inserts, moves and detaches
// members with the undo record of an addition, and passes model-wide requests
// on to every member in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/mv_command.h"
#include "core/script_context.h"

class CMVPaint;
class CMVPaintOwner;
struct CMVCharCommand;
struct CMVParaCommand;
struct CMVTabsCommand;
struct CMVTextBlockCommand;
class CMVProgressInterface;
class CMVUndoManager;

namespace mv {
struct AppliedStyle;
class IPastedIdMap;
}  // namespace mv

class CMVPaintObjContainer {
 public:
  static constexpr int kTypeCode = 50;
  // Undo command types of members added and deleted.
  static constexpr int kCmdObjectDeleted = 91;  // record: the object (owned), its container and index
  static constexpr int kCmdObjectAdded = 92;    // target: the object; record: its container

  CMVPaintObjContainer() = default;
  CMVPaintObjContainer(const CMVPaintObjContainer&) = delete;
  CMVPaintObjContainer& operator=(const CMVPaintObjContainer&) = delete;
  // Frees the members that are still in the list.
  virtual ~CMVPaintObjContainer();

  // The owner interface new members receive; null for a bare list.
  virtual CMVPaintOwner* GetOwnerInterface() { return nullptr; }

  int GetPaintCount() const { return static_cast<int>(m_paints.size()); }
  // The member at a 0-based index; null out of range.
  CMVPaint* GetPaintAt(int index) const;
  // Position of the member, -1 when absent.
  int IndexOf(const CMVPaint* object) const;
  // The members bottom to top (a copy of the pointers: safe to walk while
  // the list changes).
  std::vector<CMVPaint*> GetMembers() const;
  // Changes whenever a member is inserted, moved or taken out, so that a
  // view keeping data per member knows when to bring it up to date.
  std::uint64_t GetListVersion() const { return m_listVersion; }

  // Inserts a new member (the container takes ownership): an index below 0
  // or above the count appends. The document hears of it and, with `undo`,
  // command 92 naming the object and this container is recorded. A null
  // object throws std::invalid_argument and changes nothing.
  virtual CMVPaint& InsertAt(int index, std::unique_ptr<CMVPaint> object, CMVUndoManager* undo);
  CMVPaint& AddPaint(std::unique_ptr<CMVPaint> object, CMVUndoManager* undo);
  // Moves a member to `index`, counted in the list without it (beyond its
  // end appends). A member already there is left alone: no notice, no
  // undo. Otherwise as InsertAt. False for a non-member.
  virtual bool MoveTo(int index, CMVPaint& member, CMVUndoManager* undo);
  // Takes a member out without undo and without telling anyone; the caller
  // owns it. Null for a non-member; `index` receives the old index (-1).
  virtual std::unique_ptr<CMVPaint> Detach(const CMVPaint& object, int* index = nullptr);

  // Every member is released with the flag, then deleted; the list empties.
  void ReleaseMembers(int keep);
  // Releases the own members, then appends a clone of every member of
  // `other` with this list's owner interface and a fresh identifier from it;
  // members whose clone fails are skipped.
  void CopyFrom(const CMVPaintObjContainer& other);

  // --- Broadcasts, members in list order ---------------------------------
  void ApplyStyleToMembers(const mv::AppliedStyle* style, CMVUndoManager* undo);
  void PropagateMembersCells(CMVProgressInterface* progress);
  void RemoveMembersFromGraph(CMVUndoManager* undo);
  // Member i, a copy of member i of `source` (null when `source` is
  // shorter), compiles its formulas as its own: references that still lead
  // to the original's cells come to its own, member groups in turn against
  // theirs. `ids` renumbers glued ids as for a paste.
  void RecompileFormulasFrom(const CMVPaintObjContainer& source, const mv::IPastedIdMap* ids);
  void RemapMemberIds(const mv::IPastedIdMap& ids);
  void RemapMemberHyperlinks(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
  void RebuildMemberGeometryCaches();
  bool AnyUsesHyperlink(std::uint32_t id);
  // Pasted picture resources took new indexes (old, new pairs); other
  // members have none (paint_obj_container_text.cpp).
  void RemapMemberResources(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
  // Each member's text block takes the change, made where missing.
  void ApplyCharFormat(const CMVCharCommand& command);
  void ApplyParaFormat(const CMVParaCommand& command);
  void ApplyTextBlockFormat(const CMVTextBlockCommand& command);
  void ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo);
  void FitMembersToText(CMVUndoManager* undo);
  void RunMemberScripts();
  void StopMemberScripts();
  // Stops at the first answer other than 0 and 3 and returns it; else the
  // last answer (0 for an empty list).
  int CompileMemberScripts(const mv::ScriptErrorCallback& onError);
  void ResetChildScripts();
  bool AnyMemberScriptRunning();

 protected:
  // Hooks of the derived containers around a change of the list.
  virtual void OnPaintInserted(CMVPaint&) {}
  // The notice and the undo record of an insertion.
  void NoteInserted(CMVPaint& object, CMVUndoManager* undo);

  std::vector<std::unique_ptr<CMVPaint>> m_paints;
  std::uint64_t m_listVersion = 0;  // see GetListVersion; every change of m_paints steps it
};

namespace mv {

// `copy`, made from `source` by a member-by-member copy, compiles its
// formulas as its own (see RecompileFormulasFrom), a group's members
// against the source group's; null or the copy itself as source only
// recompiles.
void RecompileCopyFormulas(CMVPaint& copy, CMVPaint* source, const IPastedIdMap* ids);

// Command 92's record: the container the object was added to.
struct AddedObjectRecord final : MVCommandRecord {
  explicit AddedObjectRecord(CMVPaintObjContainer* c) : container(c) {}
  CMVPaintObjContainer* container;  // not owned
};

// Command 91's record: a deleted object kept for undo, with the container and
// index it had. The object's members go with it.
struct DeletedObjectRecord final : MVCommandRecord {
  DeletedObjectRecord(std::unique_ptr<CMVPaint> o, CMVPaintObjContainer* c, std::int32_t i);
  ~DeletedObjectRecord() override;
  void Detach() override;
  std::unique_ptr<CMVPaint> object;
  CMVPaintObjContainer* container;  // not owned
  std::int32_t index;
};

}  // namespace mv
