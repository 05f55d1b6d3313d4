#include "app/command_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/report_book.h"
#include "core/util/string_path.h"
#include "fileformat/binary/library_file.h"
#include "model/document/mv_library.h"
#include "model/shapes/paint.h"
#include "fileformat/nativexml/collaboration_xml.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/tree_layout.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace {

namespace fs = std::filesystem;

bool g_commandRunning = false;

// Sets the running flag for one command, whatever way it ends.
class RunningCommand {
 public:
  RunningCommand() { g_commandRunning = true; }
  ~RunningCommand() { g_commandRunning = false; }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
};

// The real folder of a path whose file may not exist yet.
fs::path RealFolderOf(const std::u16string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(mv::ToFileSystemPath(path), error);
  if (error) return {};
  const fs::path folder = fs::canonical(absolute.parent_path(), error);
  return error ? fs::path() : folder;
}

}  // namespace

namespace mv {
bool IsCommandFileRunning() { return g_commandRunning; }
}  // namespace mv

namespace {

// The word of `Path` that selects the report list in place of one report.
constexpr std::u16string_view kReportList = u"Multiple";

// A template name from a command file names a file of the report folder
// itself: no folder part, no way up or out.
bool IsPlainTemplateName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"/\\:") == std::u16string::npos && name.find(u'\0') == std::u16string::npos;
}

}  // namespace

bool CIATags::RegisterTags() {
  const auto reader = [this]() { return dynamic_cast<CIACommandSerializer*>(GetSerializer()); };
  const auto end = [reader](void (CIACommandSerializer::*handler)(const char*)) {
    return CTagDelegate(nullptr, [reader, handler](const char* element) {
      if (CIACommandSerializer* r = reader()) (r->*handler)(element);
    });
  };
  const CTagDelegate command = end(&CIACommandSerializer::Execute);
  const CTagDelegate name = end(&CIACommandSerializer::OnName);
  const CTagDelegate data = end(&CIACommandSerializer::OnData);
  const CTagDelegate report = end(&CIACommandSerializer::OnReport);
  const CTagDelegate none(nullptr, nullptr);
  bool ok = RegisterTag("Command", nullptr, &command, 0);
  ok = RegisterTag("Name", "Command", &name, CTagItem::kKeepText) && ok;
  ok = RegisterTag("Data", "Command", &data, CTagItem::kKeepAttributes) && ok;
  ok = RegisterTag("Report", "Data", &report, CTagItem::kKeepAttributes) && ok;
  return RegisterTag("Options", "Command", &none, 0) && ok;
}

CIACommandSerializer::CIACommandSerializer(CMVDocument& document, std::u16string commandFolder, bool allowTempFolder,
                                           IVisualReportHost* reports)
    : m_document(document),
      m_commandFolder(std::move(commandFolder)),
      m_allowTempFolder(allowTempFolder),
      m_reportHost(reports) {}

bool CIACommandSerializer::ReadCommand(CNewXmlArch& archive, CIATags& table) {
  m_archive = &archive;
  const bool read = Read(archive, table, nullptr);
  m_archive = nullptr;
  return read;
}

void CIACommandSerializer::OnName(const char* element) {
  const CNewParamCell* cell = m_archive ? m_archive->GetElementCell(element) : nullptr;
  if (!cell) return;
  if (cell->GetText() == u"Taskmap One") m_kind = kTaskmap;
  else if (cell->GetText() == u"Gauge One") m_kind = kGauge;
  else m_kind = kNone;
}

void CIACommandSerializer::OnData(const char* element) {
  const CNewParamCell* cell = m_archive ? m_archive->GetElementCell(element) : nullptr;
  if (!cell) return;
  if (const std::u16string* value = cell->FindAttribute("Path")) m_path = *value, m_hasPath = true;
  if (const std::u16string* value = cell->FindAttribute("DashboardType")) m_dashboardType = *value, m_hasDashboard = true;
  if (const std::u16string* value = cell->FindAttribute("MutexFilePathName")) m_mutexFile = *value, m_hasMutex = true;
}

void CIACommandSerializer::OnReport(const char* element) {
  const CNewParamCell* cell = m_archive ? m_archive->GetElementCell(element) : nullptr;
  if (!cell) return;
  const std::u16string* name = cell->FindAttribute("Name");
  const std::u16string* path = cell->FindAttribute("Path");
  m_reports.emplace_back(name ? *name : std::u16string(), path ? *path : std::u16string());
}

bool CIACommandSerializer::MayTouch(const std::u16string& path) const {
  if (path.empty()) return false;
  const fs::path folder = RealFolderOf(path);
  if (folder.empty()) return false;
  std::error_code error;
  const fs::path commandFolder = fs::canonical(mv::ToFileSystemPath(m_commandFolder), error);
  if (!error && folder == commandFolder) return true;
  if (!m_allowTempFolder) return false;
  const fs::path temp = fs::canonical(mv::TempFolder(), error);
  return !error && folder == temp;
}

void CIACommandSerializer::Execute(const char*) {
  // The signal file exists exactly while the command runs; an existing
  // file or link is never written through.
  bool signalMade = false;
  if (m_hasMutex && MayTouch(m_mutexFile)) {
    const int fd = ::open(mv::ToFileSystemPath(m_mutexFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      signalMade = true;
    }
  }
  {
    RunningCommand running;
    try {
      if (m_kind == kTaskmap) {
        ImportWorkBreakdown();
      } else if (m_kind == kGauge) {
        BuildVisualReport();
      }
    } catch (...) {
      // A failing command leaves the document as far as it got.
    }
  }
  std::error_code ignored;
  // The data file goes; a folder of that name is no data file and stays.
  if (m_hasPath && !IsReportList() && MayTouch(m_path)) {
    const fs::path data = mv::ToFileSystemPath(m_path);
    if (!fs::is_directory(fs::symlink_status(data, ignored))) fs::remove(data, ignored);
  }
  if (signalMade) fs::remove(mv::ToFileSystemPath(m_mutexFile), ignored);
}

bool CIACommandSerializer::IsReportList() const { return m_kind == kGauge && m_path == kReportList; }

void CIACommandSerializer::FailVisualReport(std::string message) {
  m_commandMessages = std::move(message);
  if (m_reportHost == nullptr || !m_showFrame) return;
  m_showFrame = false;
  m_reportHost->CloseNewDocument();
}

void CIACommandSerializer::BuildVisualReport() {
  if (m_reportHost == nullptr) {
    m_commandMessages = "The command \"Gauge One\" (visual reports) is not available here.";
    return;
  }
  if (!m_hasDashboard) return FailVisualReport("The command \"Gauge One\" names no report template (DashboardType).");
  if (!IsPlainTemplateName(m_dashboardType))
    return FailVisualReport("The report template name \"" + mv::Utf16ToUtf8(m_dashboardType) +
                            "\" is not the name of a file in the report templates folder.");
  // Everything the report needs is checked before the new document goes,
  // so a failed command leaves nothing half made.
  const fs::path templatePath = fs::path(mv::ToFileSystemPath(m_reportHost->TemplatesFolder())) / "Project Management" /
                                (mv::ToFileSystemPath(m_dashboardType) + ".mvt");
  std::error_code error;
  if (!fs::is_regular_file(templatePath, error))
    return FailVisualReport("The report template " + templatePath.string() + " is missing.");
  fs::path longPath;
  if (!IsReportList()) {
    // Only a plain file: a device or a pipe named here would never end.
    const fs::path reportPath = mv::ToFileSystemPath(m_path);
    if (m_hasPath && fs::is_regular_file(reportPath, error)) longPath = fs::canonical(reportPath, error);
    if (longPath.empty() || error) return FailVisualReport("Cannot open the report file " + reportPath.string());
  }

  m_showFrame = false;
  m_reportHost->CloseNewDocument();
  CMVDocument* report = m_reportHost->OpenTemplate(mv::Utf8ToUtf16(templatePath.string()));
  if (report == nullptr) {
    m_commandMessages = "The report template " + templatePath.string() + " cannot be opened.";
    return;
  }
  CMVScriptLevel* level = m_reportHost->ScriptContextOf(*report);
  std::u16string refused;
  if (level == nullptr || !m_reportHost->MayRunScripts(*report, *level, refused)) {
    m_commandMessages = level ? mv::Utf16ToUtf8(refused) : "The report template " + templatePath.string() +
                                                               " has no script.";
    return;
  }
  if (IsReportList()) return BuildReportBook(*report, templatePath.string());
  std::string errors;
  switch (RunReportProcedure(*level, mv::Utf8ToUtf16(longPath.string()), errors)) {
    case ProcedureRun::kRan:
      break;
    case ProcedureRun::kNoProcedure:
      m_commandMessages = "The report template " + templatePath.string() + " has no procedure \"" +
                          kReportProcedure + "\": the report " + longPath.string() + " was not shown.";
      break;
    case ProcedureRun::kNotCompiled:
      m_commandMessages = "The script of the report template " + templatePath.string() + " does not compile:\n" + errors;
      break;
  }
}

void CIACommandSerializer::BuildReportBook(CMVDocument& report, const std::string& templateName) {
  const fs::path libraryPath =
      fs::path(mv::ToFileSystemPath(m_reportHost->LibrariesFolder())) / "Project Management" / "Chartbook.mvl";
  std::error_code error;
  auto library = fs::is_regular_file(libraryPath, error)
                     ? mv::OpenLibraryFile(libraryPath.string())
                     : mv::Result<std::unique_ptr<CMVLibrary>>(mv::Error{"missing"});
  if (!library.ok()) {
    m_commandMessages = "The library of report masters " + libraryPath.string() + " cannot be opened.";
    return;
  }
  std::string missing, errors;
  bool noProcedure = false;
  CReportBook book(
      report, *library.value(), *m_reportHost,
      [&](CMVPaint& object, const std::u16string& path) {
        // Only plain files reach a procedure.
        std::error_code ignored;
        const fs::path file = mv::ToFileSystemPath(path);
        const fs::path full = fs::is_regular_file(file, ignored) ? fs::canonical(file, ignored) : fs::path();
        if (full.empty()) {
          missing += "\n" + file.string();
          return;
        }
        // An object without a script of its own runs what its document's
        // script reaches.
        CMVScriptLevel* level = object.GetProgram() ? static_cast<CMVScriptLevel*>(&object)
                                                    : m_reportHost->ScriptContextOf(report);
        if (level && RunReportProcedure(*level, mv::Utf8ToUtf16(full.string()), errors) == ProcedureRun::kNoProcedure)
          noProcedure = true;
      },
      [this](const std::u16string& path) {
        std::error_code ignored;
        const fs::path file = mv::ToFileSystemPath(path);
        if (MayTouch(path) && fs::is_regular_file(fs::symlink_status(file, ignored))) fs::remove(file, ignored);
      });
  if (!book.Build(m_reports)) {
    m_commandMessages = "The report template " + templateName + " has no contents page.";
    return;
  }
  if (!missing.empty()) m_commandMessages += "Cannot open the report files:" + missing + "\n";
  if (noProcedure)
    m_commandMessages += "The report template " + templateName + " has no procedure \"" + kReportProcedure + "\".\n";
  if (!errors.empty())
    m_commandMessages += "The script of the report template " + templateName + " does not compile:\n" + errors;
}

void CIACommandSerializer::ImportWorkBreakdown() {
  CNewXmlArch archive;
  // Only a plain file: a device or a pipe named here would never end.
  std::error_code error;
  const bool opened = fs::is_regular_file(mv::ToFileSystemPath(m_path), error) &&
                      archive.Open(mv::ToFileSystemPath(m_path), true);
  m_document.SetLineJumpDirection(0, nullptr);
  CWBSTags tags;
  CWBSXMLSerializer reader;
  if (opened && tags.RegisterTags() && reader.Read(archive, &m_document, &tags, nullptr)) {
    if (CMVLayoutNode* root = reader.GetLayoutRoot()) {
      CMVLayoutParams params;
      CMVTreeLayout layout(params, nullptr);
      m_document.BeginChange(false);
      layout.Run(*root, nullptr);
      (void)m_document.EndChange(false);
    }
    m_document.RecalculateAll();
  }
  const std::string& messages = opened ? archive.GetMessages() : std::string();
  if (!opened) {
    m_commandMessages = "Cannot open the task file " + mv::ToFileSystemPath(m_path);
  } else {
    m_commandMessages = messages;
  }
}
