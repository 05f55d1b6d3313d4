#include "app/command_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/util/string_path.h"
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

CIACommandSerializer::CIACommandSerializer(CMVDocument& document, std::u16string commandFolder, bool allowTempFolder)
    : m_document(document), m_commandFolder(std::move(commandFolder)), m_allowTempFolder(allowTempFolder) {}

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
        // Visual reports need the report templates and their scripts.
        m_commandMessages = "The command \"Gauge One\" (visual reports) is not available in this program.";
      }
    } catch (...) {
      // A failing command leaves the document as far as it got.
    }
  }
  std::error_code ignored;
  if (m_hasPath && MayTouch(m_path)) fs::remove(mv::ToFileSystemPath(m_path), ignored);
  if (signalMade) fs::remove(mv::ToFileSystemPath(m_mutexFile), ignored);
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
