// PAGE, SERVOBJ (guides), LAYER and HYPERLINK.
#include "core/hyperlink_book.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "script/objmodel/objmodel_container.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/objmodel_numbered.h"
#include "script/objmodel/script_object_model.h"

namespace mv::objmodel {
namespace {

void RegisterPageClass() {
  using P = CMVPage;
  ClassBuilder c("PAGE");
  c.Watched<P>();
  c.Property("NAME", "s", On<P>([](P& p, Args, CBValue& r) { r.StoreText(p.GetName()); }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVDocument* d = p.GetOwnerDocument();
               if (d == nullptr) return p.SetName(ArgText(a, 0));
               CMVEditTransaction transaction(d, true);
               d->RenamePage(d->GetPageIndex(&p), ArgText(a, 0), d->GetRecordingUndo());
             }));
  c.Property("ID", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.GetId()); }));
  c.Property("ISBACKGROUND", "B", On<P>([](P& p, Args, CBValue& r) { r.StoreBoolean(p.IsBackgroundPage()); }),
             On<P>([](P& p, Args a, CBValue&) {
               CMVDocument* d = p.GetOwnerDocument();
               if (d == nullptr) return p.SetBackgroundPage(ArgBool(a, 0));
               CMVEditTransaction transaction(d, true);
               d->SetPageIsBackground(d->GetPageIndex(&p), ArgBool(a, 0), d->GetRecordingUndo());
             }));
  c.Property("BACKPAGEID", "L", On<P>([](P& p, Args, CBValue& r) { r.StoreLong(p.GetBackgroundPageId()); }),
             On<P>([](P& p, Args a, CBValue&) {
               // Only a page of the same document other than this one.
               const std::int32_t id = ArgLong(a, 0);
               CMVDocument* d = p.GetOwnerDocument();
               if (id != 0 && (d == nullptr || d->FindPageById(id) == nullptr || id == p.GetId())) return;
               if (d == nullptr) return p.SetBackgroundPageId(id);
               CMVEditTransaction transaction(d, true);
               d->SetBackgroundPage(d->GetPageIndex(&p), id, d->GetRecordingUndo());
             }));
  c.Property("DOCUMENT", "DOCUMENT", On<P>([](P& p, Args, CBValue& r) { StoreObject(r, p.GetOwnerDocument()); }));
  RegisterContainerMembers(c, [](void* host) { return static_cast<CMVMasterGroup*>(static_cast<P*>(host)); });
}

// The guide's own cell of a property number; null for numbers it has no cell for.
CMVProperty* ServiceCell(CMVServiceObj& s, std::int32_t number) {
  return number > 0 && number < kNumberLimit ? s.GetCell(number, 0, 0) : nullptr;
}

// One undoable step each; locked pin or angle cells stay.
void MoveServiceTo(CMVServiceObj& s, double x, double y) {
  if (x == s.GetPinX() && y == s.GetPinY()) return;
  CMVDocument* d = DocumentOf(s);
  CMVEditTransaction transaction(d, true);
  s.MoveTo(x, y, RecordingUndo(d));
}

void RotateServiceTo(CMVServiceObj& s, double angle) {
  const double delta = angle - s.GetAngle();
  if (delta == 0) return;
  CMVDocument* d = DocumentOf(s);
  CMVEditTransaction transaction(d, true);
  if (s.BeginRotate(RecordingUndo(d))) {
    (void)s.RotateBy(delta);
    s.AfterChange(&s.AngleCell());
  }
}

void RegisterServiceClass() {
  using S = CMVServiceObj;
  ClassBuilder c("SERVOBJ");
  c.Watched<S>();
  c.Property("ID", "L", On<S>([](S& s, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(s.GetId())); }));
  c.Property("SUBID", "L", On<S>([](S& s, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(s.GetSubIdValue())); }));
  c.Property("OBJTYPE", "L", On<S>([](S& s, Args, CBValue& r) {
               r.StoreLong(s.AsGuide() != nullptr ? CMVCommonObj::kKindGuide : 0);
             }));
  c.Property("LAYER", "L", On<S>([](S& s, Args, CBValue& r) { r.StoreLong(s.GetLayer()); }),
             On<S>([](S& s, Args a, CBValue&) {
               CMVDocument* d = DocumentOf(s);
               CMVEditTransaction transaction(d, true);
               s.SetLayer(RecordingUndo(d), ArgLong(a, 0));
             }));
  c.Property("NAME", "s", On<S>([](S& s, Args, CBValue& r) { r.StoreText(s.NameCell().GetText()); }),
             On<S>([](S& s, Args a, CBValue&) {
               CMVDocument* d = DocumentOf(s);
               CMVEditTransaction transaction(d, true);
               s.SetName(RecordingUndo(d), ArgText(a, 0));
             }));
  c.Property("DESC", "s", On<S>([](S& s, Args, CBValue& r) { r.StoreText(s.DescriptionCell().GetText()); }),
             On<S>([](S& s, Args a, CBValue&) {
               CMVDocument* d = DocumentOf(s);
               CMVEditTransaction transaction(d, true);
               s.SetDescription(RecordingUndo(d), ArgText(a, 0));
             }));
  c.Property("ANGLE", "D", On<S>([](S& s, Args, CBValue& r) { r.StoreDouble(s.AngleCell().GetDouble()); }),
             On<S>([](S& s, Args a, CBValue&) { RotateServiceTo(s, ArgDouble(a, 0)); }));
  c.Property("GPINX", "D", On<S>([](S& s, Args, CBValue& r) { r.StoreDouble(s.PinXCell().GetDouble()); }),
             On<S>([](S& s, Args a, CBValue&) { MoveServiceTo(s, ArgDouble(a, 0), s.GetPinY()); }));
  c.Property("GPINY", "D", On<S>([](S& s, Args, CBValue& r) { r.StoreDouble(s.PinYCell().GetDouble()); }),
             On<S>([](S& s, Args a, CBValue&) { MoveServiceTo(s, s.GetPinX(), ArgDouble(a, 0)); }));
  c.Property("DOCUMENT", "DOCUMENT", On<S>([](S& s, Args, CBValue& r) { StoreObject(r, DocumentOf(s)); }));
  c.Property("PAGE", "PAGE", On<S>([](S& s, Args, CBValue& r) {
               CMVSIOwner* page = s.GetPage();
               StoreObject(r, page ? page->AsPage() : nullptr);
             }));
  c.Property("PARENT", "SHAPE", On<S>([](S& s, Args, CBValue& r) {
               CMVPaintOwner* owner = s.GetOwner();
               StoreObject(r, owner ? owner->AsPaint() : nullptr);
             }));
  // The other guide's place and angle, as values: its formulas name its own
  // cells and stay with it.
  c.Method("EQUAL", "N", "o", On<S>([](S& s, Args a, CBValue&) {
             S* other = ArgAs<S>(a, 0, "SERVOBJ");
             if (other == nullptr || other == &s) return;
             // Place and angle are one step.
             CMVEditTransaction transaction(DocumentOf(s), true);
             MoveServiceTo(s, other->GetPinX(), other->GetPinY());
             RotateServiceTo(s, other->GetAngle());
           }));
  RegisterNumberedMembers(c, [](void* host) -> CMVSIOwner& { return *static_cast<S*>(host); });
  // Unlike SHAPE's, the change notice is registered without its leading P.
  c.Method("RECALCPROPERTY", "N", "L", On<S>([](S& s, Args a, CBValue&) {
             CMVEditTransaction transaction(DocumentOf(s), true);
             if (CMVProperty* cell = ServiceCell(s, ArgLong(a, 0))) {
               cell->Evaluate();
               s.AfterChange(cell);
             }
           }));
  c.Method("ROPERTYCHANGED", "N", "L", On<S>([](S& s, Args a, CBValue&) {
             CMVEditTransaction transaction(DocumentOf(s), true);
             if (CMVProperty* cell = ServiceCell(s, ArgLong(a, 0))) s.AfterChange(cell);
           }));
}

// The document that holds the layer, among the application's documents.
CMVDocument* DocumentOfLayer(const CMVLayer& layer) {
  ScriptApplication* app = GetScriptApplication();
  for (int i = 0; app != nullptr && i < app->DocumentCount(); ++i) {
    CMVDocument* d = app->DocumentAt(i);
    if (d->GetLayerAt(d->GetLayerIndex(layer.GetId())) == &layer) return d;
  }
  return nullptr;
}

void RegisterLayerClass() {
  using L = CMVLayer;
  ClassBuilder c("LAYER");
  c.Watched<L>();
  c.Property("ID", "L", On<L>([](L& l, Args, CBValue& r) { r.StoreLong(l.GetId()); }));
  // Layer changes made by scripts are not recorded for undo.
  c.Property("NAME", "s", On<L>([](L& l, Args, CBValue& r) { r.StoreText(l.GetName()); }),
             On<L>([](L& l, Args a, CBValue&) {
               l.SetName(ArgText(a, 0));
               if (CMVDocument* d = DocumentOfLayer(l)) d->OnLayersChanged();
             }));
  // Hiding or locking the active layer is refused.
  auto flag = [&c](const char* name, std::uint8_t bit, bool refusedOnActive) {
    c.Property(name, "B", On<L>([bit](L& l, Args, CBValue& r) { r.StoreBoolean((l.GetFlags() & bit) != 0); }),
               On<L>([bit, refusedOnActive](L& l, Args a, CBValue&) {
                 CMVDocument* d = DocumentOfLayer(l);
                 if (refusedOnActive && d != nullptr && d->GetActiveLayer() == l.GetId()) return;
                 const bool on = ArgBool(a, 0);
                 l.SetFlags(static_cast<std::uint8_t>(on ? l.GetFlags() | bit : l.GetFlags() & ~bit));
                 if (d == nullptr) return;
                 d->RefreshViews();
                 d->OnLayersChanged();
               }));
  };
  flag("VISIBLE", CMVLayer::kVisible, true);
  flag("LOCKED", CMVLayer::kLocked, true);
  flag("COLORED", CMVLayer::kColored, false);
  flag("PRINTABLE", CMVLayer::kPrintable, false);
  // The colour word itself, so that COLOR members change the layer's colour.
  c.Property("COLOR", "COLOR", On<L>([](L& l, Args, CBValue& r) {
               StoreObject(r, const_cast<MV_COLOR*>(&l.GetColor()), l.LifetimeToken());
             }));
}

void RegisterHyperlinkClass() {
  using H = CMVHyperLink;
  ClassBuilder c("HYPERLINK");
  c.Property("ID", "L", On<H>([](H& h, Args, CBValue& r) { r.StoreLong(h.GetId()); }));
  c.Property("LINKTYPE", "I", On<H>([](H& h, Args, CBValue& r) { StoreInteger(r, h.GetKind()); }));
  c.Property("ADDRESS", "s", On<H>([](H& h, Args, CBValue& r) {
               const std::u16string* text = h.GetKind() == H::kFile || h.GetKind() == H::kUrl ? h.GetTargetString() : nullptr;
               r.StoreText(text ? *text : u"");
             }));
  c.Property("LOCALPATH", "B", On<H>([](H& h, Args, CBValue& r) { r.StoreBoolean(h.IsLocalFile()); }));
  c.Property("PAGEID", "L", On<H>([](H& h, Args, CBValue& r) { r.StoreLong(h.GetTargetPageId()); }));
  c.Property("SHAPEID", "L", On<H>([](H& h, Args, CBValue& r) { r.StoreLong(h.GetTargetObjectId()); }));
}

}  // namespace

void RegisterPageClasses() {
  RegisterPageClass();
  RegisterServiceClass();
  RegisterLayerClass();
  RegisterHyperlinkClass();
}

}  // namespace mv::objmodel
