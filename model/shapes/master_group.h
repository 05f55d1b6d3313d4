// CMVMasterGroup: what pages and groups are made of. It joins the paint list
// and the service list, gives every member its owner (the CMVPaintOwner side)
// and its sub-identifier, finds members by identifier, sub-identifier and
// name (also inside nested groups), hit-tests them top to bottom, and reorders
// them with the four stacking commands and their undo records. Where the
// container lives (its document, its identifiers, its own paint object) the
// page and the group answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/id_manager.h"
#include "core/mv_command.h"
#include "model/shapes/paint_obj_container.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/service_obj_container.h"

class CMVCommonObj;
class CMVTool;
struct CMVGlueTarget;
struct MVDPoint;

namespace mv {
struct HandleHit;
struct PartSelection;
}  // namespace mv

class CMVMasterGroup : public CMVPaintObjContainer, public CMVServiceObjContainer, public virtual CMVPaintOwner {
 public:
  static constexpr int kTypeCode = 51;

  // Stacking commands: 256-259 hold the moved objects with their former
  // indices; undoing one restores that order and records 252-255 with the
  // same lists, whose undo repeats the command.
  static constexpr int kCmdRestoredToBack = 252;
  static constexpr int kCmdRestoredToFront = 253;
  static constexpr int kCmdRestoredBackward = 254;
  static constexpr int kCmdRestoredForward = 255;
  static constexpr int kCmdToBack = 256;
  static constexpr int kCmdToFront = 257;
  static constexpr int kCmdBackward = 258;
  static constexpr int kCmdForward = 259;

  // The kind codes every master group answers besides its own class's.
  static bool IsContainerKind(int typeCode) { return typeCode == 49 || typeCode == 50 || typeCode == 51; }

  CMVMasterGroup* AsMasterGroup() override { return this; }
  CMVPaintOwner* GetOwnerInterface() override { return this; }

  // --- Owner side ------------------------------------------------------------
  CMVPaint* GetNextAfter(CMVPaint* member) override;
  CMVPaint* GetPrevBefore(CMVPaint* member) override;
  // By identifier, in list order, each member answering for itself and, for
  // a group, its members.
  CMVPaint* FindPaintById(std::int32_t id) override;
  CMVCommonObj* FindServiceObjById(std::int32_t id) override;
  std::uint32_t NextSubId() override;
  void ClaimSubId(std::uint32_t subId) override;
  // A member (or something inside a member group), or a service object.
  bool Contains(const CMVObject* object) override;
  CMVIDManager& GetSubIdManager() { return m_subIds; }

  // A service object inserted or appended gets this container as owner.
  CMVCommonObj& InsertServiceAt(int index, std::unique_ptr<CMVCommonObj> object) override;

  // After this container copied `source`'s contents: members and service
  // objects compile their formulas against their originals.
  void RecompileContentsFrom(CMVMasterGroup& source, const mv::IPastedIdMap* ids);

  // --- Lookups -----------------------------------------------------------------
  int IndexOfShape(const CMVPaint* object) const { return IndexOf(object); }
  // The object is a member, lies (recursively) in a member group, or is a
  // service object of this container.
  bool ContainsDeep(const CMVCommonObj* object);
  bool ContainsPaintDeep(const CMVPaint* object);
  // The container directly holding the object as seen from here: this one,
  // or the member group through which it is reached; null when the object
  // is not inside.
  CMVMasterGroup* GetDirectContainerOf(CMVCommonObj& object);
  // The first member, in list order, answering the name (a group for itself
  // or one of its members).
  CMVPaint* FindByName(std::u16string_view name);
  // The first member, else service object, with the sub-identifier.
  CMVCommonObj* FindBySubId(std::uint32_t subId);
  // Members plus, for each member group, its own deep count.
  int CountDeep();
  // Members top to bottom; the first hit.
  CMVPlaceObject* HitTest(const CMVTool& tool, const MVDPoint& point);
  // Members top to bottom by their handle test of `handleSet`; with `deep`
  // a member group that gives no hit is searched too, except for set 13 in
  // a group that selects only itself.
  CMVPlaceObject* HitTestKind(const MVDPoint& point, const MVDPoint& tolerance, int handleSet, mv::HandleHit& hit,
                              bool deep);
  // The glue target under a page point (`forward`: bottom to top, else top
  // to bottom): first a connection point of any member (inside groups only
  // the group's own, or with the document's option any member's), then the
  // frame of a box, last the frame of a line. `hit` gets kind, index and
  // target; null when nothing offers glue.
  CMVPlaceObject* FindGlueTarget(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit, bool forward);
  // Connection-point glyphs of every member not in `exceptions`; with
  // `deep` also those of members of member groups.
  void DrawConnectionPoints(CMVTool& tool, const std::vector<const CMVPaint*>& exceptions, bool deep);
  // Connection-point glyphs of the selected objects, last to first; the
  // first (primary) one highlighted, with its selected points (`parts`).
  static void DrawSelectedConnectionPoints(CMVTool& tool, const std::vector<CMVPaint*>& selection,
                                           const std::vector<mv::PartSelection>& parts);
  // A group that keeps hit tests of set 13 out of its members.
  virtual bool SelectsGroupOnly() const { return false; }
  // Members draw bottom to top. With `shadowsBeneath` (the document's option
  // to draw every shadow beneath all shapes) every member first draws only
  // its shadow, then every member draws without it, so that no shadow
  // covers a shape of the container.
  void Draw(CMVTool& tool, bool shadowsBeneath);

  // --- Stacking order ----------------------------------------------------------
  // Each takes members of this container; the list is rewritten into
  // ascending index order. An object already at the end it moves towards
  // stays. With `undo` the command of the same name is recorded first.
  void SendToBack(CMVUndoManager* undo, std::vector<CMVPaint*>& objects);
  void BringToFront(CMVUndoManager* undo, std::vector<CMVPaint*>& objects);
  void SendBackward(CMVUndoManager* undo, std::vector<CMVPaint*>& objects);
  void BringForward(CMVUndoManager* undo, std::vector<CMVPaint*>& objects);
  // Puts the objects back at the indices (ascending, paired in order) and
  // records `commandType` (252-255) with the same lists.
  void RestoreOrder(int commandType, CMVUndoManager* undo, const std::vector<CMVPaint*>& objects,
                    const std::vector<std::int32_t>& indices);
  // Drops the objects ContainsDeep rejects (order kept), then sorts the rest
  // stably bottom to top; a list of fewer than two is left as it is.
  // Answers the remaining count.
  int SortByStackingOrder(std::vector<CMVCommonObj*>& objects);
  int SortByStackingOrder(std::vector<CMVPaint*>& objects);

 protected:
  // A member's owner becomes this container.
  void OnPaintInserted(CMVPaint& object) override;
  // The stacking command's record, holding the objects sorted by index.
  void RecordOrder(CMVUndoManager* undo, int commandType, const std::vector<CMVPaint*>& objects);
  // The document redraws the objects' old places.
  void InvalidateObjects(const std::vector<CMVPaint*>& objects);

  CMVIDManager m_subIds;  // sub-identifiers of the members
};

namespace mv {

// Record of the stacking commands 252-259.
struct StackingRecord final : MVCommandRecord {
  CMVMasterGroup* container = nullptr;  // not owned
  std::vector<CMVPaint*> objects;       // not owned
  std::vector<std::int32_t> indices;    // their positions before the command, ascending
};

// Whether `type` is a stacking command (252-259).
inline bool IsStackingCommand(int type) { return type >= 252 && type <= 259; }
// Applies a stacking command to its container; the inverse goes to
// `inverse` when given. False for another type or a malformed record.
bool ApplyStackingCommand(CMVCommand& command, CMVUndoManager* inverse);

}  // namespace mv

// The stacking order of two objects, for sorting: when both lie in one
// container, a below b by position; otherwise the holders of a and b in the
// nearest container holding both are compared, a holder that is a page
// (type code 44, objects of different pages) answering false for a and true
// for b.
bool IsBelowInStacking(CMVCommonObj* a, CMVCommonObj* b);
