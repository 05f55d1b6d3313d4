// APPLICATION (the program, through mv::ScriptApplication) and WINDOW (a
// view, through the window interface).
#include <cstdint>

#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"
#include "script/basic_program.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/script_object_model.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv::objmodel {
namespace {

using App = ScriptApplication;

// Where FIRSTDOC and NEXTDOC are; one enumeration for the one application.
int g_nextDocument = 0;

// A path a script names: relative to the running script's folder when a
// file is found there, else as written.
std::u16string ResolveScriptPath(const std::u16string& path) {
  std::string found;
  if (CBProgram* program = CBProgram::CurrentProgram();
      program != nullptr && program->ResolveFilePath(Utf16ToUtf8(path), &found, false))
    return Utf8ToUtf16(found);
  return path;
}

CMVDocument* DocumentAtOrNull(const App& app, int index) {
  return index >= 0 && index < app.DocumentCount() ? app.DocumentAt(index) : nullptr;
}

// The kinds of window without a drawing: the selection members answer false.
constexpr int kLibraryWindow = 3, kEditorWindow = 4;

// Where FIRSTLIBWINDOW and NEXTLIBWINDOW are.
int g_nextLibraryWindow = 0;

std::int32_t WindowIdOf(CMVWindow& w) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(w.GetWindowId()));
}

CMVWindow* LibraryWindowAtOrNull(const App& app, int index) {
  const std::vector<CMVWindow*> windows = app.LibraryWindows();
  return index >= 0 && index < static_cast<int>(windows.size()) ? windows[static_cast<std::size_t>(index)] : nullptr;
}

// The library argument of a member that needs an open one: any other
// object is an invalid object.
CMVLibrary& OpenLibraryArg(Args a) {
  auto* library = static_cast<CMVLibrary*>(ArgObject(a, 0, "LIBRARY"));
  if (library == nullptr || CMVLibList::GetOpenLibraries().IndexOf(library) < 0) throw CBException(42, u"lib");
  return *library;
}

int IndexOfDocument(const App& app, const CMVDocument* document) {
  for (int i = 0; i < app.DocumentCount(); ++i) {
    if (app.DocumentAt(i) == document) return i;
  }
  return -1;
}

void RegisterApplicationClass() {
  ClassBuilder c("APPLICATION");
  RegisterApplicationMenuMember(c);
  c.Property("ACTIVEDOC", "DOCUMENT", On<App>([](App& app, Args, CBValue& r) { StoreObject(r, app.ActiveDocument()); }));
  auto folder = [&c](const char* name, App::Folder which) {
    c.Property(name, "s", On<App>([which](App& app, Args, CBValue& r) { r.StoreText(app.FolderPath(which)); }));
  };
  folder("DOCUMENTSPATH", App::Folder::kDocuments);
  folder("TEMPLATESPATH", App::Folder::kTemplates);
  folder("LIBRARIESPATH", App::Folder::kLibraries);
  folder("HELPPATH", App::Folder::kHelp);

  c.Method("CREATENEWDOC", "DOCUMENT", "", On<App>([](App& app, Args, CBValue& r) {
             const int before = app.DocumentCount();
             CMVDocument* made = app.CreateNewDocument();
             StoreObject(r, made != nullptr && app.DocumentCount() == before + 1 ? made : nullptr);
           }));
  c.Method("OPENDOC", "DOCUMENT", "s,B=0", On<App>([](App& app, Args a, CBValue& r) {
             RequireExternalFiles();
             CMVDocument* opened = app.OpenDocument(ResolveScriptPath(ArgText(a, 0)));
             // As a copy: saving asks for a new name.
             if (opened != nullptr && ArgBool(a, 1)) {
               opened->SetPathName(u"");
               opened->SetModified(true);
             }
             StoreObject(r, opened);
           }));
  c.Method("DOCSNUM", "L", "", On<App>([](App& app, Args, CBValue& r) { r.StoreLong(app.DocumentCount()); }));
  c.Method("DOC", "DOCUMENT", "L", On<App>([](App& app, Args a, CBValue& r) {
             StoreObject(r, DocumentAtOrNull(app, ArgLong(a, 0) - 1));
           }));
  c.Method("DOCBYNAME", "DOCUMENT", "s", On<App>([](App& app, Args a, CBValue& r) {
             const std::u16string name = ArgText(a, 0);
             for (int i = 0; i < app.DocumentCount(); ++i) {
               if (CompareNoCase(app.DocumentAt(i)->GetFileNameText(), name) == 0) return StoreObject(r, app.DocumentAt(i));
             }
             StoreObject(r, nullptr);
           }));
  c.Method("FIRSTDOC", "DOCUMENT", "", On<App>([](App& app, Args, CBValue& r) {
             g_nextDocument = 1;
             StoreObject(r, DocumentAtOrNull(app, 0));
           }));
  c.Method("NEXTDOC", "DOCUMENT", "", On<App>([](App& app, Args, CBValue& r) {
             StoreObject(r, DocumentAtOrNull(app, g_nextDocument));
             if (g_nextDocument < app.DocumentCount()) ++g_nextDocument;
           }));
  c.Method("CLOSEDOC", "B", "o", On<App>([](App& app, Args a, CBValue& r) {
             auto* document = static_cast<CMVDocument*>(a[0].Deref().ObjectPtr());
             if (IndexOfDocument(app, document) < 0) throw CBException(42, u"doc");
             // A document whose own script runs stays open.
             CMVScriptLevel* level = app.DocumentScriptLevelOf(*document);
             if (document->GetTypeCode() != CMVDocument::kTypeCode || (level != nullptr && level->IsRunning())) {
               r.StoreBoolean(false);
               return;
             }
             app.CloseDocument(*document);
             r.StoreBoolean(true);
           }));
  // The open libraries. One that is not open is an invalid object.
  c.Method("LIBSNUM", "L", "", On<App>([](App&, Args, CBValue& r) { r.StoreLong(CMVLibList::GetOpenLibraries().GetCount()); }));
  c.Method("LIB", "LIBRARY", "L", On<App>([](App&, Args a, CBValue& r) {
             StoreObject(r, CMVLibList::GetOpenLibraries().GetLibraryAt(ArgLong(a, 0) - 1));
           }));
  c.Method("LIBBYNAME", "LIBRARY", "s", On<App>([](App&, Args a, CBValue& r) {
             StoreObject(r, CMVLibList::GetOpenLibraries().FindByName(ArgText(a, 0)));
           }));
  c.Method("FINDLIB", "L", "o", On<App>([](App&, Args a, CBValue& r) {
             const int index = CMVLibList::GetOpenLibraries().IndexOf(static_cast<CMVLibrary*>(a[0].Deref().ObjectPtr()));
             if (index < 0) throw CBException(42, u"lib");
             r.StoreLong(index + 1);
           }));
  c.Property("ACTIVELIB", "LIBRARY", On<App>([](App& app, Args, CBValue& r) { StoreObject(r, app.ActiveLibrary()); }));
  c.Property("ACTIVELIBWND", "WINDOW",
             On<App>([](App& app, Args, CBValue& r) { StoreObject(r, app.ActiveLibraryWindow()); }));
  c.Method("CREATENEWLIB", "LIBRARY", "", On<App>([](App& app, Args, CBValue& r) { StoreObject(r, app.CreateNewLibrary()); }));
  c.Method("OPENLIB", "LIBRARY", "s", On<App>([](App& app, Args a, CBValue& r) {
             RequireExternalFiles();
             StoreObject(r, app.OpenLibrary(ResolveScriptPath(ArgText(a, 0))));
           }));
  c.Method("SETACTIVELIB", "B", "o", On<App>([](App& app, Args a, CBValue& r) {
             r.StoreBoolean(app.SetActiveLibrary(OpenLibraryArg(a)));
           }));
  c.Method("CLOSELIB", "B", "o", On<App>([](App& app, Args a, CBValue& r) {
             r.StoreBoolean(app.CloseLibrary(OpenLibraryArg(a)));
           }));
  c.Method("LIBWINDOWSNUM", "L", "", On<App>([](App& app, Args, CBValue& r) {
             r.StoreLong(static_cast<std::int32_t>(app.LibraryWindows().size()));
           }));
  c.Method("LIBWINDOWBYID", "WINDOW", "L", On<App>([](App& app, Args a, CBValue& r) {
             for (CMVWindow* w : app.LibraryWindows()) {
               if (WindowIdOf(*w) == ArgLong(a, 0)) return StoreObject(r, w);
             }
             StoreObject(r, nullptr);
           }));
  c.Method("FIRSTLIBWINDOW", "WINDOW", "", On<App>([](App& app, Args, CBValue& r) {
             g_nextLibraryWindow = 1;
             StoreObject(r, LibraryWindowAtOrNull(app, 0));
           }));
  c.Method("NEXTLIBWINDOW", "WINDOW", "", On<App>([](App& app, Args, CBValue& r) {
             StoreObject(r, LibraryWindowAtOrNull(app, g_nextLibraryWindow));
             if (r.ObjectPtr() != nullptr) ++g_nextLibraryWindow;
           }));
  c.Method("OPENWORKSPACE", "B", "s", On<App>([](App& app, Args a, CBValue& r) {
             RequireExternalFiles();
             r.StoreBoolean(app.OpenWorkspace(ResolveScriptPath(ArgText(a, 0))));
           }));
  c.Method("SAVEWORKSPACE", "N", "s,L=200,B", On<App>([](App& app, Args a, CBValue&) {
             RequireExternalFiles();
             const std::u16string path = ArgText(a, 0);
             if (!path.empty()) (void)app.SaveWorkspace(path, ArgLong(a, 1));
           }));
  // Importing by format code is not offered to scripts: the arguments are
  // accepted and the answer is none.
  c.Method("IMPORT", "DOCUMENT", "s,L,B,B", On<App>([](App&, Args, CBValue& r) { StoreObject(r, nullptr); }));
}

void RegisterWindowClass() {
  using W = CMVWindow;
  ClassBuilder c("WINDOW");
  c.Watched<W>();
  c.Property("ID", "L", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(WindowIdOf(w)); }));
  c.Property("TYPE", "I", On<W>([](W& w, Args, CBValue& r) { StoreInteger(r, w.GetWindowType()); }));
  // Answered in the numbering of the script constants mvMINIMIZED (1) and
  // mvMAXIMIZED (2); the window interface numbers them the other way.
  c.Property("STATE", "L", On<W>([](W& w, Args, CBValue& r) {
               const int state = w.GetWindowState();
               r.StoreLong(state == 1 ? 2 : state == 2 ? 1 : 0);
             }));
  c.Property("LEFT", "L", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetWindowLeft()); }));
  c.Property("TOP", "L", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetWindowTop()); }));
  c.Property("WIDTH", "L", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetWindowWidth()); }));
  c.Property("HEIGHT", "L", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetWindowHeight()); }));
  c.Property("VIEWZOOM", "D", On<W>([](W& w, Args, CBValue& r) { r.StoreDouble(w.GetViewZoom()); }),
             On<W>([](W& w, Args a, CBValue&) { w.SetViewZoom(ArgDouble(a, 0)); }));
  c.Property("VIEWCENTERX", "D", On<W>([](W& w, Args, CBValue& r) { r.StoreDouble(w.GetViewCenterX()); }));
  c.Property("VIEWCENTERY", "D", On<W>([](W& w, Args, CBValue& r) { r.StoreDouble(w.GetViewCenterY()); }));
  c.Property("DOCUMENT", "DOCUMENT", On<W>([](W& w, Args, CBValue& r) { StoreObject(r, w.GetWindowDocument()); }));
  c.Property("PAGE", "PAGE", On<W>([](W& w, Args, CBValue& r) { StoreObject(r, w.GetWindowPage()); }));
  c.Property("SHAPE", "SHAPE", On<W>([](W& w, Args, CBValue& r) { StoreObject(r, w.GetEditedGroup()); }));
  c.Property("LIBRARY", "LIBRARY", On<W>([](W& w, Args, CBValue& r) { StoreObject(r, w.GetWindowLibrary()); }));
  c.Method("LIBSNUM", "L", "", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetLibraryCount()); }));
  c.Method("LIB", "LIBRARY", "L",
           On<W>([](W& w, Args a, CBValue& r) { StoreObject(r, w.GetLibrary(ArgLong(a, 0) - 1)); }));
  c.Method("LIBBYNAME", "LIBRARY", "s",
           On<W>([](W& w, Args a, CBValue& r) { StoreObject(r, w.GetLibraryByName(ArgText(a, 0))); }));
  // By identity among the window's own libraries: one without a path is
  // found as well.
  c.Method("FINDLIB", "L", "o", On<W>([](W& w, Args a, CBValue& r) {
             CMVLibrary* library = ArgAs<CMVLibrary>(a, 0, "LIBRARY");
             std::int32_t found = 0;
             for (int i = 0; library != nullptr && i < w.GetLibraryCount() && found == 0; ++i) {
               if (w.GetLibrary(i) == library) found = i + 1;
             }
             r.StoreLong(found);
           }));
  // Scripts count the selection from 1; 0 names the first entry too.
  auto selectionIndex = [](Args a) { const int i = ArgLong(a, 0); return i > 0 ? i - 1 : i; };
  c.Method("GETSELECTEDSHAPE", "SHAPE", "L", On<W>([selectionIndex](W& w, Args a, CBValue& r) {
             StoreObject(r, w.GetSelectedShape(selectionIndex(a)));
           }));
  c.Method("GETSELECTEDSERVICE", "SERVOBJ", "L", On<W>([selectionIndex](W& w, Args a, CBValue& r) {
             StoreObject(r, w.GetSelectedServiceObject(selectionIndex(a)));
           }));
  c.Method("SELECT", "B", "L", On<W>([](W& w, Args a, CBValue& r) { r.StoreBoolean(w.SelectById(ArgLong(a, 0))); }));
  c.Method("DESELECT", "B", "L",
           On<W>([](W& w, Args a, CBValue& r) { r.StoreBoolean(w.DeselectById(ArgLong(a, 0))); }));
  c.Method("SELECTALL", "B", "", On<W>([](W& w, Args, CBValue& r) {
             w.SelectAllShapes();
             r.StoreBoolean(w.GetWindowType() != kLibraryWindow && w.GetWindowType() != kEditorWindow);
           }));
  c.Method("DESELECTALL", "B", "", On<W>([](W& w, Args, CBValue& r) {
             w.DeselectAllShapes();
             r.StoreBoolean(w.GetWindowType() != kEditorWindow);
           }));
  c.Method("SELECTEDNUM", "L", "", On<W>([](W& w, Args, CBValue& r) { r.StoreLong(w.GetSelectedCount()); }));
  c.Method("SETWINDOWRECT", "N", "L,L,L,L", On<W>([](W& w, Args a, CBValue&) {
             w.SetWindowRect(ArgLong(a, 0), ArgLong(a, 1), ArgLong(a, 2), ArgLong(a, 3));
           }));
  c.Method("MINIMIZE", "N", "", On<W>([](W& w, Args, CBValue&) { w.Minimize(); }));
  c.Method("MAXIMIZE", "N", "", On<W>([](W& w, Args, CBValue&) { w.Maximize(); }));
  c.Method("RESTORE", "N", "", On<W>([](W& w, Args, CBValue&) { w.Restore(); }));
  c.Method("SCROLLVIEWTO", "N", "D,D",
           On<W>([](W& w, Args a, CBValue&) { w.ScrollViewTo(ArgDouble(a, 0), ArgDouble(a, 1)); }));
}

}  // namespace

void RegisterApplicationClasses() {
  RegisterApplicationClass();
  RegisterWindowClass();
}

std::int32_t WindowId(CMVWindow& window) { return WindowIdOf(window); }

}  // namespace mv::objmodel
