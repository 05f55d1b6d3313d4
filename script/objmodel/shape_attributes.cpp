// SHAPE: the attribute properties beyond placement: hyperlink, glue of the
// ends, the text block's placement, protection, behaviour, line ends, the
// pen, fill and shadow, and the one-dimensional flag. Each change is one
// edit of the shape's document, recorded while the document records, so
// that a script call stays one undoable step whatever it touched.
#include <algorithm>
#include <cmath>

#include "core/property_numbers.h"
#include "model/connectors/connector_glue.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_script.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/objmodel_numbered.h"

namespace mv::objmodel {
namespace {

using P = CMVPaint;

// Runs `change` inside one edit of the shape's document with its undo target.
template <typename F>
void Edit(P& p, F change) {
  CMVDocument* d = DocumentOf(p);
  CMVEditTransaction transaction(d, true);
  change(RecordingUndo(d));
}

// The text block as a placed object, made on first use.
CMVPlaceObject* TextPlacement(P& p) { return p.EnsureTextBlock(); }

// A placement cell of the text block; 0 while the shape has none.
double TextCell(P& p, int number) {
  CMVText* t = p.GetTextBlockIfAny();
  return t ? static_cast<CMVSIOwner*>(t)->GetDoubleByNumber(number) : 0.0;
}

void RegisterProtection(ClassBuilder& c) {
  struct Lock {
    const char* name;
    int number;
  };
  static const Lock kLocks[] = {{"LOCKWIDTH", MVPT_LOCKWIDTH},   {"LOCKHEIGHT", MVPT_LOCKHEIGHT},
                                {"LOCKMOVEX", MVPT_LOCKMOVEX},   {"LOCKMOVEY", MVPT_LOCKMOVEY},
                                {"LOCKASPECT", MVPT_LOCKASPECT}, {"LOCKCALCWH", MVPT_LOCKCALCWH},
                                {"LOCKROTATE", MVPT_LOCKROTATE}, {"LOCKDELETE", MVPT_LOCKDELETE},
                                {"LOCKBEGIN", MVPT_LOCKBEGIN},   {"LOCKEND", MVPT_LOCKEND},
                                {"LOCKVERTEX", MVPT_LOCKVERTDOT}, {"LOCKFLIPX", MVPT_LOCKFLIPX},
                                {"LOCKFLIPY", MVPT_LOCKFLIPY}};
  for (const Lock& k : kLocks) {
    const int number = k.number;
    c.Property(k.name, "B", On<P>([number](P& p, Args, CBValue& r) { r.StoreBoolean(p.GetBoolByNumber(number)); }),
               On<P>([number](P& p, Args a, CBValue&) {
                 const bool on = ArgBool(a, 0);
                 Edit(p, [&](CMVUndoManager*) { (void)ScriptShape(p).SetLock(number, on ? 1 : 0); });
               }));
  }
  // Behaviour flags: the typed Boolean set.
  static const Lock kFlags[] = {{"SHOWSHAPEHANDLES", MVPT_SHOWSHAPEHANDLES},
                                {"SHOWCONTROLHANDLES", MVPT_SHOWCONTROLHANDLES},
                                {"SHOWALIGNBOX", MVPT_SHOWALIGNBOX},
                                {"NONPRINTING", MVPT_NONPRINTING},
                                {"SHOWTEXT", MVPT_SHOWTEXT}};
  for (const Lock& k : kFlags) {
    const int number = k.number;
    c.Property(k.name, "B", On<P>([number](P& p, Args, CBValue& r) { r.StoreBoolean(p.GetBoolByNumber(number)); }),
               On<P>([number](P& p, Args a, CBValue&) {
                 const bool on = ArgBool(a, 0);
                 SetCellByNumber(p, number, 1, 1, [number, on](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
                   o.SetBool(cell, number, on, undo, 262);
                 });
               }));
  }
  c.Property("RESIZEBEHAVIOUR", "y", On<P>([](P& p, Args, CBValue& r) { r.StoreInt(kTypeByte, p.GetResizeBehaviour()); }),
             On<P>([](P& p, Args a, CBValue&) {
               const auto value = static_cast<std::uint8_t>(ArgLong(a, 0));
               Edit(p, [&](CMVUndoManager* undo) { (void)p.SetResizeBehaviour(undo, value, 0); });
             }));
  c.Property("DBLCLICK", "y", On<P>([](P& p, Args, CBValue& r) { r.StoreInt(kTypeByte, p.GetDoubleClick()); }),
             On<P>([](P& p, Args a, CBValue&) {
               const auto value = static_cast<std::uint8_t>(ArgLong(a, 0));
               Edit(p, [&](CMVUndoManager*) { (void)ScriptShape(p).SetDblClick(value); });
             }));
  c.Property("DBLCLICKACTION", "I", On<P>([](P& p, Args, CBValue& r) { StoreInteger(r, p.GetActionDblClick()); }),
             On<P>([](P& p, Args a, CBValue&) {
               const std::int32_t value = ArgLong(a, 0);
               Edit(p, [&](CMVUndoManager*) { (void)ScriptShape(p).SetDblClickAction(value); });
             }));
  c.Property("HYPERLINK", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.GetHyperlink()); }),
             On<P>([](P& p, Args a, CBValue&) {
               const std::int32_t id = ArgLong(a, 0);
               SetCellByNumber(p, MVPT_HYPERLINK, 1, 1, [id](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
                 o.SetLong(cell, MVPT_HYPERLINK, id, undo, 266);
               });
             }));
}

// The glue of a one-dimensional shape's ends; shapes without a glue record
// answer 0 and take nothing.
void RegisterGlue(ClassBuilder& c) {
  struct End {
    const char* objName;
    const char* typeName;
    bool begin;
  };
  static const End kEnds[] = {{"CONNECTOBJBEGIN", "CONNECTTYPEBEGIN", true}, {"CONNECTOBJEND", "CONNECTTYPEEND", false}};
  for (const End& e : kEnds) {
    const bool begin = e.begin;
    c.Property(e.objName, "L", On<P>([begin](P& p, Args, CBValue& r) {
                 const CMVConnectCells* cells = p.GetConnectCellsIfAny();
                 const std::int32_t id = cells ? (begin ? cells->objBegin : cells->objEnd).GetLong() : 0;
                 r.StoreLong(id < 0 ? 0 : id);  // the model's "none" is -1
               }),
               On<P>([begin](P& p, Args a, CBValue&) {
                 const CMVConnectCells* cells = p.GetConnectCellsIfAny();
                 CMVSIOwner* page = p.GetPage();
                 if (cells == nullptr || page == nullptr || !p.IsOneDimensional()) return;
                 CMVPage* onPage = page->AsPage();
                 CMVPlaceObject* target = onPage ? onPage->FindPaintById(ArgLong(a, 0)) : nullptr;
                 if (target == nullptr || target == static_cast<CMVPlaceObject*>(&p)) return;
                 // The end keeps its route type; an end that has none routes automatically.
                 const std::uint8_t type = (begin ? cells->typeBegin : cells->typeEnd).GetByte();
                 CMVGlueTarget drop;
                 drop.index = type >= 1 && type <= 4 ? type : 5;
                 drop.kind = drop.index == 5 ? CMVGlueTarget::kShapeCentre : CMVGlueTarget::kShapeSide;
                 drop.target = target;
                 Edit(p, [&](CMVUndoManager* undo) {
                   (void)mv::GlueEndTo(p, begin, drop, !begin, undo);
                 });
               }));
    c.Property(e.typeName, "L", On<P>([begin](P& p, Args, CBValue& r) {
                 const CMVConnectCells* cells = p.GetConnectCellsIfAny();
                 r.StoreLong(cells ? (begin ? cells->typeBegin : cells->typeEnd).GetByte() : 0);
               }),
               On<P>([begin](P& p, Args a, CBValue&) {
                 CMVConnectCells* cells = p.GetConnectCellsIfAny();
                 const std::int32_t type = ArgLong(a, 0);
                 if (cells == nullptr || type < 0 || type > 255) return;
                 CMVByteProp& cell = begin ? cells->typeBegin : cells->typeEnd;
                 if (cell.IsLocked()) return;
                 Edit(p, [&](CMVUndoManager* undo) {
                   if (begin) p.SetConnectTypeBegin(undo, type); else p.SetConnectTypeEnd(undo, type);
                   // The glued end's formulas read the type: they re-decide now.
                   p.PropagateCellChange(&cell);
                 });
               }));
  }
}

// The text block's placement, in the shape's local coordinates.
void RegisterTextPlacement(ClassBuilder& c) {
  struct Read {
    const char* name;
    int number;
  };
  enum Kind { kWidth, kHeight, kAngle, kGPinX, kGPinY, kLPinX, kLPinY };
  struct Member {
    const char* name;
    int number;
    Kind kind;
  };
  static const Member kDoubles[] = {{"TEXTWIDTH", MVPT_TEXTWIDTH, kWidth}, {"TEXTHEIGHT", MVPT_TEXTHEIGHT, kHeight},
                                    {"TEXTANGLE", MVPT_TEXTANGLE, kAngle}, {"TEXTGPINX", MVPT_TEXTGPINX, kGPinX},
                                    {"TEXTGPINY", MVPT_TEXTGPINY, kGPinY}, {"TEXTLPINX", MVPT_TEXTPINX, kLPinX},
                                    {"TEXTLPINY", MVPT_TEXTPINY, kLPinY}};
  for (const Member& m : kDoubles) {
    const int number = m.number;
    const Kind kind = m.kind;
    c.Property(m.name, "D", On<P>([number](P& p, Args, CBValue& r) { r.StoreDouble(TextCell(p, number)); }),
               On<P>([kind](P& p, Args a, CBValue&) {
                 const double v = ArgDouble(a, 0);
                 if (!std::isfinite(v)) return;
                 CMVPlaceObject* t = TextPlacement(p);
                 if (t == nullptr) return;
                 Edit(p, [&](CMVUndoManager* undo) {
                   switch (kind) {
                     case kWidth: (void)t->SetWidth(undo, v); break;
                     case kHeight: (void)t->SetHeight(undo, v); break;
                     case kAngle: (void)t->RotateTo(undo, v); break;
                     case kGPinX:
                     case kGPinY: {
                       // The pin lives in the shape's local space; the move takes page points.
                       const MVDPoint local = kind == kGPinX ? MVDPoint{v, t->GetPinY()} : MVDPoint{t->GetPinX(), v};
                       const MVDPoint page = p.LocalToWorld(local);
                       t->MoveTo(page.x, page.y, undo);
                       break;
                     }
                     case kLPinX: t->MoveLocPin(v, t->GetLocPinY(), undo); break;
                     case kLPinY: t->MoveLocPin(t->GetLocPinX(), v, undo); break;
                   }
                 });
               }));
  }
  static const Read kFlips[] = {{"TEXTFLIPX", MVPT_TEXTFLIPX}, {"TEXTFLIPY", MVPT_TEXTFLIPY}};
  for (const Read& k : kFlips) {
    const int number = k.number;
    c.Property(k.name, "B", On<P>([number](P& p, Args, CBValue& r) { r.StoreBoolean(TextCell(p, number) != 0); }),
               On<P>([number](P& p, Args a, CBValue&) {
                 CMVPlaceObject* t = TextPlacement(p);
                 const bool horizontal = number == MVPT_TEXTFLIPX;
                 if (t == nullptr || (horizontal ? t->GetFlipX() : t->GetFlipY()) == ArgBool(a, 0)) return;
                 Edit(p, [&](CMVUndoManager* undo) {
                   if (horizontal) t->FlipHorizontal(undo, false); else t->FlipVertical(undo, false);
                 });
               }));
  }
}

// Line, fill and shadow: the paint object's look operations, which objects
// without a look (or without line ends) ignore.
void RegisterLook(ClassBuilder& c) {
  struct Long {
    const char* name;
    std::int32_t (P::*get)() const;
    void (P::*set)(CMVUndoManager*, std::int32_t);
  };
  static const Long kLongs[] = {{"PENPATTERN", &P::GetLinePattern, &P::SetLinePattern},
                                {"PENWEIGHT", &P::GetLineWeight, &P::SetLineWeight},
                                {"FILLPATTERN", &P::GetFillPattern, &P::SetFillPattern},
                                {"SHADOWPATTERN", &P::GetShadowPattern, &P::SetShadowPattern},
                                {"LINEBEGIN", &P::GetLineBegin, &P::SetLineBegin},
                                {"LINEEND", &P::GetLineEnd, &P::SetLineEnd},
                                {"LINEENDSIZE", &P::GetLineEndsSize, &P::SetLineEndsSize}};
  for (const Long& k : kLongs) {
    const Long* m = &k;
    c.Property(k.name, "L", On<P>([m](P& p, Args, CBValue& r) { r.StoreLong((p.*m->get)()); }),
               On<P>([m](P& p, Args a, CBValue&) {
                 const std::int32_t value = ArgLong(a, 0);
                 Edit(p, [&](CMVUndoManager* undo) { (p.*m->set)(undo, value); });
               }));
  }
  c.Property("ROUNDCORNERS", "D", On<P>([](P& p, Args, CBValue& r) { r.StoreDouble(p.GetCornersRounding()); }),
             On<P>([](P& p, Args a, CBValue&) {
               const double value = ArgDouble(a, 0);
               if (!std::isfinite(value)) return;
               Edit(p, [&](CMVUndoManager* undo) { p.SetCornersRounding(undo, value); });
             }));
  struct Colour {
    const char* name;
    const MV_COLOR* (P::*get)() const;
    // The script changes the colour in place: a drawn object makes the
    // group first, or the change would reach the defaults every object
    // without a group of its own reads.
    void (*make)(CMVDrawPaint&);
  };
  const auto fill = [](CMVDrawPaint& d) { (void)d.EditFill(); };
  const auto shadow = [](CMVDrawPaint& d) { (void)d.EditShadow(); };
  static const Colour kColours[] = {{"PENCOLOR", &P::GetLineColor, nullptr},
                                    {"FILLCOLOR", &P::GetFillColor, fill},
                                    {"FILLPATCOLOR", &P::GetFillPatColor, fill},
                                    {"SHADOWCOLOR", &P::GetShadowColor, shadow},
                                    {"SHADOWPATCOLOR", &P::GetShadowPatColor, shadow}};
  for (const Colour& k : kColours) {
    const Colour* m = &k;
    c.Property(k.name, "COLOR", On<P>([m](P& p, Args, CBValue& r) {
                 if (CMVDrawPaint* drawn = m->make != nullptr ? p.AsDrawPaint() : nullptr) m->make(*drawn);
                 const MV_COLOR* colour = (p.*m->get)();
                 if (colour == nullptr) return StoreObject(r, nullptr);
                 StoreObject(r, colour, p.LifetimeToken());
               }));
  }
}

}  // namespace

void RegisterShapeAttributeMembers(ClassBuilder& c) {
  // The smoothing splines of a drawn shape are made with; other objects have none.
  c.Property("SPLINESMOOTH", "L", On<P>([](P& p, Args, CBValue& r) {
               CMVShape* shape = p.AsShape();
               r.StoreLong(shape ? shape->SplineInfo().GetParameter() : 0);
             }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVShape* shape = p.AsShape();
               if (shape == nullptr) return;
               const std::int32_t value = std::clamp(ArgLong(a, 0), 0, 100);
               Edit(p, [&](CMVUndoManager* undo) { shape->SetSplineSmoothness(undo, value); });
             }));
  RegisterProtection(c);
  RegisterGlue(c);
  RegisterTextPlacement(c);
  RegisterLook(c);
}

}  // namespace mv::objmodel
