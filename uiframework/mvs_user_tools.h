// User tools: external programs the user adds to the menus and toolbars.
// Each tool has a label, a program, its arguments, a start directory and a
// command id from a range set aside for tools. The manager owns the ordered
// list, hands out the ids, runs a tool when its command arrives and keeps
// the list in the registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/user/user_types.h"

class CMVSUserTool : public CObject {
  DECLARE_SERIAL(CMVSUserTool)

 public:
  CMVSUserTool() = default;
  // Destroys the icon unless it is the shared default one.
  ~CMVSUserTool() override;
  CMVSUserTool(const CMVSUserTool&) = delete;
  CMVSUserTool& operator=(const CMVSUserTool&) = delete;

  const CString& GetCommand() const { return m_command; }
  // A new command brings the icon of its program.
  void SetCommand(const CString& command);
  // The icon at its own size, centred in the rectangle.
  void DrawIcon(HDC dc, const RECT& rect) const;
  HICON GetIcon() const { return m_icon; }
  // Starts the program with the arguments in the start directory, or opens
  // a document, folder or address the command names with the desktop's
  // default program; false for an empty command or when nothing started.
  virtual bool Run();
  // The program's small icon from the desktop (a bare name is looked up on
  // the search path first), else the default one.
  virtual HICON LoadIcon();
  // The shared default icon, made on first use and never destroyed.
  virtual HICON LoadDefaultIcon();
  virtual void FreeIcon();
  // Record: label, command, arguments, start directory, command id.
  void Serialize(CArchive& ar) override;

  // The arguments text as the program's argument list: blanks separate,
  // double quotes group ("" inside quotes is one quote). No other character
  // means anything: nothing is expanded or run by a shell.
  static std::vector<std::string> SplitArguments(const CString& arguments);

  CString label;
  CString arguments;
  CString initialDirectory;
  UINT commandId = 0;

 private:
  CString m_command;
  HICON m_icon = nullptr;
};

class MVSUserToolsManager {
 public:
  // Starts a program: its argument vector and the directory to start in
  // (empty: the program's own). The default starts it detached.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, const std::string& directory)>;

  MVSUserToolsManager(UINT placeholderCommand, UINT firstCommand, UINT lastCommand,
                      const CRuntimeClass* toolClass = nullptr);
  virtual ~MVSUserToolsManager();
  MVSUserToolsManager(const MVSUserToolsManager&) = delete;
  MVSUserToolsManager& operator=(const MVSUserToolsManager&) = delete;

  // The one manager, null while none exists.
  static MVSUserToolsManager* Instance() { return s_instance; }

  // A new tool with the lowest free id; null when the range is used up.
  CMVSUserTool* CreateTool();
  // Deletes the tool and takes its buttons off every toolbar.
  BOOL RemoveTool(CMVSUserTool* tool);
  BOOL MoveToolUp(CMVSUserTool* tool);
  BOOL MoveToolDown(CMVSUserTool* tool);
  CMVSUserTool* FindTool(UINT command) const;
  BOOL RunTool(UINT command) const;
  BOOL IsToolCommand(UINT command) const { return command >= m_first && command <= m_last; }

  // The list replaces the current one; FALSE (and an empty list) when
  // nothing usable is stored.
  BOOL LoadFromRegistry(const char16_t* profile);
  BOOL SaveToRegistry(const char16_t* profile);

  const std::vector<std::unique_ptr<CMVSUserTool>>& GetTools() const { return m_tools; }
  UINT GetPlaceholderCommand() const { return m_placeholder; }
  UINT GetFirstCommand() const { return m_first; }
  UINT GetLastCommand() const { return m_last; }
  // How many tools the range holds.
  int GetCapacity() const { return m_last >= m_first ? static_cast<int>(m_last - m_first + 1) : 0; }

  // Menu resources whose first submenus the tools page offers beside the
  // arguments and initial-directory fields (0: none); an item's string
  // resource is the text it types in.
  // The file dialog of the tools page's Browse: its filter (pairs of a
  // name and patterns, each ended by '|') and the extension added to names
  // typed without one (empty: none).
  CString browseFilter = u"Programs and documents|*|";
  CString browseDefaultExtension;
  UINT argumentsMenuId = 0;
  UINT directoryMenuId = 0;

  // Tests replace the launcher so that no process starts.
  static void SetLauncher(Launcher launcher);
  static const Launcher& GetLauncher();

 private:
  int IndexOf(const CMVSUserTool* tool) const;

  static MVSUserToolsManager* s_instance;
  std::vector<std::unique_ptr<CMVSUserTool>> m_tools;
  UINT m_placeholder;
  UINT m_first;
  UINT m_last;
  const CRuntimeClass* m_toolClass;
};
