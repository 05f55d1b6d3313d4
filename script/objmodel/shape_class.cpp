// SHAPE: a paint object's identity, its named cells, its cells by property
// number, its stacking order and, for groups, the container members.
#include <cmath>

#include "core/property_numbers.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/script_shape_members.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_script.h"
#include "model/text/text_object.h"
#include "script/objmodel/objmodel_container.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/objmodel_numbered.h"

namespace mv::objmodel {
namespace {

using P = CMVPaint;

// Whether the shape refuses a script's value for a named placement cell:
// the cell's own lock, the shape's protection of that change, a size that
// a formula other than the default drives or that is negative, ends of a
// two-dimensional shape.
bool RefusesPlacement(P& p, int number, double value) {
  const CMVProperty* cell = p.GetCell(number, 0, 0);
  if (cell == nullptr || cell->IsLocked()) return true;
  const auto locked = [&p](int kind) { return p.IsLocked(kind); };
  const auto lockedCell = [&p](int other) {
    const CMVProperty* c = p.GetCell(other, 0, 0);
    return c != nullptr && c->IsLocked();
  };
  switch (number) {
    case MVPT_WIDTH:
    case MVPT_HEIGHT:
      return value < 0 || (cell->HasFormula() && !cell->IsGuarded()) ||
             locked(number == MVPT_WIDTH ? CMVPlaceObject::kLockWidth : CMVPlaceObject::kLockHeight);
    case MVPT_ANGLE: return locked(CMVPlaceObject::kLockRotate);
    case MVPT_GPINX: return locked(CMVPlaceObject::kLockMoveX);
    case MVPT_GPINY: return locked(CMVPlaceObject::kLockMoveY);
    case MVPT_LPINX: return lockedCell(MVPT_GPINX);
    case MVPT_LPINY: return lockedCell(MVPT_GPINY);
    case MVPT_BEGINX:
    case MVPT_BEGINY: return p.GetDimensionCount() != 1 || locked(CMVPlaceObject::kLockBegin);
    case MVPT_ENDX:
    case MVPT_ENDY: return p.GetDimensionCount() != 1 || locked(CMVPlaceObject::kLockEnd);
    default: return false;
  }
}

// Named Double cells: the value through the typed set, like SETDOUBLEPROPERTY.
void RegisterCellProperties(ClassBuilder& c) {
  struct Named {
    const char* name;
    int number;
  };
  static const Named kDoubles[] = {{"WIDTH", MVPT_WIDTH},   {"HEIGHT", MVPT_HEIGHT}, {"ANGLE", MVPT_ANGLE},
                                   {"GPINX", MVPT_GPINX},   {"GPINY", MVPT_GPINY},   {"LPINX", MVPT_LPINX},
                                   {"LPINY", MVPT_LPINY},   {"BEGINX", MVPT_BEGINX}, {"BEGINY", MVPT_BEGINY},
                                   {"ENDX", MVPT_ENDX},     {"ENDY", MVPT_ENDY}};
  for (const Named& n : kDoubles) {
    const int number = n.number;
    c.Property(n.name, "D", On<P>([number](P& p, Args, CBValue& r) { r.StoreDouble(p.GetDoubleByNumber(number)); }),
               On<P>([number](P& p, Args a, CBValue&) {
                 const double value = ArgDouble(a, 0);
                 if (!std::isfinite(value) || RefusesPlacement(p, number, value)) return;
                 CMVDocument* d = DocumentOf(p);
                 switch (number) {
                   case MVPT_ANGLE: {
                     // A turn, not a new cell value: glued ends, the ends of a
                     // line and the formulas that read the placement follow.
                     CMVEditTransaction transaction(d, true);
                     (void)p.RotateTo(RecordingUndo(d), value);
                     return;
                   }
                   case MVPT_LPINX:
                   case MVPT_LPINY: {
                     // The shape stays where it is while its local pin moves.
                     if (p.IsOneDimensional()) return;
                     CMVEditTransaction transaction(d, true);
                     const bool x = number == MVPT_LPINX;
                     p.MoveLocPin(x ? value : p.GetLocPinX(), x ? p.GetLocPinY() : value, RecordingUndo(d));
                     return;
                   }
                   case MVPT_WIDTH:
                   case MVPT_HEIGHT:
                   case MVPT_GPINX:
                   case MVPT_GPINY: {
                     // The placement part's setters: what follows the size or the
                     // pin by formula (the local pin, the ends of a line) follows.
                     CMVEditTransaction transaction(d, true);
                     CMVUndoManager* undo = RecordingUndo(d);
                     if (number == MVPT_WIDTH) (void)p.SetWidth(undo, value);
                     else if (number == MVPT_HEIGHT) (void)p.SetHeight(undo, value);
                     else if (number == MVPT_GPINX) (void)p.SetPinX(undo, value);
                     else (void)p.SetPinY(undo, value);
                     return;
                   }
                   default: SetDoubleCell(p, number, value);
                 }
               }));
  }
  static const Named kFlags[] = {{"FLIPX", MVPT_FLIPX}, {"FLIPY", MVPT_FLIPY}};
  for (const Named& n : kFlags) {
    const int number = n.number;
    c.Property(n.name, "B", On<P>([number](P& p, Args, CBValue& r) { r.StoreBoolean(p.GetBoolByNumber(number)); }),
               On<P>([number](P& p, Args a, CBValue&) {
                 const bool horizontal = number == MVPT_FLIPX;
                 if ((horizontal ? p.GetFlipX() : p.GetFlipY()) == ArgBool(a, 0)) return;
                 CMVDocument* d = DocumentOf(p);
                 CMVEditTransaction transaction(d, true);
                 if (horizontal) p.FlipHorizontal(RecordingUndo(d), false); else p.FlipVertical(RecordingUndo(d), false);
               }));
  }
  c.Property("TEXT", "s", On<P>([](P& p, Args, CBValue& r) {
               const CMVText* block = p.GetTextBlockIfAny();
               r.StoreText(block ? block->GetString() : u"");
             }),
             On<P>([](P& p, Args a, CBValue&) {
               // The text engine's replacement keeps runs and paragraphs in step with
               // the characters; a shape drawn without text gets its text block here.
               const std::u16string text = ArgText(a, 0);
               CMVPlaceObject* made = text.empty() ? nullptr : p.EnsureTextBlock();
               CMVText* block = made ? made->AsText() : p.GetTextBlockIfAny();
               if (block == nullptr) return;
               CMVDocument* d = DocumentOf(p);
               CMVEditTransaction transaction(d, true);
               (void)block->SetText(text, RecordingUndo(d));
             }));
}

void RegisterIdentity(ClassBuilder& c) {
  c.Property("ID", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(p.GetObjectIdValue())); }));
  c.Property("SUBID", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(p.GetSubId())); }));
  c.Property("OBJTYPE", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.GetObjectKind()); }));
  c.Property("IS1D", "B", On<P>([](P& p, Args, CBValue& r) { r.StoreBoolean(p.GetDimensionCount() == 1); }),
             On<P>([](P& p, Args a, CBValue&) {
               const bool line = ArgBool(a, 0);
               if (line == p.IsOneDimensional()) return;
               CMVDocument* d = DocumentOf(p);
               CMVEditTransaction transaction(d, true);
               if (line) p.MakeOneDimensional(RecordingUndo(d)); else p.MakeTwoDimensional(RecordingUndo(d));
             }));
  c.Property("LAYER", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.GetLayer()); }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVDocument* d = DocumentOf(p);
               CMVEditTransaction transaction(d, true);
               p.SetLayer(RecordingUndo(d), ArgLong(a, 0));
             }));
  c.Property("NAME", "s", On<P>([](P& p, Args, CBValue& r) { r.StoreText(p.NameCell().GetText()); }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVEditTransaction transaction(DocumentOf(p), true);
               ScriptShape(p).SetName(ArgText(a, 0));
             }));
  c.Property("DESC", "s", On<P>([](P& p, Args, CBValue& r) { r.StoreText(p.DescriptionCell().GetText()); }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVEditTransaction transaction(DocumentOf(p), true);
               ScriptShape(p).SetDescription(ArgText(a, 0));
             }));
  c.Property("DOCUMENT", "DOCUMENT", On<P>([](P& p, Args, CBValue& r) { StoreObject(r, DocumentOf(p)); }));
  c.Property("PAGE", "PAGE", On<P>([](P& p, Args, CBValue& r) {
               CMVSIOwner* page = p.GetPage();
               StoreObject(r, page ? page->AsPage() : nullptr);
             }));
  c.Property("PARENT", "SHAPE", On<P>([](P& p, Args, CBValue& r) {
               CMVPaintOwner* owner = p.GetOwner();
               StoreObject(r, owner ? owner->AsPaint() : nullptr);
             }));
}

void RegisterOrder(ClassBuilder& c) {
  auto restack = [&c](const char* name, int (ScriptShape::*move)()) {
    c.Method(name, "L", "", On<P>([move](P& p, Args, CBValue& r) {
               CMVEditTransaction transaction(DocumentOf(p), true);
               ScriptShape shape(p);
               r.StoreLong((shape.*move)());
             }));
  };
  restack("SENDBACK", &ScriptShape::SendBack);
  restack("SENDFRONT", &ScriptShape::SendFront);
  restack("STEPBACK", &ScriptShape::StepBack);
  restack("STEPFRONT", &ScriptShape::StepFront);
  c.Method("EQUAL", "B", "o", On<P>([](P& p, Args a, CBValue& r) {
             CMVEditTransaction transaction(DocumentOf(p), true);
             r.StoreBoolean(ScriptShapeMembers(p).Equal(ArgAs<P>(a, 0, "SHAPE")));
           }));
  c.Method("SETSTYLE", "B", "s", On<P>([](P& p, Args a, CBValue& r) {
             const std::u16string name = ArgText(a, 0);
             CMVEditTransaction transaction(DocumentOf(p), true);
             r.StoreBoolean(!name.empty() && ScriptShape(p).SetStyle(name));
           }));
  c.Method("GEOMETRIESNUM", "L", "", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(ScriptShapeMembers(p).GeometriesNum()); }));
}

}  // namespace

void RegisterShapeClass() {
  ClassBuilder c("SHAPE");
  c.Watched<P>();
  RegisterIdentity(c);
  RegisterCellProperties(c);
  RegisterShapeAttributeMembers(c);
  RegisterOrder(c);
  RegisterShapeRowMembers(c);
  RegisterShapeTextMembers(c);
  RegisterNumberedMembers(c, [](void* host) -> CMVSIOwner& { return *static_cast<P*>(host); });
  RegisterShapeDrawingMembers(c);
  // A group's members; a drawn shape draws into its own geometry.
  RegisterContainerMembers(c, [](void* host) { return static_cast<P*>(host)->AsMasterGroup(); }, DrawIntoShape);
}

}  // namespace mv::objmodel
