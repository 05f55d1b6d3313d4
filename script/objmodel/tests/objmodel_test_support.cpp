#include "script/objmodel/tests/objmodel_test_support.h"

#include <unistd.h>

#include <algorithm>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "script/script_engine_adapter.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv::test {

CMVDocument* ModelApplication::CreateNewDocument() {
  auto document = std::make_unique<CMVDocument>();
  document->AddPage(u"Page-1");
  document->SetActiveLayer(nullptr, document->AddLayer(nullptr));
  documents.push_back(std::move(document));
  return documents.back().get();
}

CMVDocument* ModelApplication::OpenDocument(const std::u16string& path) {
  auto opened = OpenDocumentFile(Utf16ToUtf8(path));
  if (!opened.ok()) return nullptr;
  documents.push_back(std::move(opened).value());
  return documents.back().get();
}

void ModelApplication::CloseDocument(CMVDocument& document) {
  levels.erase(&document);
  std::erase_if(documents, [&](const std::unique_ptr<CMVDocument>& d) { return d.get() == &document; });
}

CMVScriptLevel* ModelApplication::DocumentScriptLevelOf(CMVDocument& document) const {
  auto it = levels.find(&document);
  if (it != levels.end()) return it->second.get();
  if (outerForNewLevels == nullptr) return nullptr;
  auto level = std::make_unique<DocumentScriptLevel>(document);
  if (!level->Create(outerForNewLevels)) return nullptr;
  return levels.emplace(&document, std::move(level)).first->second.get();
}

std::vector<CMVWindow*> ModelApplication::DocumentViews(CMVDocument& document) const {
  std::vector<CMVWindow*> shown;
  for (CMVWindow* view : views)
    if (view->GetWindowDocument() == &document) shown.push_back(view);
  return shown;
}

CMVPaint* LibraryWindow::GetEditedGroup() { return selected != nullptr ? selected->GetShape() : nullptr; }

CMVLibrary* LibraryWindow::GetLibrary(int index) {
  return index >= 0 && index < GetLibraryCount() ? libraries[static_cast<std::size_t>(index)] : nullptr;
}

CMVLibrary* LibraryWindow::GetLibraryByName(const std::u16string& name) {
  for (CMVLibrary* library : libraries)
    if (library->GetFileName() == name || library->GetTitle() == name) return library;
  return nullptr;
}

CMVLibrary* LibraryWindow::FindLibrary(const std::u16string& path) {
  for (CMVLibrary* library : libraries)
    if (library->GetPathName() == path) return library;
  return nullptr;
}

bool LibraryWindow::SelectById(std::int32_t id) {
  CMVMasterObject* master = shown != nullptr ? shown->FindMasterById(id) : nullptr;
  if (master == nullptr) return false;
  selected = master;
  return true;
}

bool LibraryWindow::DeselectById(std::int32_t id) {
  if (selected == nullptr || selected->GetId() != id) return false;
  selected = nullptr;
  return true;
}

LibraryWindow& ModelApplication::AddLibraryWindow(CMVLibrary& library) {
  static std::intptr_t nextId = 0x4000;
  auto& window = *libraryWindows.emplace_back(std::make_unique<LibraryWindow>(nextId++));
  window.libraries.push_back(&library);
  window.shown = &library;
  activeLibrary = &library;
  return window;
}

CMVLibrary* ModelApplication::CreateNewLibrary() {
  CMVLibrary& library = *libraries.emplace_back(std::make_unique<CMVLibrary>(true));
  CMVLibList::GetOpenLibraries().Add(&library);
  AddLibraryWindow(library);
  return &library;
}

CMVLibrary* ModelApplication::OpenLibrary(const std::u16string& path) {
  auto opened = OpenLibraryFile(Utf16ToUtf8(path));
  if (!opened.ok()) return nullptr;
  CMVLibrary& library = *libraries.emplace_back(std::move(opened).value());
  CMVLibList::GetOpenLibraries().Add(&library);
  AddLibraryWindow(library);
  return &library;
}

bool ModelApplication::SetActiveLibrary(CMVLibrary& library) {
  LibraryWindow* window = WindowOf(&library);
  if (window == nullptr) return false;
  window->shown = &library;
  activeLibrary = &library;
  return true;
}

bool ModelApplication::CloseLibrary(CMVLibrary& library) {
  const auto owned = std::find_if(libraries.begin(), libraries.end(), [&](const auto& l) { return l.get() == &library; });
  if (owned == libraries.end()) return false;
  if (LibraryWindow* window = WindowOf(&library)) {
    std::erase(window->libraries, &library);
    if (window->shown == &library) window->shown = window->libraries.empty() ? nullptr : window->libraries.front();
    if (window->selected != nullptr && window->selected->GetLibrary() == &library) window->selected = nullptr;
    if (window->libraries.empty())
      std::erase_if(libraryWindows, [window](const auto& w) { return w.get() == window; });
  }
  if (activeLibrary == &library) activeLibrary = nullptr;
  libraries.erase(owned);  // leaves the open libraries as it goes
  return true;
}

std::vector<CMVWindow*> ModelApplication::LibraryWindows() const {
  std::vector<CMVWindow*> windows;
  for (const auto& window : libraryWindows) windows.push_back(window.get());
  return windows;
}

LibraryWindow* ModelApplication::WindowOf(const CMVLibrary* library) const {
  for (const auto& window : libraryWindows)
    if (std::find(window->libraries.begin(), window->libraries.end(), library) != window->libraries.end())
      return window.get();
  return nullptr;
}

std::u16string ModelApplication::FolderPath(Folder which) const {
  switch (which) {
    case Folder::kDocuments: return u"/data/Documents";
    case Folder::kTemplates: return u"/data/Templates";
    case Folder::kLibraries: return u"/data/Libraries";
    case Folder::kHelp: return u"/data/Help";
  }
  return {};
}

void InstallObjectModelServices() {
  static const bool installed = [] {
    InstallFormulaCompiler();
    InstallFormulaEngine();
    InstallScriptEngine();
    RegisterGeometryClasses();
    RegisterConnectorClasses();
    RegisterGroupClasses();
    RegisterPictureClasses();
    RegisterGuideClasses();
    CMVText::RegisterTextBlockMaker();
    InstallObjectFragments();
    RegisterScriptObjectModel();
    return true;
  }();
  (void)installed;
}

ObjectModelFixture::ObjectModelFixture() {
  InstallObjectModelServices();
  PinLocale();
  CBScriptHost::Install(&host);
  SetScriptApplication(&app);
  static int counter = 0;
  tempDir = std::filesystem::temp_directory_path() /
            ("mv_objmodel_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
  std::filesystem::create_directories(tempDir);
  level.CreateProgram(nullptr, 16, 32);
  m_owner.outer = GetBasicProgram(level.GetProgram());
  m_program = std::make_unique<CBProgram>(&m_owner, 61, 61);
}

ObjectModelFixture::~ObjectModelFixture() {
  m_program.reset();
  level.DeleteProgram();
  SetScriptApplication(nullptr);
  CBScriptHost::Install(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(tempDir, ec);
}

std::string ObjectModelFixture::Run(const std::string& source) {
  m_owner.output.clear();
  host.errors.clear();
  m_program->InitTables(61, 61);
  static_cast<void>(m_program->AddSymbol("TEMPDIR", CBValue::Text(Utf8ToUtf16(tempDir.string() + "/")), true));
  m_program->MainModule().SetText(source);
  std::string compileErrors;
  const int result = m_program->Compile([&](const std::u16string& message, const CBErrItem*) {
    compileErrors += Utf16ToUtf8(message) + "\n";
  });
  if (result != 0) return compileErrors;
  m_program->RunMain();
  return m_owner.output + host.errors;
}

}  // namespace mv::test
