// Running an inter-application command file opened through the
// application: a new drawing receives what the command draws.
#include "app/mavelin_app.h"

#include <filesystem>

#include "app/app_script_host_editor.h"
#include "app/command_file.h"
#include "app/format_registry.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/base/utf16.h"
#include "script/objmodel/script_object_model.h"

namespace {

void ShowCommandReport(int heading, const std::string& text) {
  if (text.empty()) return;
  AppMessageBox(GetAppString(heading) + mv::Utf8ToUtf16(text), MB_OK);
}

// What "Gauge One" asks of the application while its command file runs.
class CommandReportHost final : public IVisualReportHost {
 public:
  CommandReportHost(CMavelinApp& app, CMavelDoc& newDocument) : m_app(app), m_newDocument(&newDocument) {}

  std::u16string TemplatesFolder() const override { return m_app.GetTemplatesFolder(); }
  std::u16string LibrariesFolder() const override { return m_app.GetLibrariesFolder(); }
  void CloseNewDocument() override {
    if (m_newDocument) m_newDocument->OnCloseDocument();
    m_newDocument = nullptr;
  }
  // Only a drawing template: a file of another kind under a template's
  // name (a library, a command file) is refused as not readable here.
  CMVDocument* OpenTemplate(const std::u16string& path) override {
    CMavelinApp::OpenResult result;
    if (!m_app.OpenFileByKind(path, mv::kKindTemplate, result) || result.document == nullptr) return nullptr;
    m_app.StartDocument(*result.document);
    return &result.document->GetModel();
  }
  CMVScriptLevel* ScriptContextOf(CMVDocument& document) override {
    mv::ScriptApplication* scripts = mv::GetScriptApplication();
    return scripts ? scripts->DocumentScriptLevelOf(document) : nullptr;
  }
  // The same rules as running from the script editor: a document from
  // elsewhere runs nothing until the user trusts it.
  bool MayRunScripts(CMVDocument& document, CMVScriptLevel& level, std::u16string& reason) override {
    if (mv::AppScriptEditor* editor = m_app.ScriptEditor()) return editor->MayRun(level, reason);
    if (document.MayRunScripts()) return true;
    reason = u"The report template's scripts do not run: the template is not trusted.";
    return false;
  }
  CMVPage* InsertPage(CMVDocument& document, int index) override {
    CMavelDoc* doc = DrawingOf(document);
    return doc ? &doc->InsertPage(nullptr, index, false, true) : nullptr;
  }
  bool DeletePage(CMVDocument& document, int index) override {
    CMavelDoc* doc = DrawingOf(document);
    return doc && doc->DeletePage(index, false);
  }
  CMavelDoc* NewDocument() const { return m_newDocument; }

 private:
  CMavelDoc* DrawingOf(const CMVDocument& document) const {
    for (CMavelDoc* doc : m_app.Documents())
      if (&doc->GetModel() == &document) return doc;
    return nullptr;
  }

  CMavelinApp& m_app;
  CMavelDoc* m_newDocument;  // null once closed
};

}  // namespace

bool CMavelinApp::RunCommandFile(const std::u16string& path) {
  if (mv::IsCommandFileRunning()) return false;  // the file stays for later
  const std::string fsPath = mv::ToFileSystemPath(path);
  std::error_code ignored;
  CMavelDoc* doc = NewDocumentWithoutAsking();
  if (!doc) {
    std::filesystem::remove(fsPath, ignored);
    return false;
  }
  // The drawing shows once the command has drawn it.
  CFrameWnd* frame = nullptr;
  if (CBaseView* view = doc->GetActiveView()) frame = view->GetParentFrame();
  if (frame) frame->ShowWindow(SW_HIDE);

  CNewXmlArch archive;
  bool read = false;
  CommandReportHost reports(*this, *doc);
  CIACommandSerializer command(doc->GetModel(), mv::Utf8ToUtf16(std::filesystem::path(fsPath).parent_path().string()),
                               true, &reports);
  if (archive.Open(fsPath, true)) {
    CIATags tags;
    read = tags.RegisterTags() && command.ReadCommand(archive, tags);
  }
  ShowCommandReport(896, archive.GetMessages());
  ShowCommandReport(command.GetKind() == CIACommandSerializer::kTaskmap ? 593 : 896, command.GetCommandMessages());
  // "Gauge One" closes the new document: its report is the template's.
  if (frame && command.ShowFrameAgain() && reports.NewDocument()) {
    frame->ShowWindow(SW_SHOW);
    if (CBaseView* view = doc->GetActiveView()) view->Invalidate();
  }
  std::filesystem::remove(fsPath, ignored);
  return read;
}
