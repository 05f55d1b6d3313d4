#include "uiframework/mvs_user_tools.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "platform/afx/afx_archive.h"
#include "platform/base/utf16.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/shell/launch.h"
#include "uiframework/mvs_user_tool_icon.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"

IMPLEMENT_SERIAL(CMVSUserTool, CObject, VERSIONABLE_SCHEMA | 1)

MVSUserToolsManager* MVSUserToolsManager::s_instance = nullptr;

namespace {

constexpr UINT kDefaultToolIcon = 16931;

std::string Utf8(const CString& text) { return mv::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength())); }

bool DefaultLaunch(const std::vector<std::string>& argv, const std::string& directory) {
  if (directory.empty()) return mv::SpawnDetached(argv);
  // env changes into the directory and then runs the program itself: still
  // no shell. It would take a program name holding '=' for a variable.
  if (argv.front().find('=') != std::string::npos) return false;
  std::vector<std::string> withDirectory{"env", "-C", directory, "--"};
  withDirectory.insert(withDirectory.end(), argv.begin(), argv.end());
  return mv::SpawnDetached(withDirectory);
}

MVSUserToolsManager::Launcher& CurrentLauncher() {
  static MVSUserToolsManager::Launcher launcher = DefaultLaunch;
  return launcher;
}

// The tool list as one archived object: the count, then each tool with its
// class tag.
class ToolListRecord : public CObject {
 public:
  explicit ToolListRecord(std::vector<std::unique_ptr<CMVSUserTool>>& tools) : m_tools(tools) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(m_tools.size());
      for (const auto& tool : m_tools) ar.WriteObject(tool.get());
      return;
    }
    const DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      std::unique_ptr<CMVSUserTool> tool(static_cast<CMVSUserTool*>(ar.ReadNewObject(RUNTIME_CLASS(CMVSUserTool))));
      if (tool) m_tools.push_back(std::move(tool));
    }
  }

 private:
  std::vector<std::unique_ptr<CMVSUserTool>>& m_tools;
};

CString ToolsKey(const char16_t* profile) { return mv::BuildStateKeyPath(u"MVSUserToolsManager", profile); }

}  // namespace

// ---------------------------------------------------------------------------
// A tool

std::vector<std::string> CMVSUserTool::SplitArguments(const CString& arguments) {
  std::vector<std::string> out;
  const std::u16string text(arguments.GetString(), static_cast<std::size_t>(arguments.GetLength()));
  std::u16string current;
  bool inQuotes = false, haveArgument = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      if (inQuotes && i + 1 < text.size() && text[i + 1] == u'"') {
        current += u'"';
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
      haveArgument = true;
    } else if (!inQuotes && (c == u' ' || c == u'\t')) {
      if (haveArgument) out.push_back(mv::Utf16ToUtf8(current));
      current.clear();
      haveArgument = false;
    } else {
      current += c;
      haveArgument = true;
    }
  }
  if (haveArgument) out.push_back(mv::Utf16ToUtf8(current));
  return out;
}

CMVSUserTool::~CMVSUserTool() { FreeIcon(); }

void CMVSUserTool::SetCommand(const CString& command) {
  if (command == m_command) return;
  m_command = command;
  FreeIcon();
  m_icon = LoadIcon();
}

HICON CMVSUserTool::LoadIcon() {
  const std::string command = Utf8(m_command);
  // A name without a folder part is a program on the search path.
  const std::string program = mv::FindProgramOnSearchPath(command);
  if (program.empty()) return LoadDefaultIcon();
  HICON icon = mv::LoadProgramIcon(program, GetSystemMetrics(SM_CXSMICON));
  return icon ? icon : LoadDefaultIcon();
}

HICON CMVSUserTool::LoadDefaultIcon() {
  MVSUiData& ui = MVSUiData::Instance();
  if (!ui.userToolIcon) {
    const int size = GetSystemMetrics(SM_CXSMICON);
    if (const mv::ImageResource* image = mv::FindImageResource(mv::ImageResource::Kind::kIcon, kDefaultToolIcon)) {
      ui.userToolIcon = mv::IconFromPng(image->png, size);
    }
    if (!ui.userToolIcon) ui.userToolIcon = mv::MakeGenericProgramIcon(size);
  }
  return ui.userToolIcon;
}

void CMVSUserTool::FreeIcon() {
  if (m_icon && m_icon != MVSUiData::Instance().userToolIcon) DestroyIcon(m_icon);
  m_icon = nullptr;
}

void CMVSUserTool::DrawIcon(HDC dc, const RECT& rect) const {
  if (!m_icon) return;
  const int small = GetSystemMetrics(SM_CXSMICON), smallHeight = GetSystemMetrics(SM_CYSMICON);
  const int x = rect.left + std::max(0, (static_cast<int>(rect.right - rect.left) - small) / 2);
  const int y = rect.top + std::max(0, (static_cast<int>(rect.bottom - rect.top) - smallHeight) / 2);
  DrawIconEx(dc, x, y, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
}

namespace {

// An address: a scheme of letters, digits, '+', '-' or '.' before "://".
bool IsAddress(const std::string& command) {
  const std::size_t colon = command.find("://");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(command[0]))) return false;
  return std::all_of(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// The document, folder or address the command names, to be opened with the
// desktop's default program; empty when the command is a program (a file
// anyone may execute, or a name for the search path).
std::string DesktopTarget(const std::string& command, const std::string& directory) {
  if (IsAddress(command)) return command;
  std::filesystem::path path(command);
  if (path.is_relative() && !directory.empty()) path = std::filesystem::path(directory) / path;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return {};
  using std::filesystem::perms;
  const bool document = std::filesystem::is_directory(status) ||
                        (std::filesystem::is_regular_file(status) &&
                         (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) ==
                             perms::none);
  return document ? path.string() : std::string();
}

}  // namespace

bool CMVSUserTool::Run() {
  if (m_command.IsEmpty()) return false;
  const std::string directory = Utf8(initialDirectory);
  if (const std::string target = DesktopTarget(Utf8(m_command), directory); !target.empty()) {
    // The opener reads a leading '-' as an option; it takes no arguments.
    if (target.front() == '-') return false;
    return MVSUserToolsManager::GetLauncher()({"xdg-open", target}, directory);
  }
  std::vector<std::string> argv{Utf8(m_command)};
  for (std::string& argument : SplitArguments(arguments)) argv.push_back(std::move(argument));
  return MVSUserToolsManager::GetLauncher()(argv, Utf8(initialDirectory));
}

void CMVSUserTool::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << label << m_command << arguments << initialDirectory << static_cast<std::uint32_t>(commandId);
    return;
  }
  CString command;
  std::uint32_t id = 0;
  ar >> label >> command >> arguments >> initialDirectory >> id;
  SetCommand(command);
  commandId = id;
}

// ---------------------------------------------------------------------------
// The manager

MVSUserToolsManager::MVSUserToolsManager(UINT placeholderCommand, UINT firstCommand, UINT lastCommand,
                                         const CRuntimeClass* toolClass)
    : m_placeholder(placeholderCommand),
      m_first(firstCommand),
      m_last(lastCommand),
      m_toolClass(toolClass ? toolClass : RUNTIME_CLASS(CMVSUserTool)) {
  s_instance = this;
}

MVSUserToolsManager::~MVSUserToolsManager() {
  if (s_instance == this) s_instance = nullptr;
}

void MVSUserToolsManager::SetLauncher(Launcher launcher) {
  CurrentLauncher() = launcher ? std::move(launcher) : Launcher(DefaultLaunch);
}

const MVSUserToolsManager::Launcher& MVSUserToolsManager::GetLauncher() { return CurrentLauncher(); }

int MVSUserToolsManager::IndexOf(const CMVSUserTool* tool) const {
  for (std::size_t i = 0; i < m_tools.size(); ++i) {
    if (m_tools[i].get() == tool) return static_cast<int>(i);
  }
  return -1;
}

CMVSUserTool* MVSUserToolsManager::CreateTool() {
  if (static_cast<int>(m_tools.size()) >= GetCapacity()) return nullptr;
  UINT id = m_first;
  while (FindTool(id)) ++id;
  std::unique_ptr<CMVSUserTool> tool(static_cast<CMVSUserTool*>(m_toolClass->CreateObject()));
  if (!tool) return nullptr;
  tool->commandId = id;
  m_tools.push_back(std::move(tool));
  return m_tools.back().get();
}

BOOL MVSUserToolsManager::RemoveTool(CMVSUserTool* tool) {
  const int index = IndexOf(tool);
  if (index < 0) return FALSE;
  const UINT command = tool->commandId;
  m_tools.erase(m_tools.begin() + index);
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    bool removed = false;
    for (int at = bar->CommandToIndex(command); at >= 0; at = bar->CommandToIndex(command)) {
      if (!bar->RemoveButton(at)) break;
      removed = true;
    }
    if (removed) bar->AdjustLayout();
  }
  return TRUE;
}

BOOL MVSUserToolsManager::MoveToolUp(CMVSUserTool* tool) {
  const int index = IndexOf(tool);
  if (index <= 0) return FALSE;
  std::swap(m_tools[static_cast<std::size_t>(index)], m_tools[static_cast<std::size_t>(index - 1)]);
  return TRUE;
}

BOOL MVSUserToolsManager::MoveToolDown(CMVSUserTool* tool) {
  const int index = IndexOf(tool);
  if (index < 0 || index + 1 >= static_cast<int>(m_tools.size())) return FALSE;
  std::swap(m_tools[static_cast<std::size_t>(index)], m_tools[static_cast<std::size_t>(index + 1)]);
  return TRUE;
}

CMVSUserTool* MVSUserToolsManager::FindTool(UINT command) const {
  if (!IsToolCommand(command)) return nullptr;
  for (const auto& tool : m_tools) {
    if (tool->commandId == command) return tool.get();
  }
  return nullptr;
}

BOOL MVSUserToolsManager::RunTool(UINT command) const {
  CMVSUserTool* tool = FindTool(command);
  return tool && tool->Run() ? TRUE : FALSE;
}

BOOL MVSUserToolsManager::LoadFromRegistry(const char16_t* profile) {
  m_tools.clear();
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.Open(ToolsKey(profile).GetString())) return FALSE;
  std::vector<std::unique_ptr<CMVSUserTool>> loaded;
  ToolListRecord record(loaded);
  if (!registry.ReadObject(u"Tools", record)) return FALSE;
  // Tools outside the range, or sharing an id, could never run: dropped.
  for (auto& tool : loaded) {
    if (IsToolCommand(tool->commandId) && !FindTool(tool->commandId)) m_tools.push_back(std::move(tool));
  }
  return TRUE;
}

BOOL MVSUserToolsManager::SaveToRegistry(const char16_t* profile) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(ToolsKey(profile).GetString())) return FALSE;
  ToolListRecord record(m_tools);
  return registry.WriteObject(u"Tools", record);
}
