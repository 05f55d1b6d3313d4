#include "drawing_fixture.h"

#include <unistd.h>

#include <fstream>
#include <span>

#include "docwindows/file_kinds.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"

namespace doctests {
namespace {

constexpr std::string_view kResources = R"(
strings
  300 "Drawing Test"
  394 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
end

menu 300
  popup "&File"
    item "&New" 0xE100
  end
end

menu 394
  popup "&File"
    item "&New" 0xE100
    item "&Save" 0xE103
    item "&Close" 0xE102
  end
  popup "&Window"
    item "&New Window" 0xE130
  end
end

accelerators 394
  Ctrl+S 0xE103
end
)";

std::u16string ExtensionOf(const std::u16string& path) {
  const std::size_t dot = path.rfind(u'.');
  return dot == std::u16string::npos ? u"" : path.substr(dot + 1);
}

}  // namespace

// The fake foreign format: one page per line of the file, named by it.
mv::DocumentImporter ScriptedHost::FindImporter(std::int32_t kind) const {
  if (kind != 0x800000) return nullptr;
  return [](const std::string& path, CMVDocument& model) -> mv::Status {
    std::ifstream in(path);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
      if (line == "broken") return mv::Error{"the drawing is damaged"};
      model.AddPage(mv::Utf8ToUtf16(line));
      any = true;
    }
    (void)any;
    return mv::Status::Ok();
  };
}

mv::DocumentExporter ScriptedHost::FindExporter(std::int32_t kind) const {
  if (kind != 0x200000 && kind != 0x8000 && kind != 0x400) return nullptr;
  return [this, kind](const mv::ExportRequest& request) -> mv::Status {
    auto* self = const_cast<ScriptedHost*>(this);
    self->exports.emplace_back(kind, request);
    if (failExports) return mv::Error{"the writer failed"};
    std::ofstream(request.path) << "exported " << kind;
    return mv::Status::Ok();
  };
}

std::optional<mv::FileChoice> ScriptedHost::ChooseFile(const mv::FileChoiceRequest& request) {
  requests.push_back(request);
  if (choices.empty()) return std::nullopt;
  mv::FileChoice choice = choices.front();
  choices.erase(choices.begin());
  if (choice.kind == 0) choice.kind = KindOfExtension(ExtensionOf(choice.path));
  return choice;
}

std::int32_t ScriptedHost::KindOfExtension(std::u16string_view extension) const {
  static const std::map<std::u16string, std::int32_t> kKinds = {
      {u"mvd", 0x1}, {u"mvt", 0x2}, {u"mvx", 0x10000}, {u"pdf", 0x200000},
      {u"eps", 0x8000}, {u"png", 0x400}, {u"txt", 0x20000}, {u"vdx", 0x800000}};
  const auto it = kKinds.find(std::u16string(extension));
  return it == kKinds.end() ? 0 : it->second;
}

std::u16string ScriptedHost::AppString(int number) const {
  switch (number) {
    case 174: return u"Page";
    case 284: return u"The File ";
    case 285: return u" is read only";
    case 391: return u"Error reading file: %s";
    case 392: return u"Error writing file: %s";
    case 393: return u"Can't open file: %s";
    case 394: return u"Error saving file: %s";
    case 569: return u"The page is very wide. Scale the content down?";
    case 975: return u"Release ";
    default: return u"";
  }
}

std::optional<int> ScriptedHost::ChoosePage(CMVDocument&, int captionText, int preselected) {
  pageQuestions.emplace_back(captionText, preselected);
  return pageChoice;
}

bool ScriptedHost::EditPageSettings(mv::PageSettings& settings, bool) {
  pageDialogs.push_back(settings);
  if (!pageName) return false;
  if (!pageName->empty()) settings.name = *pageName;
  return true;
}

bool ScriptedHost::ReorderPages(CMavelDoc& document, int preselected) {
  return reorder && reorder(document, preselected);
}

bool ScriptedHost::EditDocumentProperties(CMVDocument& model, int firstPage) {
  propertyPages.push_back(firstPage);
  if (!properties) return false;
  properties(model);
  return true;
}

bool ScriptedHost::ComposeMail(const std::vector<std::u16string>& attachments) {
  mails.push_back(attachments);
  if (onMail) onMail(attachments);
  return mailWorks;
}

void DrawingFixture::SetUp() {
  mv::ResetWindowSystem();
  mv::SetScreenSize(1024, 768);
  mv::ClearResources();
  const mv::ResourceBundle bundle{
      "drawing_test", std::span(reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()), {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  m_dir = std::filesystem::temp_directory_path() /
          ("mvdoc-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(m_dir);
  mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
    m_boxes.push_back(request.text);
    return m_boxAnswer;
  });
  mv::SetDocumentHost(&m_host);
  mv::InstallDetectionFormats({{0x1, {u"mvd"}}, {0x2, {u"mvt"}}, {0x20000, {u"txt"}}, {0x800000, {u"vdx"}}}, {});

  m_app.m_pDocManager = std::make_unique<CMavelDocManager>((m_dir / "Backup").u16string() + u"/");
  auto* frame = new CMDIFrameWnd;
  frame->m_bAutoDelete = TRUE;
  ASSERT_TRUE(frame->LoadFrame(300, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  frame->MoveWindow(0, 0, 800, 600);
  frame->ShowWindow(SW_SHOW);
  m_app.m_pMainWnd = frame;
  m_frame = frame;
  for (const CRuntimeClass* docClass :
       {RUNTIME_CLASS(CMavelDoc), RUNTIME_CLASS(CMavelDocTemplate), RUNTIME_CLASS(CMavelDocVisioXml)})
    m_app.AddDocTemplate(
        new CMavelDocumentTemplate(394, docClass, RUNTIME_CLASS(CPageFrame), m_viewClass));
}

void DrawingFixture::TearDown() {
  if (m_app.m_pDocManager) m_app.m_pDocManager->CloseAllDocuments(TRUE);
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
  m_app.m_pDocManager.reset();
  CWnd::DeleteTempMap();
  mv::SetDocumentHost(nullptr);
  mv::SetMessageBoxAnswerer(nullptr);
  mv::ResetWindowSystem();
  mv::ClearResources();
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

CMavelDoc* DrawingFixture::NewDocument() { return dynamic_cast<CMavelDoc*>(Manager().OnFileNew()); }

CMavelDoc* DrawingFixture::Open(const std::u16string& path) {
  auto* doc = dynamic_cast<CMavelDoc*>(m_app.OpenDocumentFile(path.c_str()));
  if (doc) {
    // What the application does with every document it opened.
    doc->SetTemplatePath(doc->GetPathName().Str());
    doc->MakeUntitled();
  }
  return doc;
}

std::u16string DrawingFixture::TitleOf(CView* view) {
  char16_t buffer[600] = {};
  ::GetWindowTextW(view->GetParentFrame()->GetSafeHwnd(), buffer, 600);
  return buffer;
}

std::vector<CMavelDoc*> DrawingFixture::OpenDocuments() {
  std::vector<CMavelDoc*> docs;
  for (CMavelDoc* doc = Manager().GetFirstDocument(); doc; doc = Manager().GetNextDocument()) docs.push_back(doc);
  return docs;
}

}  // namespace doctests
