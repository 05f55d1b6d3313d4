// CMVConnectionTable: the document's in-memory index of which objects the
// ends of each one-dimensional paint object (connector, line) are glued to,
// and of the sides through which automatically attached ends leave and enter
// their shapes. The glue itself lives in the objects' cells; the table only
// mirrors it so that routing, views and the document can ask "who is glued to
// whom" without evaluating formulas. It is rebuilt from the cells as objects
// register their glue (after loading, pasting, creation) and never stored.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "model/shapes/paint_owner.h"

class CMVCommand;
class CMVPlaceObject;
class CMVSIOwner;
class CMVUndoManager;

class CMVConnectionTable final : public mv::IConnectionTable {
 public:
  // Undo command: a connector's ends were swapped; its value is the
  // connector's identifier. ApplyCommand undoes and redoes it.
  static constexpr int kCmdReverse = 222;

  // Side codes: the midpoint of one edge of a shape's local frame.
  static constexpr int kSideBottom = 0;  // (Width/2, Height)
  static constexpr int kSideTop = 1;     // (Width/2, 0)
  static constexpr int kSideLeft = 2;    // (0, Height/2)
  static constexpr int kSideRight = 3;   // (Width, Height/2)
  static constexpr int kSideNone = 5;    // undecided

  // Where a shape lies seen from another one; FacingDistance pairs the two
  // sides that face each other in that direction.
  enum class Direction { kBelow, kLeft, kRight, kAbove };

  struct Entry {
    std::int32_t connector = 0;
    std::int32_t begin = -1;  // object glued at the begin point, -1 free
    std::int32_t end = -1;    // object glued at the end point, -1 free
    // Shapes the routing found covering this connector's attachment points
    // and ignores; the routing fills and empties it.
    std::vector<std::int32_t> obstacles;
  };

  struct SideEntry {
    std::int32_t begin = kSideNone;
    std::int32_t end = kSideNone;
  };

  // `document` finds objects by identifier (FindShapeById) for the side
  // choice and the cleanup; null leaves the table without lookups, so that
  // those answer as for missing objects.
  explicit CMVConnectionTable(CMVSIOwner* document = nullptr) : m_document(document) {}
  CMVConnectionTable(const CMVConnectionTable&) = delete;
  CMVConnectionTable& operator=(const CMVConnectionTable&) = delete;

  // The minimum distance the document keeps between connectors and shapes
  // (document units); it widens the bounds BoundsOverlap compares.
  void SetShapeClearance(double clearance) { m_clearance = clearance; }
  double GetShapeClearance() const { return m_clearance; }

  // --- Glue records (mv::IConnectionTable) -----------------------------------
  // Records the target, inserting an entry (other end free) when needed.
  void SetBeginTarget(std::int32_t connector, std::int32_t target) override;
  void SetEndTarget(std::int32_t connector, std::int32_t target) override;
  // -1 when the connector has no entry.
  std::int32_t GetBeginTarget(std::int32_t connector) const;
  std::int32_t GetEndTarget(std::int32_t connector) const;
  // True when an entry exists and its end is glued, to `target` or to
  // anything else: the route setters then need not tell the table again.
  bool HasBeginTarget(std::int32_t connector, std::int32_t target) const override;
  bool HasEndTarget(std::int32_t connector, std::int32_t target) const override;
  // The end becomes free; the entry goes when the other end is free too.
  void ClearBeginTarget(std::int32_t connector) override;
  void ClearEndTarget(std::int32_t connector) override;
  void RemoveEntry(std::int32_t connector) override;
  void RemoveConnector(std::int32_t connector) { RemoveEntry(connector); }
  // Swaps the targets and the sides of the connector; with `undo`, records
  // command 222.
  void Reverse(std::int32_t connector, CMVUndoManager* undo);

  // --- Queries ----------------------------------------------------------------
  // `object` names a shape; -1 (a free end) is no object and has no connectors.
  // Whether any connector is glued to the object.
  bool IsGlued(std::int32_t object) const;
  // The first connector (in identifier order) joining the two objects in
  // either direction; -1 when none.
  std::int32_t FindConnectorBetween(std::int32_t a, std::int32_t b) const;
  // Appends, in identifier order, the connectors whose begin (end) is glued
  // to the object.
  void CollectConnectorsFrom(std::int32_t object, std::vector<std::int32_t>& list) const;
  void CollectConnectorsTo(std::int32_t object, std::vector<std::int32_t>& list) const;
  // Appends, per connector in identifier order, the object at its other end
  // when that end is glued.
  void CollectNeighbours(std::int32_t object, std::vector<std::int32_t>& list) const;
  // The connectors whose begin (end) is glued to the object, in identifier
  // order; empty when none. Valid until the table next changes.
  const std::vector<std::int32_t>& ConnectorsFrom(std::int32_t object) const;
  const std::vector<std::int32_t>& ConnectorsTo(std::int32_t object) const;
  const Entry* FindEntry(std::int32_t connector) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

  // Obstacles; nothing happens (null) without an entry.
  const std::vector<std::int32_t>* GetObstacleList(std::int32_t connector) const;
  void ClearObstacleList(std::int32_t connector);
  void AddObstacle(std::int32_t connector, std::int32_t object);

  // --- Sides ------------------------------------------------------------------
  // The stored side, kSideNone without a side entry.
  int GetBeginSide(std::int32_t connector) const;
  int GetEndSide(std::int32_t connector) const;
  // Stores a side, inserting a side entry (other side undecided) when needed.
  void SetBeginSide(std::int32_t connector, int side);
  void SetEndSide(std::int32_t connector, int side);
  // The stored side when decided; otherwise the side the heuristic picks,
  // stored and returned. kSideNone, not stored, when the connector has no
  // entry or an object it needs cannot be found.
  // A smart connector answers with its routed side choice instead.
  int ChooseBeginSide(std::int32_t connector) override;
  int ChooseEndSide(std::int32_t connector) override;
  // The heuristic alone, whatever the connector.
  int HeuristicBeginSide(std::int32_t connector);
  int HeuristicEndSide(std::int32_t connector);

  // --- Geometry (page coordinates) ---------------------------------------------
  // The side midpoint of a shape on the page.
  static MVDPoint SideMidpoint(const CMVPlaceObject& shape, int side);
  // The bounds of both shapes, widened by the clearance, overlap.
  bool BoundsOverlap(const CMVPlaceObject& a, const CMVPlaceObject& b) const;
  // All four side midpoints of `m`, in `b`'s local frame, lie left of x = 0
  // (right of Width, above y = 0, below Height).
  static bool IsLeftOf(const CMVPlaceObject& b, const CMVPlaceObject& m);
  static bool IsRightOf(const CMVPlaceObject& b, const CMVPlaceObject& m);
  static bool IsAbove(const CMVPlaceObject& b, const CMVPlaceObject& m);
  static bool IsBelow(const CMVPlaceObject& b, const CMVPlaceObject& m);
  // Squared distance between the two sides of b and m that face each other
  // when m lies in `direction` from b (below: b's bottom and m's top).
  static double FacingDistance(const CMVPlaceObject& b, const CMVPlaceObject& m, Direction direction);
  // Smallest squared distance from b's midpoint of `side` to any side
  // midpoint of m.
  static double SideToShapeDistance(const CMVPlaceObject& b, int side, const CMVPlaceObject& m);

  // --- Cleanup and undo -----------------------------------------------------------
  // An object leaves the document: its own entry goes, and every end glued to
  // it is released in its connector's cells (formulas replaced by their
  // values, glue cells reset, recorded in `undo`) so that undo puts the glue
  // and the records back. Ends of connectors the document cannot find are
  // simply cleared here.
  void ForgetObject(std::int32_t object, CMVUndoManager* undo);
  // Undoes or redoes a command of this table (222); the inverse goes to
  // `inverse`. False for other command types.
  bool ApplyCommand(const CMVCommand& command, CMVUndoManager* inverse);

 private:
  std::vector<Entry>::iterator LowerBound(std::int32_t connector);
  std::vector<Entry>::const_iterator LowerBound(std::int32_t connector) const;
  Entry* Find(std::int32_t connector);
  Entry& FindOrInsert(std::int32_t connector);
  void EraseIfFree(std::vector<Entry>::iterator it);
  SideEntry* FindSide(std::int32_t connector);
  const SideEntry* FindSide(std::int32_t connector) const;
  SideEntry& FindOrInsertSide(std::int32_t connector);
  CMVPlaceObject* FindObject(std::int32_t id) const;
  // Every change of an entry's targets goes through these, so that the
  // per-object indexes always match the entries.
  void AssignBegin(Entry& entry, std::int32_t target);
  void AssignEnd(Entry& entry, std::int32_t target);
  void Unindex(const Entry& entry);
  // The connectors glued to the object at either end, in identifier order,
  // each once.
  std::vector<std::int32_t> ConnectorsAt(std::int32_t object) const;
  int ChooseSide(std::int32_t connector, bool forBegin);

  CMVSIOwner* m_document;  // not owned; may be null
  double m_clearance = 0;
  std::vector<Entry> m_entries;        // sorted by connector id as unsigned
  // Keyed by connector and never iterated: a hash map, since the side choice
  // stores sides in recalculation order, not identifier order, and a sorted
  // vector moved its tail on nearly every insert. Never shrinks.
  std::unordered_map<std::int32_t, SideEntry> m_sides;
  // Object -> connectors whose begin (end) is glued to it, sorted like the
  // entries: lookups by shape cost that shape's connections, not the table.
  using ObjectIndex = std::unordered_map<std::int32_t, std::vector<std::int32_t>>;
  ObjectIndex m_fromObject;
  ObjectIndex m_toObject;
};
