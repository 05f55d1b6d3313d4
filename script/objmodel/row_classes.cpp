// The rows of a shape's sections as scripts see them: CONNECTDOT, CONTROLDOT,
// VARIABLE, ACTION and CUSTOMPROP (counted handles that remember the shape
// that handed them out), GEOMETRY (the section itself), and the SHAPE
// members that count, add, find and remove them.
#include <map>
#include <memory>

#include "core/mv_command.h"
#include "core/mv_property.h"
#include "core/undo_manager.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/script_shape_members.h"
#include "model/geometry/geometry_section.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "model/shapes/paint_script.h"
#include "script/objmodel/objmodel_internal.h"

namespace mv::objmodel {
namespace {

enum class RowKind { kConnectDot, kControlDot, kVariable, kAction, kCustomProp };

struct RowHandle;

// The handles scripts hold, by row: a row removed while no undo group
// records would be destroyed under them, so it is kept for them instead.
std::multimap<const void*, RowHandle*>& LiveHandles() {
  static std::multimap<const void*, RowHandle*> handles;
  return handles;
}

// The row and the shape it came from. The row keeps answering after it left
// the shape while undo holds it; its setters then change the row alone.
struct RowHandle {
  RowHandle(CMVPaint* o, RowKind k, void* r, std::weak_ptr<const void> a)
      : owner(o), kind(k), row(r), alive(std::move(a)) {
    LiveHandles().emplace(row, this);
  }
  ~RowHandle() {
    auto [first, last] = LiveHandles().equal_range(row);
    for (auto it = first; it != last; ++it) {
      if (it->second == this) {
        LiveHandles().erase(it);
        break;
      }
    }
  }
  RowHandle(const RowHandle&) = delete;
  RowHandle& operator=(const RowHandle&) = delete;

  CMVWeakRef<CMVPaint> owner;
  RowKind kind;
  void* row;
  std::weak_ptr<const void> alive;  // the row's: it ends when nothing holds the row
  // The removal that holds the row when no document history does.
  std::shared_ptr<CMVUndoManager> keeper;
};

int RowCount(CMVPaint& p, RowKind kind) {
  switch (kind) {
    case RowKind::kConnectDot: return p.GetConnectionPointCount();
    case RowKind::kControlDot: return p.GetControlPointCount();
    case RowKind::kVariable: return p.GetVariableCount();
    case RowKind::kAction: return p.GetActionCount();
    case RowKind::kCustomProp: return p.GetCustomPropCount();
  }
  return 0;
}

// Row `index` (0-based) of the shape; null outside the list.
void* RowAt(CMVPaint& p, RowKind kind, int index) {
  switch (kind) {
    case RowKind::kConnectDot: return p.GetConnectionPointAt(index);
    case RowKind::kControlDot: return p.GetControlPointAt(index);
    case RowKind::kVariable: return p.GetVariableAt(index);
    case RowKind::kAction: return p.GetActionAt(index);
    case RowKind::kCustomProp: return p.GetCustomPropAt(index);
  }
  return nullptr;
}

// Whether the shape still holds the row: the pointers are compared, never
// read, so a removed row is not touched here.
bool StillHeld(const RowHandle& h) {
  CMVPaint* owner = h.owner.Get();
  for (int i = 0; owner != nullptr && i < RowCount(*owner, h.kind); ++i) {
    if (RowAt(*owner, h.kind, i) == h.row) return true;
  }
  return false;
}

// The lifetime token of a row.
std::weak_ptr<const void> RowToken(RowKind kind, void* row) {
  switch (kind) {
    case RowKind::kConnectDot:
    case RowKind::kVariable: return static_cast<CMVPointRow*>(row)->LifetimeToken();
    case RowKind::kControlDot: return static_cast<CMVControlPoint*>(row)->LifetimeToken();
    case RowKind::kAction: return static_cast<CMVActionRow*>(row)->LifetimeToken();
    case RowKind::kCustomProp: return static_cast<CMVCustomProp*>(row)->LifetimeToken();
  }
  return {};
}

CMVProperty* PointCell(CMVPointRow& r, int number, int xNumber) {
  if (number == xNumber) return &r.x;
  return number == xNumber + 1 ? &r.y : nullptr;
}

CMVProperty* CellOf(const RowHandle& h, int number) {
  // A row freed with its shape or its undo record, or of a shape that left
  // the drawing, is no row for scripts any more.
  if (h.alive.expired() || h.owner.Get() == nullptr) throw CBException(45, u"");
  switch (h.kind) {
    case RowKind::kConnectDot: return PointCell(*static_cast<CMVPointRow*>(h.row), number, 83);
    case RowKind::kVariable: return PointCell(*static_cast<CMVPointRow*>(h.row), number, 74);
    case RowKind::kControlDot: {
      auto& r = *static_cast<CMVControlPoint*>(h.row);
      CMVProperty* cells[] = {&r.x, &r.y, &r.xDyn, &r.yDyn, &r.xBehaviour, &r.yBehaviour, &r.comment};
      return number >= 76 && number <= 82 ? cells[number - 76] : nullptr;
    }
    case RowKind::kAction: {
      auto& r = *static_cast<CMVActionRow*>(h.row);
      CMVProperty* cells[] = {&r.action, &r.menu, &r.prompt, &r.checked, &r.disabled};
      return number >= 102 && number <= 106 ? cells[number - 102] : nullptr;
    }
    case RowKind::kCustomProp: return static_cast<CMVCustomProp*>(h.row)->GetCell(number);
  }
  return nullptr;
}

// A row's cell through the shape's typed setter (the change joins the
// document's recording undo group), or directly for a row the shape no
// longer holds.
template <typename Typed, typename Direct>
void SetRowCell(RowHandle& h, int number, Typed typed, Direct direct) {
  CMVProperty* cell = CellOf(h, number);
  if (cell == nullptr) return;
  if (StillHeld(h)) {
    CMVPaint& owner = *h.owner.Get();
    typed(owner, cell, RecordingUndo(DocumentOf(owner)));
  } else {
    direct(*cell);
  }
}

void RowProperty(ClassBuilder& c, const char* name, const char* type, int number) {
  using H = RowHandle;
  const std::string code = type;
  c.Property(
      name, type,
      On<H>([number, code](H& h, Args, CBValue& r) {
        const CMVProperty* found = CellOf(h, number);
        if (found == nullptr) throw CBException(91, u"");
        const CMVProperty& cell = *found;
        if (code == "D") r.StoreDouble(cell.GetDouble());
        else if (code == "y") r.StoreInt(kTypeByte, cell.GetByte());
        else if (code == "B") r.StoreBoolean(cell.GetBool());
        else r.StoreText(cell.GetText());
      }),
      On<H>([number, code](H& h, Args a, CBValue&) {
        if (code == "D") {
          const double v = ArgDouble(a, 0);
          SetRowCell(
              h, number, [&](CMVPaint& o, CMVProperty* cell, CMVUndoManager* u) { o.SetDouble(cell, number, v, u, CMVCommand::kSetDouble); },
              [&](CMVProperty& cell) { cell.SetDouble(v); });
        } else if (code == "y") {
          const auto v = static_cast<std::uint8_t>(ArgLong(a, 0));
          SetRowCell(
              h, number, [&](CMVPaint& o, CMVProperty* cell, CMVUndoManager* u) { o.SetByte(cell, number, v, u, CMVCommand::kSetByte); },
              [&](CMVProperty& cell) { cell.SetByte(v); });
        } else if (code == "B") {
          const bool v = ArgBool(a, 0);
          SetRowCell(
              h, number, [&](CMVPaint& o, CMVProperty* cell, CMVUndoManager* u) { o.SetBool(cell, number, v, u, CMVCommand::kSetBool); },
              [&](CMVProperty& cell) { cell.SetBool(v); });
        } else {
          const std::u16string v = ArgText(a, 0);
          SetRowCell(
              h, number, [&](CMVPaint& o, CMVProperty* cell, CMVUndoManager* u) { o.SetString(cell, number, v, u, CMVCommand::kSetString); },
              [&](CMVProperty& cell) { cell.SetText(v); });
        }
      }));
}

void DestroyRowHandle(void* p) { delete static_cast<RowHandle*>(p); }

void StoreRow(CBValue& result, CMVPaint& owner, RowKind kind, void* row) {
  if (row == nullptr) return StoreObject(result, nullptr);
  CClassItem* cls = result.cls;
  result = CBValue::ObjectRef(new RowHandle(&owner, kind, row, RowToken(kind, row)), cls);
  result.flags |= kFlagCounted;
  result.AddObjectRef();
}

struct RowClass {
  const char* name;
  RowKind kind;
  struct Member {
    const char* name;
    const char* type;
    int number;
  };
  std::initializer_list<Member> members;
};

void RegisterRowClass(const RowClass& rc) {
  ClassBuilder c(rc.name, {}, DestroyRowHandle);
  for (const RowClass::Member& m : rc.members) RowProperty(c, m.name, m.type, m.number);
}

void RegisterGeometryClass() {
  using G = CMVGeometrySection;
  ClassBuilder c("GEOMETRY");
  c.Property("VISIBLE", "B", On<G>([](G& g, Args, CBValue& r) { r.StoreBoolean(g.IsVisible()); }),
             On<G>([](G& g, Args a, CBValue&) { g.SetVisibleValue(ArgBool(a, 0) ? 1 : 0); }));
  // Read as a flag, written as a number.
  c.Property("FILLED", "B", On<G>([](G& g, Args, CBValue& r) { r.StoreBoolean(g.IsFilled()); }),
             On<G>([](G& g, Args a, CBValue&) { g.SetFilledValue(ArgLong(a, 0) != 0 ? 1 : 0); }));
  if (CPropertyItem* filled = c.Item().FindProperty("FILLED"); filled && filled->setter) {
    CBValue asLong;
    asLong.type = kTypeLong;
    filled->setter->SetParam(0, asLong);
  }
  c.Method("SEGMENTSNUM", "L", "", On<G>([](G& g, Args, CBValue& r) { r.StoreLong(g.GetSegmentCount()); }));
}

}  // namespace

void RegisterRowClasses() {
  RegisterRowClass({"CONNECTDOT", RowKind::kConnectDot, {{"X", "D", 83}, {"Y", "D", 84}}});
  RegisterRowClass({"VARIABLE", RowKind::kVariable, {{"X", "D", 74}, {"Y", "D", 75}}});
  RegisterRowClass({"CONTROLDOT",
                    RowKind::kControlDot,
                    {{"X", "D", 76},
                     {"Y", "D", 77},
                     {"XDYN", "D", 78},
                     {"YDYN", "D", 79},
                     {"XBEHAVIOUR", "y", 80},
                     {"YBEHAVIOUR", "y", 81},
                     {"COMMENT", "s", 82}}});
  RegisterRowClass({"ACTION",
                    RowKind::kAction,
                    {{"ACTION", "y", 102}, {"MENU", "s", 103}, {"PROMPT", "s", 104}, {"CHECKED", "B", 105}, {"DISABLED", "B", 106}}});
  RegisterRowClass({"CUSTOMPROP",
                    RowKind::kCustomProp,
                    {{"LABEL", "s", 107},
                     {"PROMPT", "s", 108},
                     {"TYPE", "y", 109},
                     {"FORMAT", "s", 110},
                     {"VALUE", "s", 111},
                     {"INVISIBLE", "B", 112},
                     {"VERIFY", "B", 113}}});
  RegisterGeometryClass();
}

void RegisterShapeRowMembers(ClassBuilder& c) {
  using P = CMVPaint;
  struct Family {
    const char* item;      // the item method and class
    const char* count;     // the count method
    const char* add;
    const char* remove;
    RowKind kind;
  };
  static const Family kFamilies[] = {
      {"CONNECTDOT", "CONNECTDOTSNUM", "ADDCONNECTDOT", "REMOVECONNECTDOT", RowKind::kConnectDot},
      {"CONTROLDOT", "CONTROLDOTSNUM", "ADDCONTROLDOT", "REMOVECONTROLDOT", RowKind::kControlDot},
      {"VARIABLE", "VARIABLESNUM", "ADDVARIABLE", "REMOVEVARIABLE", RowKind::kVariable},
      {"ACTION", "ACTIONSNUM", "ADDACTION", "REMOVEACTION", RowKind::kAction},
      {"CUSTOMPROP", "CUSTOMPROPSNUM", "ADDCUSTOMPROP", "REMOVECUSTOMPROP", RowKind::kCustomProp},
  };
  for (const Family& f : kFamilies) {
    const RowKind kind = f.kind;
    c.Method(f.count, "L", "", On<P>([kind](P& p, Args, CBValue& r) { r.StoreLong(RowCount(p, kind)); }));
    c.Method(f.item, f.item, "L", On<P>([kind](P& p, Args a, CBValue& r) { StoreRow(r, p, kind, RowAt(p, kind, ArgLong(a, 0) - 1)); }));
    c.Method(f.add, f.item, "", On<P>([kind](P& p, Args, CBValue& r) {
               CMVEditTransaction transaction(DocumentOf(p), true);
               ScriptShape shape(p);
               int n = 0;
               switch (kind) {
                 case RowKind::kConnectDot: n = shape.AddConnectDot(); break;
                 case RowKind::kControlDot: n = shape.AddControlDot(); break;
                 case RowKind::kVariable: n = shape.AddVariable(); break;
                 case RowKind::kAction: n = shape.AddAction(); break;
                 case RowKind::kCustomProp: n = shape.AddCustomProp(); break;
               }
               StoreRow(r, p, kind, RowAt(p, kind, n - 1));
             }));
    c.Method(f.remove, "L", "L", On<P>([kind](P& p, Args a, CBValue& r) {
               const int index = ArgLong(a, 0) - 1;
               if (index >= 0 && index < RowCount(p, kind)) {
                 CMVDocument* d = DocumentOf(p);
                 CMVEditTransaction transaction(d, true);
                 CMVUndoManager* undo = RecordingUndo(d);
                 // Handles to the row keep it through a removal of their own.
                 std::shared_ptr<CMVUndoManager> keeper;
                 auto [first, last] = LiveHandles().equal_range(RowAt(p, kind, index));
                 if (undo == nullptr && first != last) {
                   keeper = std::make_shared<CMVUndoManager>();
                   keeper->Begin();
                   undo = keeper.get();
                   for (auto it = first; it != last; ++it) it->second->keeper = keeper;
                 }
                 switch (kind) {
                   case RowKind::kConnectDot: (void)p.RemoveConnectionPoint(undo, index); break;
                   case RowKind::kControlDot: (void)p.RemoveControlPoint(undo, index); break;
                   case RowKind::kVariable: p.RemoveVariable(undo, index); break;
                   case RowKind::kAction: p.RemoveAction(undo, index); break;
                   // With undo, so that a handle the script keeps stays readable.
                   case RowKind::kCustomProp: (void)p.RemoveCustomProp(undo, index); break;
                 }
                 if (keeper) keeper->End();
               }
               r.StoreLong(RowCount(p, kind));
             }));
  }
  c.Method("CUSTOMPROPBYLABEL", "CUSTOMPROP", "s", On<P>([](P& p, Args a, CBValue& r) {
             StoreRow(r, p, RowKind::kCustomProp, ScriptShape(p).CustomPropByLabel(ArgText(a, 0)));
           }));
  c.Method("GEOMETRY", "GEOMETRY", "L", On<P>([](P& p, Args a, CBValue& r) {
             StoreObject(r, ScriptShapeMembers(p).Geometry(ArgLong(a, 0)));
           }));
}

}  // namespace mv::objmodel
