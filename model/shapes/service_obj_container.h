// CMVServiceObjContainer: the ordered, owning list of the service objects
// (guides) of a page or group. Service objects are common objects of their
// own kind; the list neither checks for duplicates nor records undo.
#pragma once

#include <memory>
#include <vector>

class CMVCommonObj;
class CMVPaintOwner;
class CMVProgressInterface;
class CMVUndoManager;

class CMVServiceObjContainer {
 public:
  static constexpr int kKindCode = 49;

  CMVServiceObjContainer() = default;
  CMVServiceObjContainer(const CMVServiceObjContainer&) = delete;
  CMVServiceObjContainer& operator=(const CMVServiceObjContainer&) = delete;
  virtual ~CMVServiceObjContainer();

  int GetServiceCount() const { return static_cast<int>(m_services.size()); }
  CMVCommonObj* GetServiceAt(int index) const;
  int IndexOfService(const CMVCommonObj* object) const;
  // Inserts at an index from 0 to the count, any other index appends. The
  // container takes ownership.
  virtual CMVCommonObj& InsertServiceAt(int index, std::unique_ptr<CMVCommonObj> object);
  CMVCommonObj& AddService(std::unique_ptr<CMVCommonObj> object);
  // Takes the first occurrence out; the caller owns it. Null when absent,
  // `index` receiving -1.
  std::unique_ptr<CMVCommonObj> DetachService(const CMVCommonObj& object, int* index = nullptr);
  // The first member for null; the member after `object`, null after the
  // last or for a non-member.
  CMVCommonObj* GetNextServiceAfter(const CMVCommonObj* object) const;
  // Each member is released with the flag, then deleted.
  void ReleaseServices(int keep);

  // Passed on to every member that is a service object.
  // Releases the own members, then appends a clone of each of `other`'s
  // under `owner` with a fresh identifier from it; failed clones are skipped.
  void CopyServicesFrom(const CMVServiceObjContainer& other, CMVPaintOwner* owner);
  // Recompiles the members' formulas from their texts.
  void RecompileServiceFormulas(CMVUndoManager* undo);
  // The same for copies: member i against member i of `source`, whose cells
  // the copied formulas still read.
  void RecompileServiceFormulasFrom(const CMVServiceObjContainer& source, CMVUndoManager* undo);
  // Each member's after-change notice of its cells, one progress step each.
  void PropagateServiceCells(CMVProgressInterface* progress);
  void RemoveServicesFromGraph(CMVUndoManager* undo);
  // After reading: the members bind their formulas.
  void AfterLoadServices();

 protected:
  std::vector<std::unique_ptr<CMVCommonObj>> m_services;
};
