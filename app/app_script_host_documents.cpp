#include "app/app_script_host_documents.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

#include "app/app_libraries.h"
#include "app/format_registry.h"
#include "app/mavelin_app.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/editor/basic_view.h"
#include "library/library_bar.h"
#include "platform/user/user_types.h"
#include "view/core/view_window.h"
#include "view/input/mouse_dispatch.h"

namespace mv {

namespace {

// Beside the program, with the scripts it includes.
constexpr char16_t kShippedApplicationScript[] = u"Scripts/AppMVBasicScript.mvb";

}  // namespace

AppScriptApplication::AppScriptApplication(CMavelinApp& app) : m_app(app) {
  RegisterScriptObjectModel();
  SetScriptApplication(this);
  // Copies made by the mouse run their scripts as stamped ones do.
  SetShapeScriptRunner([this](CMVPaint& paint) { (void)RunObjectScript(this, paint); });
  m_level.CreateProgram(nullptr, 16, 32);
  // A user without a script of their own starts from the one the program
  // ships (it offers the wizards); with neither the script is empty.
  if (mv::IScriptProgram* program = m_level.GetProgram()) {
    std::ifstream in(Utf16ToUtf8(ApplicationScriptPath()), std::ios::binary);
    if (!in) in.open(Utf16ToUtf8(m_app.InProgramFolder(kShippedApplicationScript)), std::ios::binary);
    if (in) program->SetSourceText(Utf8ToUtf16(std::string((std::istreambuf_iterator<char>(in)), {})));
  }
}

std::u16string AppScriptApplication::ApplicationScriptPath() {
  return Utf8ToUtf16(XdgDataHome() + "/Halvard/Mavelin/AppMVBasicScript.mvb");
}

void AppScriptApplication::SaveApplicationScript() {
  mv::IScriptProgram* program = m_level.GetProgram();
  if (program == nullptr) return;
  const std::filesystem::path path(Utf16ToUtf8(ApplicationScriptPath()));
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // Written beside and moved over, so a failed write never leaves half a script.
  const std::filesystem::path temporary = path.string() + ".new";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  const std::string bytes = Utf16ToUtf8(program->GetSourceText());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) std::filesystem::rename(temporary, path, ignored);
  else std::filesystem::remove(temporary, ignored);
}

AppScriptApplication::~AppScriptApplication() {
  if (GetScriptApplication() != this) return;
  SetScriptApplication(nullptr);
  SetShapeScriptRunner({});
}

bool AppScriptApplication::FindScriptFile(std::u16string_view fileName, std::u16string& path,
                                          const std::u16string* folder, bool acceptFolders) const {
  return m_app.ResolvePath(std::u16string(fileName), path, folder, acceptFolders);
}

CMVScriptLevel* AppScriptApplication::DocumentScriptLevelOf(CMVDocument& document) const {
  auto found = m_documentLevels.find(&document);
  if (found != m_documentLevels.end()) return found->second.get();
  if (DrawingOf(document) == nullptr) return nullptr;
  auto level = std::make_unique<DocumentScriptLevel>(document);
  if (!level->Create(m_level.GetProgram())) return nullptr;
  level->CustomMenu().onChanged = [&app = m_app] { app.RefreshUserMenus(); };
  return m_documentLevels.emplace(&document, std::move(level)).first->second.get();
}

CMVDocument* AppScriptApplication::DocumentOfLevel(const CMVScriptLevel& level) const {
  for (const auto& [document, own] : m_documentLevels)
    if (own.get() == &level) return const_cast<CMVDocument*>(document);
  // A page's and a painted object's levels are those objects themselves.
  auto& any = const_cast<CMVScriptLevel&>(level);
  if (auto* page = dynamic_cast<CMVPage*>(&any)) return page->GetOwnerDocument();
  if (auto* paint = dynamic_cast<CMVPaint*>(&any)) {
    CMVSIOwner* document = paint->GetDocument();
    return document ? document->AsDocument() : nullptr;
  }
  return nullptr;
}

CMavelDoc* AppScriptApplication::DrawingOf(CMVDocument& document) const {
  for (CMavelDoc* doc : m_app.Documents())
    if (&doc->GetModel() == &document) return doc;
  return nullptr;
}

int AppScriptApplication::DocumentCount() const { return static_cast<int>(m_app.Documents().size()); }

CMVDocument* AppScriptApplication::DocumentAt(int index) const {
  const std::vector<CMavelDoc*> all = m_app.Documents();
  return index >= 0 && index < static_cast<int>(all.size()) ? &all[static_cast<std::size_t>(index)]->GetModel() : nullptr;
}

CMVDocument* AppScriptApplication::ActiveDocument() const {
  CMavelDoc* doc = m_app.GetActiveDrawing();
  return doc ? &doc->GetModel() : nullptr;
}

CMVDocument* AppScriptApplication::CreateNewDocument() {
  CMavelDoc* doc = m_app.NewDocumentWithoutAsking();
  return doc ? &doc->GetModel() : nullptr;
}

CMVDocument* AppScriptApplication::OpenDocument(const std::u16string& path) {
  auto* doc = DYNAMIC_DOWNCAST(CMavelDoc, m_app.OpenDocumentFile(path.c_str()));
  return doc ? &doc->GetModel() : nullptr;
}

void AppScriptApplication::CloseDocument(CMVDocument& document) {
  if (CMavelDoc* doc = DrawingOf(document)) doc->OnCloseDocument();
}

bool AppScriptApplication::SaveDocument(CMVDocument& document, const std::u16string& path, std::int32_t flags,
                                        std::int32_t version) {
  CMavelDoc* doc = DrawingOf(document);
  if (doc == nullptr) return ScriptApplication::SaveDocument(document, path, flags, version);
  constexpr std::int32_t kAsTemplate = 2, kInXml = 4;
  // A version below 200 asks for the earlier generation of the format.
  const bool earlier = version < 200;
  if ((flags & kAsTemplate) != 0) return doc->SaveAsTemplate(path, earlier ? 0x20 : 0x2, false);
  const std::int32_t format = (flags & kInXml) != 0 ? 0x10000 : earlier ? 0x10 : 0x1;
  return doc->SaveDocumentAs(path, format, false, true);
}

bool AppScriptApplication::ExportDocument(CMVDocument& document, const std::u16string& path, std::int32_t extensionId,
                                          bool ask, bool showOptions) {
  CMavelDoc* doc = DrawingOf(document);
  if (doc == nullptr) return false;
  // The options dialogs follow the call, whatever the document keeps; the
  // document asks again afterwards.
  std::uint8_t& prompt = document.GetImageExportSettings().prompt;
  prompt = showOptions ? 1 : 0;
  bool exported = false;
  CMVExtensionInfo* extension = nullptr;
  CMVFormatInfo* format = extensionId != 0 ? FindRegisteredExtensionById(extensionId, &extension) : nullptr;
  if (format != nullptr && !ask && !path.empty()) exported = doc->ExportToFormat(path, format->m_kind, showOptions);
  else exported = doc->ExportFile(path, ask, showOptions);
  prompt = 1;
  return exported;
}

std::u16string AppScriptApplication::FolderPath(Folder which) const {
  const CMVPreferences& p = m_app.Preferences();
  std::u16string setting;
  switch (which) {
    case Folder::kDocuments: setting = p.PathDocs; break;
    case Folder::kTemplates: setting = p.PathTempls; break;
    case Folder::kLibraries: setting = p.PathLibs; break;
    case Folder::kHelp: setting = p.PathHelp; break;
  }
  // A relative setting lies below the program's folder ("..", one folder up).
  const std::u16string absolute = m_app.InProgramFolder(setting);
  if (absolute.empty()) return absolute;
  return Utf8ToUtf16(std::filesystem::path(ToFileSystemPath(absolute)).lexically_normal().string());
}

CMVMasterObject* AppScriptApplication::SelectedMaster() const { return CLibraryBar::GetActiveSelectedMaster(); }

bool AppScriptApplication::ActivateView(CMVWindow& view) {
  auto* shown = dynamic_cast<CBaseView*>(&view);
  CMVDocument* document = view.GetWindowDocument();
  if (shown == nullptr || document == nullptr || view.GetWindowPage() == nullptr) return false;
  CMavelDoc* doc = DrawingOf(*document);
  if (doc == nullptr) return false;
  CFrameWnd* frame = shown->GetParentFrame();
  if (frame == nullptr) return false;
  frame->ActivateFrame();
  frame->SetActiveView(shown);
  return true;
}

CMVLibrary* AppScriptApplication::ActiveLibrary() const { return CLibraryBar::GetActiveLibrary(); }

CMVWindow* AppScriptApplication::ActiveLibraryWindow() const {
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
  return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar : nullptr;
}

CMVLibrary* AppScriptApplication::CreateNewLibrary() { return m_app.CreateNewLibrary(); }

CMVLibrary* AppScriptApplication::OpenLibrary(const std::u16string& path) {
  // One that is open already is answered as it stands.
  if (CMVLibrary* open = m_app.Libraries().FindOpenLibrary(path)) return open;
  CMVLibrary* library = m_app.Libraries().OpenLibrary(path);
  if (library == nullptr) return nullptr;
  if (m_app.ShowLibrary(library, false, nullptr)) return library;
  (void)CMVLibList::GetOpenLibraries().Remove(library);
  (void)m_app.Libraries().Close(library);
  return nullptr;
}

bool AppScriptApplication::SetActiveLibrary(CMVLibrary& library) {
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(&library);
  if (bar == nullptr) return false;
  bar->SetCurrentLibrary(&library, true);
  return CLibraryBar::GetActiveLibrary() == &library;
}

bool AppScriptApplication::CloseLibrary(CMVLibrary& library) {
  return m_app.CloseLibrary(&library, true, false, false);
}

std::vector<CMVWindow*> AppScriptApplication::LibraryWindows() const {
  std::vector<CMVWindow*> windows;
  for (const std::unique_ptr<CLibraryBar>& bar : m_app.LibraryBars())
    if (bar->GetSafeHwnd() != nullptr && bar->Libraries().GetCount() > 0) windows.push_back(bar.get());
  return windows;
}

bool AppScriptApplication::OpenWorkspace(const std::u16string& path) { return m_app.OpenWorkspace(path); }

bool AppScriptApplication::SaveWorkspace(const std::u16string& path, std::int32_t version) {
  return m_app.SaveWorkspace(path, version < 200 ? CMavelinApp::kKindEarlierWorkspace : kKindWorkspace, false);
}

bool AppScriptApplication::LoadMasterIcon(CMVMasterObject& master, const std::u16string& path) {
  if (!m_app.LoadMasterIcon(master, path)) return false;
  if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(master.GetLibrary())) bar->RepaintContent();
  return true;
}

std::vector<CMVWindow*> AppScriptApplication::DocumentViews(CMVDocument& document) const {
  std::vector<CMVWindow*> views;
  CMavelDoc* doc = DrawingOf(document);
  if (doc == nullptr) return views;
  CBaseView* active = doc->GetActiveView();
  if (auto* window = dynamic_cast<CMVWindow*>(active)) views.push_back(window);
  for (CBaseView* view : doc->GetDrawingViews()) {
    auto* window = dynamic_cast<CMVWindow*>(view);
    if (window != nullptr && view != active) views.push_back(window);
  }
  // Then the script editors made for the document.
  for (CView* view : doc->Views())
    if (auto* editor = dynamic_cast<CBasicView*>(view)) views.push_back(editor);
  return views;
}

bool AppScriptApplication::ShowPage(CMVDocument& document, CMVPage& page) {
  CMavelDoc* doc = DrawingOf(document);
  CBaseView* view = doc ? doc->GetCurrentPageWindow() : nullptr;
  if (view == nullptr) return false;
  doc->ShowPageInView(*view, page);
  return true;
}

CMVPage* AppScriptApplication::AddPage(CMVDocument& document) {
  CMavelDoc* doc = DrawingOf(document);
  if (doc == nullptr) return ScriptApplication::AddPage(document);
  return &doc->InsertPage(nullptr, -1, true, true);
}

bool AppScriptApplication::DeletePage(CMVDocument& document, int index) {
  CMavelDoc* doc = DrawingOf(document);
  return doc ? doc->DeletePage(index, true) : ScriptApplication::DeletePage(document, index);
}

}  // namespace mv
