// The drawing, free-form, removal, finding and reordering members that PAGE
// and SHAPE (for a group) share: each works on the host's container.
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/undo_manager.h"
#include "model/document/document_drawing.h"
#include "model/geometry/mv_shape.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_master_object.h"
#include "model/shapes/guide.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_obj_container.h"
#include "model/document/mv_page.h"
#include "script/objmodel/objmodel_container.h"
#include "script/objmodel/script_object_model.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv::objmodel {
namespace {

// The drawing of a container with a free-form shape under construction:
// kept between calls until ENDSHAPE. The document and container are
// compared (never read) before an entry is used again, so an entry of a
// container that went away is dropped rather than followed.
struct Construction {
  CMVDocument* document;
  std::unique_ptr<DocumentDrawing> drawing;
};

std::map<const CMVMasterGroup*, Construction>& Constructions() {
  static std::map<const CMVMasterGroup*, Construction> map;
  return map;
}

struct Target {
  CMVMasterGroup* container = nullptr;
  CMVDocument* document = nullptr;
  explicit operator bool() const { return container != nullptr && document != nullptr; }
};

// The container's drawing: the kept one while a shape is under
// construction, else a fresh one in `scratch`.
DocumentDrawing& DrawingOf(const Target& t, std::unique_ptr<DocumentDrawing>& scratch) {
  auto& map = Constructions();
  auto it = map.find(t.container);
  if (it != map.end()) {
    CMVShape* shape = it->second.drawing->GetShapeUnderConstruction();
    if (it->second.document == t.document && shape != nullptr &&
        t.container->Contains(shape))
      return *it->second.drawing;
    map.erase(it);
  }
  scratch = std::make_unique<DocumentDrawing>(*t.container, *t.document);
  return *scratch;
}

MVDPoint Point(Args a, std::size_t i) { return MVDPoint{ArgDouble(a, i), ArgDouble(a, i + 1)}; }

// The members that put one new object into the container.
bool IsDrawing(std::string_view name) {
  static const std::string_view kNames[] = {"DRAWLINE", "DRAWRECT",  "DRAWOVAL",  "DRAWSECTOR",   "DRAWCONNECTOR",
                                            "DRAWSMARTCONNECTOR", "DRAWGROUP", "DRAWSTAMP", "DROPSTAMP", "INSERTPICTURE"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The container drawing adds without undo: the new object's addition joins
// the document's recording group here, so that undo takes the drawing back.
void RecordAddition(const Target& t, int before, CMVPaint* made) {
  CMVUndoManager* undo = RecordingUndo(t.document);
  if (made == nullptr || undo == nullptr || t.container->GetPaintCount() <= before || t.container->IndexOf(made) < 0) return;
  if (!undo->LastIsAddOf(static_cast<const CMVPlaceObject*>(made))) return;  // recorded already
  undo->Add(std::make_unique<CMVCommand>(CMVPaintObjContainer::kCmdObjectAdded, static_cast<CMVPlaceObject*>(made),
                                         std::make_unique<AddedObjectRecord>(t.container)));
}

// A stamped copy runs its own script (a master's script sets it up), as far
// as the copy's document lets scripts run. The copy of the object's cells
// leaves the script behind: it comes from the master here.
CMVPaint* RunStampScript(CMVPaint* copy, CMVPaint* source) {
  if (copy == nullptr) return nullptr;
  CMVDocument* document = DocumentOf(*copy);
  if (document == nullptr || !document->MayRunScripts()) return copy;
  if (!copy->HasCode() && source != nullptr && source->HasCode()) copy->SetScriptSource(source->GetScriptSource());
  (void)RunObjectScript(GetScriptApplication(), *copy);
  return copy;
}

// What DRAWSTAMPSELECTION and DROPSTAMPSELECTION copy, as the stamp tool
// does: the master selected in the active library window, else the
// selection of the document's drawing view (the active one first).
struct StampSource {
  CMVMasterObject* master = nullptr;
  std::vector<CMVPaint*> selection;
  bool hasView = false;
};

StampSource StampSourceOf(CMVDocument& document) {
  StampSource source;
  ScriptApplication* app = GetScriptApplication();
  if (app == nullptr) return source;
  source.master = app->SelectedMaster();
  if (source.master != nullptr && source.master->GetShape() != nullptr) return source;
  source.master = nullptr;
  for (CMVWindow* window : app->DocumentViews(document)) {
    auto* view = dynamic_cast<CMVView*>(window);
    if (view == nullptr) continue;
    source.hasView = true;
    for (const SelectionEntry& entry : view->GetSelection())
      if (auto* paint = dynamic_cast<CMVPaint*>(entry.shape)) source.selection.push_back(paint);
    break;
  }
  return source;
}

// A stamp of the stamp source, drawn into the rectangle of the corners or
// dropped at `corner1`; undoable on a page, not recorded inside a group.
CMVPaint* StampOfSelection(DocumentDrawing& d, const Target& t, MVDPoint corner1, MVDPoint corner2, bool draw) {
  const bool undoable = dynamic_cast<CMVPage*>(t.container) != nullptr;
  StampSource source = StampSourceOf(*t.document);
  if (source.master != nullptr) {
    CMVPaint* shape = source.master->GetShape();
    const int before = t.container->GetPaintCount();
    CMVPaint* copy = draw ? d.DrawStamp(shape, corner1, corner2, true) : d.DropStamp(shape, corner1, true);
    if (undoable) RecordAddition(t, before, copy);
    return RunStampScript(copy, shape);
  }
  const std::vector<CMVPaint*>* selection = source.hasView ? &source.selection : nullptr;
  CMVPaint* copy = draw ? d.DrawStampSelection(selection, corner1, corner2, undoable)
                        : d.DropStampSelection(selection, corner1, undoable);
  return RunStampScript(copy, nullptr);
}

}  // namespace

void RegisterContainerMembers(ClassBuilder& c, ContainerOf containerOf, OwnDrawing ownDrawing) {
  auto target = [containerOf](void* self) {
    Target t;
    t.container = containerOf(self);
    if (t.container != nullptr) {
      CMVSIOwner* document = t.container->GetDocument();
      t.document = document ? document->AsDocument() : nullptr;
    }
    return t;
  };
  // A member on the container's drawing; `none` is stored when the host is
  // no container of a document.
  auto member = [&c, target, ownDrawing](const char* name, const char* result, const char* params, auto body) {
    c.Method(name, result, params, [target, body, ownDrawing, name](void* self, Args a, CBValue& r) {
      const Target t = target(self);
      if (!t) {
        if (ownDrawing != nullptr && ownDrawing(self, name, a, r)) return;
        if (r.GetStaticType() == kTypeObject) StoreObject(r, nullptr);
        return;
      }
      std::unique_ptr<DocumentDrawing> scratch;
      CMVEditTransaction transaction(t.document, true);
      const int before = t.container->GetPaintCount();
      body(DrawingOf(t, scratch), t, a, r);
      if (IsDrawing(name)) {
        const CBValue& value = r.Deref();
        RecordAddition(t, before, value.GetType() == kTypeObject ? static_cast<CMVPaint*>(value.ObjectPtr()) : nullptr);
      }
    });
  };
  using D = DocumentDrawing;
  member("SERVOBJSNUM", "L", "", [](D& d, const Target&, Args, CBValue& r) { r.StoreLong(d.ServiceObjectsNum()); });
  member("SHAPESNUM", "L", "", [](D& d, const Target&, Args, CBValue& r) { r.StoreLong(d.ShapesNum()); });
  member("DRAWGUIDE", "SERVOBJ", "D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    CMVGuide* guide = d.DrawGuide(ArgDouble(a, 0), ArgDouble(a, 1), ArgDouble(a, 2));
    StoreObject(r, guide ? guide->AsServiceObj() : nullptr);
  });
  member("DRAWLINE", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.DrawLine(Point(a, 0), Point(a, 2))); });
  member("DRAWRECT", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.DrawRect(Point(a, 0), Point(a, 2))); });
  member("DRAWOVAL", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.DrawOval(Point(a, 0), Point(a, 2))); });
  member("DRAWSECTOR", "SHAPE", "D,D,D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.DrawSector(Point(a, 0), Point(a, 2), Point(a, 4)));
  });
  member("DRAWCONNECTOR", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.DrawConnector(Point(a, 0), Point(a, 2)));
  });
  member("DRAWSMARTCONNECTOR", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.DrawSmartConnector(Point(a, 0), Point(a, 2)));
  });
  member("DRAWGROUP", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.DrawGroup(Point(a, 0), Point(a, 2))); });
  // Stamps of a master's shape (from any library).
  member("DRAWSTAMP", "SHAPE", "o,D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    CMVMasterObject* master = ArgAs<CMVMasterObject>(a, 0, "MASTER");
    StoreObject(r, master ? RunStampScript(d.DrawStamp(master->GetShape(), Point(a, 1), Point(a, 3), true), master->GetShape()) : nullptr);
  });
  member("DROPSTAMP", "SHAPE", "o,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    CMVMasterObject* master = ArgAs<CMVMasterObject>(a, 0, "MASTER");
    StoreObject(r, master ? RunStampScript(d.DropStamp(master->GetShape(), Point(a, 1), true), master->GetShape()) : nullptr);
  });
  member("DRAWSTAMPSELECTION", "SHAPE", "D,D,D,D", [](D& d, const Target& t, Args a, CBValue& r) {
    StoreObject(r, StampOfSelection(d, t, Point(a, 0), Point(a, 2), true));
  });
  member("DROPSTAMPSELECTION", "SHAPE", "D,D", [](D& d, const Target& t, Args a, CBValue& r) {
    StoreObject(r, StampOfSelection(d, t, Point(a, 0), Point(a, 0), false));
  });
  member("INSERTPICTURE", "SHAPE", "s,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    RequireExternalFiles();
    StoreObject(r, d.InsertPicture(Point(a, 1), ArgText(a, 0), true));
  });
  member("CONVERTTOGROUP", "SHAPE", "L", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.ConvertToGroup(ArgLong(a, 0))); });
  member("CONVERTTOVFPICTURE", "SHAPE", "L", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.ConvertToVectorPicture(ArgLong(a, 0)));
  });

  // Free-form shapes: BEGINSHAPE keeps the drawing for the path calls.
  member("BEGINSHAPE", "SHAPE", "", [](D&, const Target& t, Args, CBValue& r) {
    auto drawing = std::make_unique<DocumentDrawing>(*t.container, *t.document);
    CMVShape* shape = drawing->BeginShape(true);
    if (shape != nullptr) Constructions()[t.container] = Construction{t.document, std::move(drawing)};
    StoreObject(r, shape);
  });
  member("MOVETO", "SHAPE", "D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.MoveTo(Point(a, 0))); });
  member("LINETO", "SHAPE", "D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.LineTo(Point(a, 0))); });
  member("ARCTO", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.ArcTo(Point(a, 0), Point(a, 2))); });
  member("SPLINESTART", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.SplineStart(Point(a, 0), Point(a, 2)));
  });
  member("SPLINETO", "SHAPE", "D,D,D,D", [](D& d, const Target&, Args a, CBValue& r) { StoreObject(r, d.SplineTo(Point(a, 0), Point(a, 2))); });
  member("ENDSHAPE", "SHAPE", "", [](D& d, const Target& t, Args, CBValue& r) {
    StoreObject(r, d.EndShape());
    Constructions().erase(t.container);
  });

  member("REMOVESERVOBJ", "L", "L", [](D& d, const Target&, Args a, CBValue& r) { r.StoreLong(d.RemoveServiceObject(ArgLong(a, 0))); });
  member("REMOVESERVOBJBYID", "L", "L", [](D& d, const Target&, Args a, CBValue& r) {
    r.StoreLong(d.RemoveServiceObjectById(ArgLong(a, 0)));
  });
  member("REMOVEALLSERVOBJS", "N", "", [](D& d, const Target&, Args, CBValue&) { d.RemoveAllServiceObjects(); });
  member("REMOVESHAPE", "L", "L", [](D& d, const Target&, Args a, CBValue& r) { r.StoreLong(d.RemoveShape(ArgLong(a, 0), true)); });
  member("REMOVESHAPEBYID", "L", "L", [](D& d, const Target&, Args a, CBValue& r) { r.StoreLong(d.RemoveShapeById(ArgLong(a, 0), true)); });
  member("REMOVEALLSHAPES", "N", "", [](D& d, const Target&, Args, CBValue&) { d.RemoveAllShapes(true); });

  member("SERVOBJ", "SERVOBJ", "L", [](D&, const Target& t, Args a, CBValue& r) {
    const std::int32_t i = ArgLong(a, 0);
    CMVCommonObj* object = i >= 1 && i <= t.container->GetServiceCount() ? t.container->GetServiceAt(i - 1) : nullptr;
    StoreObject(r, object ? object->AsServiceObj() : nullptr);
  });
  member("SERVOBJBYID", "SERVOBJ", "L", [](D&, const Target& t, Args a, CBValue& r) {
    CMVCommonObj* object = t.container->FindServiceObjById(ArgLong(a, 0));
    StoreObject(r, object ? object->AsServiceObj() : nullptr);
  });
  member("SHAPE", "SHAPE", "L", [](D&, const Target& t, Args a, CBValue& r) {
    const std::int32_t i = ArgLong(a, 0);
    StoreObject(r, i >= 1 && i <= t.container->GetPaintCount() ? t.container->GetPaintAt(i - 1) : nullptr);
  });
  member("SHAPEBYID", "SHAPE", "L", [](D&, const Target& t, Args a, CBValue& r) {
    StoreObject(r, t.container->FindPaintById(ArgLong(a, 0)));
  });
  member("SHAPEBYSUBID", "SHAPE", "L", [](D& d, const Target&, Args a, CBValue& r) {
    StoreObject(r, d.GetShapeBySubId(static_cast<std::uint32_t>(ArgLong(a, 0))));
  });
  member("REORDERSERVOBJ", "B", "L,L", [](D& d, const Target&, Args a, CBValue& r) {
    // Guide positions count from 0 here, unlike shape positions.
    r.StoreBoolean(d.ReorderServiceObject(ArgLong(a, 0), ArgLong(a, 1)));
  });
  member("REORDERSHAPE", "B", "L,L", [](D& d, const Target&, Args a, CBValue& r) {
    r.StoreBoolean(d.ReorderShape(ArgLong(a, 0) - 1, ArgLong(a, 1) - 1));
  });
  member("REORDERSERVOBJBYID", "B", "L,L", [](D& d, const Target&, Args a, CBValue& r) {
    r.StoreBoolean(d.ReorderServiceObjectById(ArgLong(a, 0), ArgLong(a, 1)));
  });
  member("REORDERSHAPEBYID", "B", "L,L", [](D& d, const Target&, Args a, CBValue& r) {
    r.StoreBoolean(d.ReorderShapeById(ArgLong(a, 0), ArgLong(a, 1)));
  });
}

}  // namespace mv::objmodel
