// DOCUMENT: a document model, its file names and texts, drawing settings,
// pages, layers, hyperlinks and views.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>

#include "core/hyperlink_book.h"
#include "core/util/units.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "script/basic_program.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/script_object_model.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv {

CMVPage* ScriptApplication::AddPage(CMVDocument& document) {
  auto page = std::make_unique<CMVPage>(document.NewPageId(), &document);
  return &document.InsertPageUndoable(std::move(page), -1, document.GetRecordingUndo());
}

bool ScriptApplication::DeletePage(CMVDocument& document, int index) {
  return document.DeletePage(index, document.GetRecordingUndo());
}

namespace objmodel {
namespace {

using Doc = CMVDocument;

// The folder and file-name parts of a path; both separators count.
std::size_t NameStart(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// Views of the document as the application reports them.
std::vector<CMVWindow*> ViewsOf(Doc& d) {
  ScriptApplication* app = GetScriptApplication();
  return app ? app->DocumentViews(d) : std::vector<CMVWindow*>{};
}

// Where FIRSTVIEW and NEXTVIEW are, per open document. An entry goes with
// its document: a closed document's is dropped at the next enumeration, and
// one that another document's address finds belongs to no document any more.
struct ViewEnumeration {
  std::weak_ptr<const void> alive;  // the document's lifetime
  std::size_t next = 0;             // the view NEXTVIEW answers
};

std::size_t& ViewPosition(Doc& d) {
  static std::map<const Doc*, ViewEnumeration> positions;
  std::erase_if(positions, [](const auto& entry) { return entry.second.alive.expired(); });
  ViewEnumeration& position = positions[&d];
  if (position.alive.expired()) position = ViewEnumeration{d.LifetimeToken(), 0};
  return position.next;
}

// Rebuilds the run under way started and has not ended, per document. The
// run's end ends them: a script that fails, is stopped or forgets its
// ENDREBUILD must not leave a document whose views never update again.
struct OpenRebuild {
  std::weak_ptr<const void> alive;  // the document's lifetime
  Doc* document = nullptr;
  int count = 0;
};

std::vector<OpenRebuild>& OpenRebuilds() {
  static std::vector<OpenRebuild> open;
  return open;
}

void EndOpenRebuilds() {
  std::vector<OpenRebuild> open = std::move(OpenRebuilds());
  OpenRebuilds().clear();
  for (OpenRebuild& entry : open)
    for (; entry.count > 0 && !entry.alive.expired(); --entry.count) entry.document->EndRebuild();
}

void StartScriptRebuild(Doc& d) {
  d.StartRebuild();
  std::vector<OpenRebuild>& open = OpenRebuilds();
  std::erase_if(open, [](const OpenRebuild& entry) { return entry.alive.expired(); });
  for (OpenRebuild& entry : open)
    if (entry.document == &d) {
      ++entry.count;
      return;
    }
  // Outside a run (a host calling the member itself) the caller ends it.
  if (open.empty() && !CBProgram::AtRunEnd(EndOpenRebuilds)) return;
  open.push_back(OpenRebuild{d.LifetimeToken(), &d, 1});
}

void EndScriptRebuild(Doc& d) {
  for (OpenRebuild& entry : OpenRebuilds())
    if (entry.document == &d && entry.count > 0 && !entry.alive.expired()) {
      --entry.count;
      break;
    }
  d.EndRebuild();
}

CMVPage* PageByIndex(Doc& d, std::int32_t i) { return i >= 1 && i <= d.GetPageCount() ? d.GetPageAt(i - 1) : nullptr; }
CMVPage* PageById(Doc& d, std::int32_t id) { return id == 0 ? nullptr : d.FindPageById(id); }

void ShowPage(Doc& d, CMVPage* page) {
  ScriptApplication* app = GetScriptApplication();
  if (page != nullptr && app != nullptr) app->ShowPage(d, *page);
}

std::int32_t RemovePageAt(Doc& d, int index) {
  ScriptApplication* app = GetScriptApplication();
  if (index >= 0 && index < d.GetPageCount() && app != nullptr) {
    CMVEditTransaction transaction(&d, true);
    app->DeletePage(d, index);
  }
  return d.GetPageCount();
}

bool MovePage(Doc& d, int from, int to) {
  if (from < 0 || from >= d.GetPageCount() || to < 0 || to >= d.GetPageCount()) return false;
  CMVEditTransaction transaction(&d, true);
  return d.MovePage(from, to, d.GetRecordingUndo()) || from == to;
}

std::int32_t AddHyperlink(Doc& d, const CMVHyperLink& link) { return d.GetHyperlinkBook()->AddLink(link); }

void RegisterTexts(ClassBuilder& c) {
  struct InfoTextMember {
    const char* name;
    CMVMasterDoc::InfoText which;
  };
  static const InfoTextMember kTexts[] = {{"TITLE", CMVMasterDoc::kTitle},     {"AUTHOR", CMVMasterDoc::kAuthor},
                                          {"SUBJ", CMVMasterDoc::kSubject},    {"COMPANY", CMVMasterDoc::kCompany},
                                          {"DESC", CMVMasterDoc::kDescription}};
  for (const InfoTextMember& t : kTexts) {
    const CMVMasterDoc::InfoText which = t.which;
    c.Property(t.name, "s", On<Doc>([which](Doc& d, Args, CBValue& r) { r.StoreText(d.GetInfoText(which)); }),
               On<Doc>([which](Doc& d, Args a, CBValue&) {
                 CMVEditTransaction transaction(&d, false);
                 if (d.SetInfoText(which, ArgText(a, 0))) d.SetModified(true);
               }));
  }
}

void RegisterFileMembers(ClassBuilder& c) {
  c.Property("NAME", "s", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreText(d.GetFileNameText()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               std::u16string name = ArgText(a, 0);
               name.erase(0, name.find_first_not_of(u'\\') == std::u16string::npos ? name.size()
                                                                                    : name.find_first_not_of(u'\\'));
               if (name.empty()) return;
               const std::u16string path = d.GetFullPathText();
               d.SetPathName(path.substr(0, NameStart(path)) + name);
             }));
  c.Property("FULLNAME", "s", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreText(d.GetFullPathText()); }));
  c.Property("PATH", "s", On<Doc>([](Doc& d, Args, CBValue& r) {
               const std::u16string path = d.GetFullPathText();
               r.StoreText(path.substr(0, NameStart(path)));
             }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               std::u16string folder = ArgText(a, 0);
               while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
               if (folder.empty()) return;
               const std::u16string path = d.GetFullPathText();
               d.SetPathName(folder + u"/" + path.substr(NameStart(path)));
             }));
  RegisterTexts(c);

  // Saving writes a file the script names: refused while scripts may not
  // reach files.
  auto save = [](Doc& d, std::u16string path, std::int32_t flags, std::int32_t version) {
    RequireExternalFiles();
    ScriptApplication* app = GetScriptApplication();
    if (path.empty()) path = d.GetFullPathText();
    if (path.empty() || app == nullptr) return false;
    return app->SaveDocument(d, path, flags, version);
  };
  c.Method("SAVE", "B", "L", On<Doc>([save](Doc& d, Args a, CBValue& r) { r.StoreBoolean(save(d, u"", ArgLong(a, 0), 200)); }));
  c.Method("SAVEAS", "B", "s,L,L=200,B", On<Doc>([save](Doc& d, Args a, CBValue& r) {
             r.StoreBoolean(save(d, ArgText(a, 0), ArgLong(a, 1), ArgLong(a, 2)));
           }));
  // EXPORT(path, extension id, ask, show options): a file the script names.
  c.Method("EXPORT", "B", "s,L,B,B", On<Doc>([](Doc& d, Args a, CBValue& r) {
             RequireExternalFiles();
             ScriptApplication* app = GetScriptApplication();
             const std::u16string path = ArgText(a, 0);
             const bool ask = ArgBool(a, 2);
             r.StoreBoolean(app != nullptr && (ask || !path.empty()) &&
                            app->ExportDocument(d, path, ArgLong(a, 1), ask, ArgBool(a, 3)));
           }));
}

void RegisterSettings(ClassBuilder& c) {
  c.Property("SNAPSENSITIVITY", "I", On<Doc>([](Doc& d, Args, CBValue& r) { StoreInteger(r, d.GetSnapSensitivity()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const auto value = static_cast<std::int16_t>(ArgLong(a, 0));
               if (value < 0 || value == d.GetSnapSensitivity()) return;
               CMVEditTransaction transaction(&d, true);
               d.SetSnapSensitivity(value);
             }));
  c.Property("SHADOWOFFSETX", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetShadowOffset().x); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const double x = ArgDouble(a, 0);
               if (!std::isfinite(x)) return;
               CMVEditTransaction transaction(&d, true);
               if (d.SetShadowOffset(MVDPoint{x, d.GetShadowOffset().y}, d.GetRecordingUndo())) d.RefreshViews();
             }));
  c.Property("SHADOWOFFSETY", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetShadowOffset().y); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const double y = ArgDouble(a, 0);
               if (!std::isfinite(y)) return;
               CMVEditTransaction transaction(&d, true);
               if (d.SetShadowOffset(MVDPoint{d.GetShadowOffset().x, y}, d.GetRecordingUndo())) d.RefreshViews();
             }));
  c.Property("UNITINDEX", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetMeasurementUnit()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const std::int32_t unit = ArgLong(a, 0);
               if (unit < 0 || unit > 10) return;
               CMVEditTransaction transaction(&d, true);
               if (d.SetMeasureUnit(unit, d.GetRecordingUndo())) d.RefreshViews();
             }));
  c.Property("LINEJUMPORIENT", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetLineJumpDirection()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const std::int32_t value = ArgLong(a, 0);
               if (value < 0 || value > 2) return;
               CMVEditTransaction transaction(&d, true);
               d.SetLineJumpDirection(value, d.GetRecordingUndo());
             }));
  c.Property("LINEJUMPTYPE", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetLineJumpStyle()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const std::int32_t value = ArgLong(a, 0);
               if (value < 1 || value > 5) return;
               CMVEditTransaction transaction(&d, true);
               d.SetLineJumpStyle(value, d.GetRecordingUndo());
             }));
  c.Property("LINEJUMPSIZE", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetLineJumpSize()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               CMVEditTransaction transaction(&d, true);
               d.SetLineJumpSize(std::max(0.0, ArgDouble(a, 0)));
             }));
  c.Property("ACTIVELAYER", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetActiveLayer()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               CMVEditTransaction transaction(&d, true);
               if (d.SetActiveLayer(d.GetRecordingUndo(), ArgLong(a, 0))) d.OnLayersChanged();
             }));
  c.Property("DEFSTYLE", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetCurrentStyleIndex()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               CMVEditTransaction transaction(&d, false);
               (void)d.SetCurrentStyle(ArgLong(a, 0), d.GetRecordingUndo());
             }));
}

// A length in document units as a measure text of the document's unit,
// with enough digits that reading it back gives the same length.
std::u16string MeasureText(const Doc& d, double length) {
  const int unit = d.GetMeasurementUnit();
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.12g", DocToUnits(length, unit));
  std::u16string text(digits, digits + std::char_traits<char>::length(digits));
  if (const UnitInfo* info = GetUnitInfo(unit)) text += std::u16string(u" ") + info->abbreviation;
  return text;
}

void SetPageSize(Doc& d, double width, double height) {
  if (!(width > 0) || !(height > 0)) return;
  CMVEditTransaction transaction(&d, true);
  if (d.SetCustomPageSize(MeasureText(d, width), MeasureText(d, height), d.GetRecordingUndo())) d.RefreshViews();
}

void RegisterDrawingSettings(ClassBuilder& c) {
  c.Property("SCALE", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetDrawingScale()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const double scale = ArgDouble(a, 0);
               if (!(scale > 0) || scale == d.GetDrawingScale()) return;
               // One unit of paper against the scaled distance, or the other way round.
               const std::u16string one = MeasureText(d, UnitsToDoc(1.0, d.GetMeasurementUnit()));
               const double scaled = UnitsToDoc(scale >= 1 ? scale : 1 / scale, d.GetMeasurementUnit());
               CMVEditTransaction transaction(&d, true);
               if (scale >= 1) d.SetCustomScale(one, MeasureText(d, scaled), d.GetRecordingUndo());
               else d.SetCustomScale(MeasureText(d, scaled), one, d.GetRecordingUndo());
             }));
  c.Property("PAGESIZEX", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetPageWidth()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) { SetPageSize(d, ArgDouble(a, 0), d.GetPageHeight()); }));
  c.Property("PAGESIZEY", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetPageHeight()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) { SetPageSize(d, d.GetPageWidth(), ArgDouble(a, 0)); }));
  // Fewer than three legs cannot route around anything: 0 means no limit.
  c.Property("MAXNUMOFLEGS", "L", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetMaxNumOfLegs()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const std::int32_t legs = ArgLong(a, 0);
               CMVEditTransaction transaction(&d, true);
               d.SetMaxNumOfLegs(legs <= 2 ? 0 : legs, d.GetRecordingUndo());
             }));
  c.Property("MINDISTTOSHAPES", "D", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreDouble(d.GetMinDistToShapes()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               CMVEditTransaction transaction(&d, true);
               d.SetMinDistToShapes(std::max(0.0, ArgDouble(a, 0)), d.GetRecordingUndo());
             }));
  c.Property("FLOWAROUNDOBJECTS", "B", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreBoolean(d.GetRouteAroundDefault()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const bool on = ArgLong(a, 0) != 0;
               if (on == d.GetRouteAroundDefault()) return;
               CMVEditTransaction transaction(&d, true);
               d.SetRouteAroundDefault(on, d.GetRecordingUndo());
             }));
  CBValue asLong;
  asLong.type = kTypeLong;
  c.Item().FindProperty("FLOWAROUNDOBJECTS")->setter->SetParam(0, asLong);
}

// Splines: the creation smoothness of the drawn shapes selected in the
// document's active view; a document itself holds no spline.
std::vector<CMVShape*> SelectedShapes(Doc& d) {
  std::vector<CMVShape*> shapes;
  const std::vector<CMVWindow*> views = ViewsOf(d);
  auto* view = views.empty() ? nullptr : dynamic_cast<CMVView*>(views.front());
  if (view == nullptr) return shapes;
  for (const SelectionEntry& entry : view->GetSelection()) {
    if (CMVShape* shape = entry.shape ? entry.shape->AsShape() : nullptr) shapes.push_back(shape);
  }
  return shapes;
}

void RegisterRoutingSettings(ClassBuilder& c) {
  c.Property("PASSTHROUGHGROUPS", "B", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreBoolean(d.GetPassThroughGroups()); }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               CMVEditTransaction transaction(&d, true);
               d.SetPassThroughGroups(ArgBool(a, 0), d.GetRecordingUndo());
             }));
  c.Property("SPLINESMOOTH", "L", On<Doc>([](Doc& d, Args, CBValue& r) {
               const std::vector<CMVShape*> shapes = SelectedShapes(d);
               r.StoreLong(shapes.empty() ? CMVCreateSplineInfo::kDefaultParameter
                                          : shapes.front()->SplineInfo().GetParameter());
             }),
             On<Doc>([](Doc& d, Args a, CBValue&) {
               const std::vector<CMVShape*> shapes = SelectedShapes(d);
               if (shapes.empty()) return;
               const std::int32_t value = std::clamp(ArgLong(a, 0), 0, 100);
               CMVEditTransaction transaction(&d, true);
               for (CMVShape* shape : shapes) shape->SetSplineSmoothness(d.GetRecordingUndo(), value);
             }));
}

// Whether `object` holds `container` at any depth (or is it).
bool Holds(CMVPaint& object, CMVMasterGroup& container) {
  for (CMVPaintOwner* owner = &container; owner != nullptr;) {
    CMVPaint* paint = owner->AsPaint();
    if (paint == nullptr) return false;
    if (paint == &object) return true;
    owner = paint->GetOwner();
  }
  return false;
}

// Moves a shape of the document into a container of it with its pin at
// (x, y) of that container, onto layer `layer` unless -1.
void MoveShapeInto(Doc& d, CMVPaint* shape, CMVMasterGroup* container, CMVPlaceObject* frame, Args a) {
  if (shape == nullptr || container == nullptr || DocumentOf(*shape) != &d) return;
  if (container->GetDocument() != static_cast<CMVSIOwner*>(&d) || Holds(*shape, *container)) return;
  const double x = ArgDouble(a, 2), y = ArgDouble(a, 3);
  const std::int32_t layer = ArgLong(a, 4);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  CMVEditTransaction transaction(&d, true);
  CMVUndoManager* undo = d.GetRecordingUndo();
  if (shape->GetOwner() != static_cast<CMVPaintOwner*>(container) &&
      !d.MoveObjectToContainer(*shape, *container, -1, undo)) {
    return;
  }
  const MVDPoint at = frame ? frame->LocalToWorld(MVDPoint{x, y}) : MVDPoint{x, y};
  shape->MoveTo(at.x, at.y, undo);
  if (layer != -1) (void)shape->SetLayer(undo, layer);
}

void RegisterPages(ClassBuilder& c) {
  c.Method("MOVESHAPETOPAGE", "N", "o,o,D,D,L=-1", On<Doc>([](Doc& d, Args a, CBValue&) {
             MoveShapeInto(d, ArgAs<CMVPaint>(a, 0, "SHAPE"), ArgAs<CMVPage>(a, 1, "PAGE"), nullptr, a);
           }));
  c.Method("MOVESHAPETOGROUP", "N", "o,o,D,D,L=-1", On<Doc>([](Doc& d, Args a, CBValue&) {
             CMVPaint* group = ArgAs<CMVPaint>(a, 1, "SHAPE");
             MoveShapeInto(d, ArgAs<CMVPaint>(a, 0, "SHAPE"), group ? group->AsMasterGroup() : nullptr, group, a);
           }));
  c.Property("ACTIVEPAGE", "PAGE", On<Doc>([](Doc& d, Args, CBValue& r) {
               const std::vector<CMVWindow*> views = ViewsOf(d);
               StoreObject(r, views.empty() ? nullptr : views.front()->GetWindowPage());
             }));
  c.Method("ADDPAGE", "PAGE", "", On<Doc>([](Doc& d, Args, CBValue& r) {
             ScriptApplication* app = GetScriptApplication();
             CMVEditTransaction transaction(&d, true);
             StoreObject(r, app ? app->AddPage(d) : nullptr);
           }));
  c.Method("REMOVEPAGE", "L", "L", On<Doc>([](Doc& d, Args a, CBValue& r) { r.StoreLong(RemovePageAt(d, ArgLong(a, 0) - 1)); }));
  c.Method("REMOVEPAGEBYID", "L", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             CMVPage* page = PageById(d, ArgLong(a, 0));
             r.StoreLong(page ? RemovePageAt(d, d.GetPageIndex(page)) : d.GetPageCount());
           }));
  c.Method("PAGESNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetPageCount()); }));
  c.Method("PAGE", "PAGE", "L", On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, PageByIndex(d, ArgLong(a, 0))); }));
  c.Method("PAGEBYID", "PAGE", "L", On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, PageById(d, ArgLong(a, 0))); }));
  c.Method("REORDERPAGE", "B", "L,L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             r.StoreBoolean(MovePage(d, ArgLong(a, 0) - 1, ArgLong(a, 1) - 1));
           }));
  c.Method("REORDERPAGEBYID", "B", "L,L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             CMVPage* page = PageById(d, ArgLong(a, 0));
             CMVPage* other = PageById(d, ArgLong(a, 1));
             r.StoreBoolean(page && other && page != other && MovePage(d, d.GetPageIndex(page), d.GetPageIndex(other)));
           }));
  c.Method("SETACTIVEPAGE", "N", "L", On<Doc>([](Doc& d, Args a, CBValue&) { ShowPage(d, PageByIndex(d, ArgLong(a, 0))); }));
  c.Method("SETACTIVEPAGEBYID", "N", "L", On<Doc>([](Doc& d, Args a, CBValue&) { ShowPage(d, PageById(d, ArgLong(a, 0))); }));
  c.Method("FINDPAGE", "L", "o", On<Doc>([](Doc& d, Args a, CBValue& r) {
             r.StoreLong(d.GetPageIndex(ArgAs<CMVPage>(a, 0, "PAGE")) + 1);
           }));
}

void RegisterStylesAndLayers(ClassBuilder& c) {
  c.Method("STYLESNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetStyleCount()); }));
  c.Method("ADDSTYLE", "STYLE", "s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             std::u16string name = ArgText(a, 0);
             const CMVStyle* current = d.GetStyleAt(d.GetCurrentStyleIndex());
             if (name.empty()) {
               // The current style's name (or "Style") numbered from 1 until free.
               const std::u16string base = current ? current->GetName() : u"Style";
               for (int n = 1; name.empty() || d.FindStyle(name) != nullptr; ++n) {
                 const std::string digits = std::to_string(n);
                 name = base + std::u16string(digits.begin(), digits.end());
               }
             } else if (d.FindStyle(name) != nullptr) {
               return StoreObject(r, nullptr);
             }
             auto style = current ? std::make_unique<CMVStyle>(*current) : std::make_unique<CMVStyle>(&d);
             style->SetName(name);
             CMVEditTransaction transaction(&d, true);
             StoreObject(r, &d.AddStyle(std::move(style), d.GetRecordingUndo()));
           }));
  c.Method("REMOVESTYLE", "L", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const int index = ArgLong(a, 0) - 1;
             if (index >= 0 && index < d.GetStyleCount()) {
               CMVEditTransaction transaction(&d, true);
               d.DeleteStyle(index, d.GetRecordingUndo());
             }
             r.StoreLong(d.GetStyleCount());
           }));
  c.Method("REMOVESTYLEBYNAME", "L", "s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             if (CMVStyle* style = d.FindStyle(ArgText(a, 0))) {
               CMVEditTransaction transaction(&d, true);
               for (int i = 0; i < d.GetStyleCount(); ++i) {
                 if (d.GetStyleAt(i) == style) {
                   d.DeleteStyle(i, d.GetRecordingUndo());
                   break;
                 }
               }
             }
             r.StoreLong(d.GetStyleCount());
           }));
  c.Method("RENAMESTYLE", "B", "s,s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             CMVStyle* style = d.FindStyle(ArgText(a, 0));
             const std::u16string name = ArgText(a, 1);
             const bool ok = style != nullptr && !name.empty() && d.FindStyle(name) == nullptr;
             if (ok) {
               CMVEditTransaction transaction(&d, true);
               d.RenameStyle(*style, name);
             }
             r.StoreBoolean(ok);
           }));

  c.Method("LAYERSNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetLayerCount()); }));
  c.Method("LAYER", "LAYER", "L", On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, d.GetLayerAt(ArgLong(a, 0) - 1)); }));
  c.Method("LAYERBYID", "LAYER", "L", On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, d.FindLayer(ArgLong(a, 0))); }));
  c.Method("LAYERBYNAME", "LAYER", "s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::u16string name = ArgText(a, 0);
             for (int i = 0; i < d.GetLayerCount(); ++i) {
               if (d.GetLayerAt(i)->GetName() == name) return StoreObject(r, d.GetLayerAt(i));
             }
             StoreObject(r, nullptr);
           }));
  c.Method("ADDLAYER", "LAYER", "", On<Doc>([](Doc& d, Args, CBValue& r) {
             CMVEditTransaction transaction(&d, true);
             const std::int32_t id = d.AddLayer(d.GetRecordingUndo());
             d.OnLayersChanged();
             StoreObject(r, d.FindLayer(id));
           }));
  // A document keeps at least one layer.
  auto removeLayer = [](Doc& d, std::int32_t id) {
    if (d.GetLayerCount() >= 2 && d.FindLayer(id) != nullptr) {
      CMVEditTransaction transaction(&d, true);
      d.DeleteLayer(d.GetRecordingUndo(), id);
      d.OnLayersChanged();
    }
    return d.GetLayerCount();
  };
  c.Method("REMOVELAYER", "L", "L", On<Doc>([removeLayer](Doc& d, Args a, CBValue& r) {
             const CMVLayer* layer = d.GetLayerAt(ArgLong(a, 0) - 1);
             r.StoreLong(layer ? removeLayer(d, layer->GetId()) : d.GetLayerCount());
           }));
  c.Method("REMOVELAYERBYID", "L", "L",
           On<Doc>([removeLayer](Doc& d, Args a, CBValue& r) { r.StoreLong(removeLayer(d, ArgLong(a, 0))); }));
}

// The font table, counted from 1 like every list of the class.
void RegisterFonts(ClassBuilder& c) {
  c.Method("FONTSNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetIndexDecoder().GetFontCount()); }));
  c.Method("FONTNAME", "s", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::int32_t i = ArgLong(a, 0);
             const CIndexDecoder& fonts = d.GetIndexDecoder();
             r.StoreText(i >= 1 && i <= fonts.GetFontCount() ? fonts.GetFontFaceName(i - 1) : u"");
           }));
  c.Method("FINDFONTBYNAME", "L", "s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             r.StoreLong(d.GetIndexDecoder().FindFont(ArgText(a, 0)) + 1);
           }));
}

void RegisterHyperlinks(ClassBuilder& c) {
  c.Method("HYPERLINKSNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(d.GetHyperlinkBook()->GetLinkCount()); }));
  c.Method("ADDHYPERLINKTOURL", "L", "s", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::u16string url = ArgText(a, 0);
             if (url.empty()) return r.StoreLong(0);
             CMVHyperLink link;
             link.SetUrlTarget(url);
             r.StoreLong(AddHyperlink(d, link));
           }));
  c.Method("ADDHYPERLINKTOFILE", "L", "s,B", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::u16string path = ArgText(a, 0);
             if (path.empty()) return r.StoreLong(0);
             CMVHyperLink link;
             link.SetFileTarget(path, ArgBool(a, 1), -1, -1);
             r.StoreLong(AddHyperlink(d, link));
           }));
  c.Method("ADDHYPERLINKTOPAGESHAPE", "L", "L,L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             if (PageById(d, ArgLong(a, 0)) == nullptr) return r.StoreLong(0);
             CMVHyperLink link;
             link.SetPageTarget(ArgLong(a, 0), ArgLong(a, 1));
             r.StoreLong(AddHyperlink(d, link));
           }));
  c.Method("ADDHYPERLINKTODOCUMENT", "L", "s,B,L,L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::u16string path = ArgText(a, 0);
             if (path.empty()) return r.StoreLong(0);
             CMVHyperLink link;
             link.SetFileTarget(path, ArgBool(a, 1), ArgLong(a, 2), ArgLong(a, 3));
             r.StoreLong(AddHyperlink(d, link));
           }));
  c.Method("HYPERLINK", "HYPERLINK", "L", On<Doc>([](Doc& d, Args a, CBValue& r) {
             const std::int32_t i = ArgLong(a, 0);
             CMVHyperlinkBook& book = *d.GetHyperlinkBook();
             StoreObject(r, i >= 1 && i <= book.GetLinkCount() ? book.GetLinkAt(i - 1) : nullptr);
           }));
  c.Method("HYPERLINKBYID", "HYPERLINK", "L",
           On<Doc>([](Doc& d, Args a, CBValue& r) { StoreObject(r, d.GetHyperlinkBook()->FindLink(ArgLong(a, 0))); }));
}

// Whether an object of the container, at any depth, uses the hyperlink.
bool AnyUses(CMVMasterGroup& container, std::uint32_t id) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* paint = container.GetPaintAt(i);
    if (paint->UsesHyperlink(id)) return true;
    if (CMVMasterGroup* group = paint->AsMasterGroup(); group != nullptr && AnyUses(*group, id)) return true;
  }
  return false;
}

void RegisterViews(ClassBuilder& c) {
  c.Method("REMOVEUNUSEDHYPERLINKS", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) {
             CMVHyperlinkBook& book = *d.GetHyperlinkBook();
             for (std::int32_t i = 0; i < book.GetLinkCount(); ++i) {
               CMVHyperLink* link = book.GetLinkAt(i);
               const auto id = static_cast<std::uint32_t>(link->GetId());
               bool used = false;
               for (int p = 0; p < d.GetPageCount() && !used; ++p) used = AnyUses(*d.GetPageAt(p), id);
               link->SetUsage(used ? 1 : 0);
             }
             r.StoreLong(book.RemoveUnusedLinks());
           }));
  c.Property("ACTIVEVIEW", "WINDOW", On<Doc>([](Doc& d, Args, CBValue& r) {
               const std::vector<CMVWindow*> views = ViewsOf(d);
               StoreObject(r, views.empty() ? nullptr : views.front());
             }));
  c.Method("STARTREBUILD", "N", "", On<Doc>([](Doc& d, Args, CBValue&) { StartScriptRebuild(d); }));
  c.Method("ENDREBUILD", "N", "", On<Doc>([](Doc& d, Args, CBValue&) { EndScriptRebuild(d); }));
  c.Method("UPDATEALLVIEWS", "N", "", On<Doc>([](Doc& d, Args, CBValue&) { d.RefreshViews(); }));
  c.Method("VIEWSNUM", "L", "", On<Doc>([](Doc& d, Args, CBValue& r) { r.StoreLong(static_cast<std::int32_t>(ViewsOf(d).size())); }));
  auto viewById = [](Doc& d, std::int32_t id) -> CMVWindow* {
    for (CMVWindow* view : ViewsOf(d)) {
      if (WindowId(*view) == id) return view;
    }
    return nullptr;
  };
  c.Method("VIEWBYID", "WINDOW", "L",
           On<Doc>([viewById](Doc& d, Args a, CBValue& r) { StoreObject(r, viewById(d, ArgLong(a, 0))); }));
  c.Method("FIRSTVIEW", "WINDOW", "", On<Doc>([](Doc& d, Args, CBValue& r) {
             const std::vector<CMVWindow*> views = ViewsOf(d);
             ViewPosition(d) = 1;
             StoreObject(r, views.empty() ? nullptr : views.front());
           }));
  c.Method("NEXTVIEW", "WINDOW", "", On<Doc>([](Doc& d, Args, CBValue& r) {
             const std::vector<CMVWindow*> views = ViewsOf(d);
             std::size_t& next = ViewPosition(d);
             StoreObject(r, next < views.size() ? views[next] : nullptr);
             if (next < views.size()) ++next;
           }));
  c.Method("SETACTIVEVIEW", "B", "L", On<Doc>([viewById](Doc& d, Args a, CBValue& r) {
             CMVWindow* view = viewById(d, ArgLong(a, 0));
             ScriptApplication* app = GetScriptApplication();
             r.StoreBoolean(view != nullptr && app != nullptr && app->ActivateView(*view));
           }));
}

}  // namespace

void RegisterDocumentClass() {
  ClassBuilder c("DOCUMENT");
  c.Watched<Doc>();
  RegisterFileMembers(c);
  RegisterSettings(c);
  RegisterDrawingSettings(c);
  RegisterRoutingSettings(c);
  RegisterPages(c);
  RegisterStylesAndLayers(c);
  RegisterDocumentFormatMembers(c);
  RegisterDocumentMenuMember(c);
  RegisterFonts(c);
  RegisterHyperlinks(c);
  RegisterViews(c);
}

}  // namespace objmodel
}  // namespace mv
