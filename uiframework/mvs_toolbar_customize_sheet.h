// CMVSToolbarCustomize: the customize dialog, a modeless property sheet over
// the main frame. While its window exists the framework is in customize
// mode. It gathers the application's commands into categories (one per
// top-level menu, plus one holding every command once) from which its
// pages list, drag and assign commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_property_sheet.h"
#include "uiframework/mvs_toolbar_button.h"

class CFrameWnd;
class CMVSToolBar;
class CMVSCustomizePage;
class CMVSToolbarsPage;
class CMVSKeyboardPage;
class CMVSUserToolsPage;
class CMVSOptionsPage;
class CMVSMousePage;
class CMVSMenuPage;

// The buttons of one command category: copies owned by the sheet.
using MVSCommandCategory = std::vector<std::unique_ptr<CMVSToolbarButton>>;

// Option bits of the sheet.
constexpr UINT MVS_CUSTOMIZE_MENU_SHADOWS = 0x01, MVS_CUSTOMIZE_TEXT_LABELS = 0x02,
               MVS_CUSTOMIZE_LOOK2000 = 0x04, MVS_CUSTOMIZE_MENU_ANIMATIONS = 0x08,
               MVS_CUSTOMIZE_NOHELP = 0x10, MVS_CUSTOMIZE_CONTEXT_HELP = 0x20;

class CMVSToolbarCustomize : public CPropertySheet {
  DECLARE_DYNAMIC(CMVSToolbarCustomize)

 public:
  CMVSToolbarCustomize(CFrameWnd* frame, BOOL scanMenus = TRUE, UINT flags = 31);
  ~CMVSToolbarCustomize() override;

  // The sheet whose window exists: customize mode runs while it is set.
  static CMVSToolbarCustomize* openCustomizeSheet;

  // Before Create: whether the toolbars page offers new, rename and delete.
  void AllowUserToolbars(BOOL allow);
  // Creates the modeless window and enters customize mode.
  virtual BOOL Create();

  // Files a copy of `button` under `category` (and under the all-commands
  // category); commands without a name and duplicates are left out.
  void AddButtonToCategory(const char16_t* category, const CMVSToolbarButton& button, int insertAt = -1);
  // Category names in order of creation, the all-commands one last; each
  // row's data is its MVSCommandCategory.
  void ListCategoriesInList(HWND listBox) const;
  void ListCategoriesInCombo(HWND comboBox) const;
  // Every command once: its text, the command id as data.
  virtual void ListAllCommands(HWND listBox) const;
  // The name of the first button with the command; null when none.
  const char16_t* GetCommandName(UINT command) const;
  const MVSCommandCategory* FindCategory(const char16_t* name) const;
  const std::vector<CString>& GetCategoryNames() const { return m_categoryNames; }
  const CString& GetAllCommandsName() const { return m_allCommandsCategory; }
  // A toolbar was shown or hidden while customizing: its check follows.
  void OnToolbarVisibilityChanged(CMVSToolBar* bar, BOOL visible);

  CFrameWnd* GetFrame() const { return m_frame; }
  UINT GetFlags() const { return m_flags; }
  CMVSToolbarsPage* GetToolbarsPage() const { return m_toolbarsPage.get(); }
  CMVSMenuPage* GetMenuPage() const { return m_menuPage.get(); }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void PostNcDestroy() override;
  void EnableCustomizeMode(BOOL on);
  void ScanApplicationMenus();
  void ScanMenu(HMENU menu, BOOL inPopup, const char16_t* category);
  void AddUserToolsToCategory(const char16_t* category);

  DECLARE_MESSAGE_MAP()

 private:
  std::map<std::u16string, MVSCommandCategory> m_categories;
  std::vector<CString> m_categoryNames;
  std::unique_ptr<CMVSCustomizePage> m_commandsPage;
  std::unique_ptr<CMVSToolbarsPage> m_toolbarsPage;
  std::unique_ptr<CMVSKeyboardPage> m_keyboardPage;
  std::unique_ptr<CMVSUserToolsPage> m_toolsPage;
  std::unique_ptr<CMVSOptionsPage> m_optionsPage;
  std::unique_ptr<CMVSMousePage> m_mousePage;
  std::unique_ptr<CMVSMenuPage> m_menuPage;
  CString m_allCommandsCategory;
  CFrameWnd* m_frame;
  BOOL m_scanMenus;
  UINT m_flags;
};
