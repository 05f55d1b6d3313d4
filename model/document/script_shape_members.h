// The members of the script class "SHAPE" that reach beyond the paint
// object itself: "EQUAL" (the object takes another's content), "REMOVESHAPE"
// (a group removes a member) and the geometry sections of a shape
// ("GEOMETRIESNUM", "GEOMETRY"). The script binding opens the document's
// edit transaction around each call; numbers count from 1.
#pragma once

class CMVGeometrySection;
class CMVPaint;

namespace mv {

class ScriptShapeMembers {
 public:
  // `running`: the paint object whose own script makes the calls; it is
  // never removed by them. Null when none.
  explicit ScriptShapeMembers(CMVPaint& paint, const CMVPaint* running = nullptr)
      : m_paint(paint), m_running(running) {}

  // "EQUAL"(other): the object becomes a copy of `other` (of the same type,
  // from any document) through the object fragment, keeping its identity
  // and place; views hear of it and its glue is registered. False, nothing
  // changed, for no other, the object itself or another type.
  bool Equal(CMVPaint* other);
  // "REMOVESHAPE"(n): a group of at least two members removes member n,
  // undoably, and answers the members left; a group of fewer answers its
  // count and removes nothing; any other object answers 0.
  int RemoveShape(int n);
  // "GEOMETRIESNUM": the sections of a shape; 0 for other objects.
  int GeometriesNum() const;
  // "GEOMETRY"(n): section n of a shape; null for other objects and outside
  // 1..count.
  CMVGeometrySection* Geometry(int n) const;

 private:
  CMVPaint& m_paint;
  const CMVPaint* m_running;  // not owned
};

}  // namespace mv
