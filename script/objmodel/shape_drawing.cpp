// The SHAPE members that draw into a drawn shape's own geometry, add and
// remove its geometry sections, give its place among its owner's members
// and convert points and angles between the shape, its parent and the page.
// Script coordinates are page coordinates; the shape's geometry is local.
#include <algorithm>
#include <string_view>

#include "core/geometry.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "script/objmodel/objmodel_container.h"
#include "script/objmodel/objmodel_internal.h"

namespace mv::objmodel {
namespace {

MVDPoint LocalPoint(const CMVShape& shape, Args a, std::size_t i) {
  return shape.WorldToLocal(MVDPoint{ArgDouble(a, i), ArgDouble(a, i + 1)});
}

}  // namespace

bool DrawIntoShape(void* host, std::string_view member, Args a, CBValue& r) {
  CMVShape* shape = static_cast<CMVPaint*>(host)->AsShape();
  if (shape == nullptr) return false;
  CMVEditTransaction transaction(DocumentOf(*shape), true);
  // The one-call figures fit the frame afterwards; the path members fit it themselves.
  auto figure = [&](auto draw) {
    draw();
    shape->FitToGeometryNoUndo();
  };
  auto box = [&](auto draw) {
    const MVDPoint p1 = LocalPoint(*shape, a, 0), p2 = LocalPoint(*shape, a, 2);
    figure([&] { draw(MVDPoint{std::min(p1.x, p2.x), std::min(p1.y, p2.y)}, MVDPoint{std::max(p1.x, p2.x), std::max(p1.y, p2.y)}); });
  };
  if (member == "DRAWLINE") {
    figure([&] { shape->DrawLine(LocalPoint(*shape, a, 0), LocalPoint(*shape, a, 2)); });
  } else if (member == "DRAWRECT") {
    box([&](MVDPoint p1, MVDPoint p2) { shape->DrawRect(p1, p2); });
  } else if (member == "DRAWOVAL") {
    box([&](MVDPoint p1, MVDPoint p2) { shape->DrawOval(p1, p2); });
  } else if (member == "DRAWSECTOR") {
    // The arc runs from the first point to the third, through the second.
    figure([&] { shape->DrawSector(LocalPoint(*shape, a, 0), LocalPoint(*shape, a, 4), LocalPoint(*shape, a, 2)); });
  } else if (member == "MOVETO" || member == "LINETO") {
    const MVDPoint p = LocalPoint(*shape, a, 0);
    if (member == "MOVETO") shape->ScriptMoveTo(p.x, p.y);
    else shape->ScriptLineTo(p.x, p.y);
  } else if (member == "ARCTO" || member == "SPLINESTART" || member == "SPLINETO") {
    const MVDPoint p = LocalPoint(*shape, a, 0), q = LocalPoint(*shape, a, 2);
    if (member == "ARCTO") shape->ScriptArcTo(p.x, p.y, q.x, q.y);
    else if (member == "SPLINESTART") shape->ScriptSplineStart(p.x, p.y, q.x, q.y);
    else shape->ScriptSplineTo(p.x, p.y, q.x, q.y);
  } else {
    return false;
  }
  StoreObject(r, static_cast<CMVPaint*>(shape));
  return true;
}

void RegisterShapeDrawingMembers(ClassBuilder& c) {
  using P = CMVPaint;
  c.Method("GETINDEX", "L", "", On<P>([](P& p, Args, CBValue& r) {
             CMVPaintOwner* owner = p.GetOwner();
             CMVMasterGroup* container = owner ? owner->AsMasterGroup() : nullptr;
             r.StoreLong(container ? container->IndexOfShape(&p) : -1);
           }));
  c.Method("ADDGEOMETRY", "GEOMETRY", "D,D", On<P>([](P& p, Args a, CBValue& r) {
             CMVShape* shape = p.AsShape();
             if (shape == nullptr) return StoreObject(r, nullptr);
             CMVDocument* d = DocumentOf(p);
             CMVEditTransaction transaction(d, true);
             const MVDPoint at = LocalPoint(*shape, a, 0);
             shape->InsertGeometrySection(shape->AddGeometrySection(at.x, at.y), RecordingUndo(d), CMVGeometrySection::kAppend);
             StoreObject(r, shape->GetSection(shape->GetSectionCount() - 1));
           }));
  // Counted from 0; a position outside the list removes the last section.
  c.Method("REMOVEGEOMETRY", "L", "L", On<P>([](P& p, Args a, CBValue& r) {
             CMVShape* shape = p.AsShape();
             if (shape == nullptr || shape->GetSectionCount() == 0) return r.StoreLong(0);
             CMVDocument* d = DocumentOf(p);
             CMVEditTransaction transaction(d, true);
             shape->RemoveGeometrySection(RecordingUndo(d), ArgLong(a, 0));
             r.StoreLong(shape->GetSectionCount());
           }));
  struct Mapping {
    const char* name;
    void (CMVPlaceObject::*map)(MVDPoint&, const CMVTool*) const;
  };
  static const Mapping kMappings[] = {{"LPTOWP", &CMVPlaceObject::LocalToWorldPt},
                                      {"WPTOLP", &CMVPlaceObject::WorldToLocalPt},
                                      {"LPTOGP", &CMVPlaceObject::LocalToParentPt},
                                      {"GPTOLP", &CMVPlaceObject::ParentToLocalPt}};
  for (const Mapping& m : kMappings) {
    const auto map = m.map;
    c.Method(m.name, "N", "o", On<P>([map](P& p, Args a, CBValue&) {
               MVDPoint* point = ArgAs<MVDPoint>(a, 0, "DPOINT");
               if (point != nullptr) (static_cast<CMVPlaceObject&>(p).*map)(*point, nullptr);
             }));
  }
  c.Method("LATOWA", "D", "D", On<P>([](P& p, Args a, CBValue& r) { r.StoreDouble(p.AngleToWorld(ArgDouble(a, 0))); }));
}

}  // namespace mv::objmodel
