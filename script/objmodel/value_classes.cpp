// The classes scripts create with New: DPOINT, DRECT and CBERROR.
#include <algorithm>
#include <new>

#include "core/geometry.h"
#include "script/basic_program.h"
#include "script/objmodel/objmodel_internal.h"

namespace mv::objmodel {
namespace {

bool UnionOf(MVDRect& self, const MVDRect& a, const MVDRect& b) {
  const bool aEmpty = a.IsEmpty(), bEmpty = b.IsEmpty();
  if (aEmpty && bEmpty) {
    self = MVDRect{0, 0, 0, 0};
    return false;
  }
  if (aEmpty || bEmpty) {
    self = aEmpty ? b : a;
    return true;
  }
  // Each edge from the same edges only, so `self` may be `a` or `b`.
  const MVDRect r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
  self = r;
  return true;
}

bool IntersectionOf(MVDRect& self, const MVDRect& a, const MVDRect& b) {
  const bool overlap = !a.IsEmpty() && !b.IsEmpty() && !(a.left > b.right) && !(b.left > a.right) &&
                       !(a.top > b.bottom) && !(b.top > a.bottom);
  if (!overlap) {
    self = MVDRect{0, 0, 0, 0};
    return false;
  }
  const MVDRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  self = r;
  return true;
}

void RegisterPointClass() {
  ClassBuilder c(
      "DPOINT", [] { return static_cast<void*>(new (std::nothrow) MVDPoint{0, 0}); },
      [](void* p) { delete static_cast<MVDPoint*>(p); });
  c.Property("X", "D", On<MVDPoint>([](MVDPoint& p, Args, CBValue& r) { r.StoreDouble(p.x); }),
             On<MVDPoint>([](MVDPoint& p, Args a, CBValue&) { p.x = ArgDouble(a, 0); }));
  c.Property("Y", "D", On<MVDPoint>([](MVDPoint& p, Args, CBValue& r) { r.StoreDouble(p.y); }),
             On<MVDPoint>([](MVDPoint& p, Args a, CBValue&) { p.y = ArgDouble(a, 0); }));
  // An assignment, not a comparison; an object of another class is a type mismatch.
  c.Method("EQUAL", "N", "o", On<MVDPoint>([](MVDPoint& p, Args a, CBValue&) {
             const MVDPoint* other = ArgAs<MVDPoint>(a, 0, "DPOINT");
             if (other == nullptr) throw CBException(13, u"");
             p = *other;
           }));
}

void RegisterRectClass() {
  ClassBuilder c(
      "DRECT", [] { return static_cast<void*>(new (std::nothrow) MVDRect{0, 0, 0, 0}); },
      [](void* p) { delete static_cast<MVDRect*>(p); });
  auto edge = [&c](const char* name, double MVDRect::*field) {
    c.Property(name, "D", On<MVDRect>([field](MVDRect& r, Args, CBValue& res) { res.StoreDouble(r.*field); }),
               On<MVDRect>([field](MVDRect& r, Args a, CBValue&) { r.*field = ArgDouble(a, 0); }));
  };
  edge("LEFT", &MVDRect::left);
  edge("TOP", &MVDRect::top);
  edge("RIGHT", &MVDRect::right);
  edge("BOTTOM", &MVDRect::bottom);
  auto rectArg = [](Args a, std::size_t i) -> const MVDRect& {
    const MVDRect* r = ArgAs<MVDRect>(a, i, "DRECT");
    if (r == nullptr) throw CBException(13, u"");
    return *r;
  };
  c.Method("EQUAL", "N", "o", On<MVDRect>([rectArg](MVDRect& r, Args a, CBValue&) { r = rectArg(a, 0); }));
  c.Method("SETRECT", "N", "D,D,D,D", On<MVDRect>([](MVDRect& r, Args a, CBValue&) {
             r = MVDRect{ArgDouble(a, 0), ArgDouble(a, 1), ArgDouble(a, 2), ArgDouble(a, 3)};
           }));
  c.Method("INFLATERECT", "N", "D,D", On<MVDRect>([](MVDRect& r, Args a, CBValue&) {
             r.Inflate(ArgDouble(a, 0), ArgDouble(a, 1));
           }));
  c.Method("DEFLATERECT", "N", "D,D", On<MVDRect>([](MVDRect& r, Args a, CBValue&) {
             r.Inflate(-ArgDouble(a, 0), -ArgDouble(a, 1));
           }));
  c.Method("OFFSETRECT", "N", "D,D", On<MVDRect>([](MVDRect& r, Args a, CBValue&) {
             const double dx = ArgDouble(a, 0), dy = ArgDouble(a, 1);
             r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
           }));
  c.Method("ISEMPTY", "B", "", On<MVDRect>([](MVDRect& r, Args, CBValue& res) { res.StoreBoolean(r.IsEmpty()); }));
  c.Method("PTINRECT", "B", "D,D", On<MVDRect>([](MVDRect& r, Args a, CBValue& res) {
             constexpr double kSlack = 1e-8;
             const double x = ArgDouble(a, 0), y = ArgDouble(a, 1);
             res.StoreBoolean(r.left - kSlack <= x && x <= r.right + kSlack && r.top - kSlack <= y &&
                              y <= r.bottom + kSlack);
           }));
  c.Method("GETWIDTH", "D", "", On<MVDRect>([](MVDRect& r, Args, CBValue& res) { res.StoreDouble(r.right - r.left); }));
  c.Method("GETHEIGHT", "D", "", On<MVDRect>([](MVDRect& r, Args, CBValue& res) { res.StoreDouble(r.bottom - r.top); }));
  c.Method("SETRECTEMPTY", "N", "", On<MVDRect>([](MVDRect& r, Args, CBValue&) { r = MVDRect{0, 0, 0, 0}; }));
  c.Method("UNIONRECT", "B", "o,o", On<MVDRect>([rectArg](MVDRect& r, Args a, CBValue& res) {
             res.StoreBoolean(UnionOf(r, rectArg(a, 0), rectArg(a, 1)));
           }));
  c.Method("INTERSECTRECT", "B", "o,o", On<MVDRect>([rectArg](MVDRect& r, Args a, CBValue& res) {
             res.StoreBoolean(IntersectionOf(r, rectArg(a, 0), rectArg(a, 1)));
           }));
  c.Method("NORMALIZERECT", "N", "", On<MVDRect>([](MVDRect& r, Args, CBValue&) { r.Normalize(); }));
}

void RegisterErrorClass() {
  ClassBuilder c(
      "CBERROR", [] { return static_cast<void*>(new (std::nothrow) CBError); },
      [](void* p) { delete static_cast<CBError*>(p); });
  c.Method("COMPILETIMEERROR", "N", "", On<CBError>([](CBError&, Args, CBValue&) {}));
  c.Method("RUNTIMEERROR", "N", "", On<CBError>([](CBError& e, Args, CBValue&) {
             CBScriptHost::Current().ShowRuntimeError(e.RuntimeMessage());
           }));
}

}  // namespace

void RegisterValueClasses() {
  RegisterErrorClass();
  RegisterPointClass();
  RegisterRectClass();
}

}  // namespace mv::objmodel
