// CMVPaintOwner: what an object inside a page asks of whatever holds it (a
// page, a group, a library master, or a paint object holding its text
// block): its document, page and siblings, lookups by identifier,
// sub-identifiers, and the default formula of a member's cell. The mapping
// operations come from the virtual base CMVTransformer.
#pragma once

#include <cstdint>

#include "model/shapes/transformer.h"

class CMVCommonObj;
class CMVGroup;
class CMVIdObj;
class CMVMasterGroup;
class CMVObject;
class CMVPaint;
class CMVPlaceObject;
class CMVProperty;
class CMVResourceTable;
class CMVSIOwner;
class CMVUndoManager;

namespace mv {
class IConnectionTable;
}

class CMVMasterObject;

class CMVPaintOwner : public virtual CMVTransformer {
 public:
  ~CMVPaintOwner() override = default;

  // Casts; null unless the owner is of that kind.
  virtual CMVPaint* AsPaint() { return nullptr; }
  virtual CMVMasterGroup* AsMasterGroup() { return nullptr; }
  virtual CMVSIOwner* AsSIOwner() { return nullptr; }
  virtual CMVCommonObj* AsCommonObj() { return nullptr; }
  virtual CMVMasterObject* AsMasterObject() { return nullptr; }
  virtual CMVIdObj* AsIdObj() { return nullptr; }
  virtual CMVGroup* AsGroup() { return nullptr; }
  virtual CMVPlaceObject* AsPlaceObject() { return nullptr; }

  // The document, the document or library, and the page (a page answers
  // itself). Typed as cell owners: the document classes live above here.
  virtual CMVSIOwner* GetDocument() = 0;
  virtual CMVSIOwner* GetMasterDoc() = 0;
  virtual CMVSIOwner* GetPage() = 0;
  // The member after (before) `member`: the first (last) for null, null at
  // the end (front) or for a member that is not there.
  virtual CMVPaint* GetNextAfter(CMVPaint* member) = 0;
  virtual CMVPaint* GetPrevBefore(CMVPaint* member) = 0;

  virtual CMVCommonObj* FindServiceObjById(std::int32_t) { return nullptr; }
  virtual CMVPaint* FindPaintById(std::int32_t) { return nullptr; }
  // A paint object, else a service object, with that identifier.
  virtual CMVSIOwner* FindObjectById(std::int32_t) { return nullptr; }

  virtual std::uint32_t NextSubId() { return 0; }
  virtual void ReleaseSubId(std::uint32_t) {}
  virtual void ClaimSubId(std::uint32_t) {}
  virtual bool Contains(const CMVObject*) { return false; }
  virtual std::uint32_t NewObjectId() { return 0; }
  // Gives a member's cell the formula this owner prescribes; pages and
  // library items simply drop it (the answer here).
  virtual void SetChildDefaultFormula(CMVCommonObj* member, CMVProperty* cell, int number, bool afterEdit,
                                      CMVUndoManager* undo);

  // The document's table of glued connector ends, null when the owner leads
  // to no document (or the document keeps none).
  virtual mv::IConnectionTable* GetConnectionTable() { return nullptr; }
  // The picture resources of the library whose master this owner lies in;
  // null elsewhere. A library is no document, so pictures in its masters
  // cannot find their table through GetDocument().
  virtual CMVResourceTable* GetLibraryResourceTable() { return nullptr; }
};

namespace mv {
// The document's record of which objects the ends of each one-dimensional
// paint object are glued to, keyed by that object's identifier.
class IConnectionTable {
 public:
  virtual ~IConnectionTable() = default;
  virtual void SetBeginTarget(std::int32_t objectId, std::int32_t targetId) = 0;
  virtual void SetEndTarget(std::int32_t objectId, std::int32_t targetId) = 0;
  virtual bool HasBeginTarget(std::int32_t objectId, std::int32_t targetId) const = 0;
  virtual bool HasEndTarget(std::int32_t objectId, std::int32_t targetId) const = 0;
  virtual void ClearBeginTarget(std::int32_t objectId) = 0;
  virtual void ClearEndTarget(std::int32_t objectId) = 0;
  virtual void RemoveEntry(std::int32_t objectId) = 0;
  // Side (0-3, above 3 none) an automatic connection at that end takes.
  virtual int ChooseBeginSide(std::int32_t objectId) = 0;
  virtual int ChooseEndSide(std::int32_t objectId) = 0;
};
}  // namespace mv
