// The panel layout in the registry: saved, the framework torn down and
// rebuilt identically; the default layout when nothing is stored; values
// written by hand.
#include <gtest/gtest.h>

#include <string>

#include "panels/dock_form_factory.h"
#include "panels/panel_layout.h"
#include "panels/tests/panel_fixture.h"
#include "platform/afx/afx_dock.h"
#include "platform/registry/win_registry.h"

namespace mv::paneltests {
namespace {

using namespace mv::forms;

struct BarState {
  BYTE dialogId;
  bool floating;
  bool visible;
  RECT rect;
  BarForms forms;
  std::vector<int> currentTabs;
  bool operator==(const BarState& o) const {
    return dialogId == o.dialogId && floating == o.floating && visible == o.visible && ::EqualRect(&rect, &o.rect) &&
           forms == o.forms && currentTabs == o.currentTabs;
  }
};

std::ostream& operator<<(std::ostream& out, const BarState& s) {
  out << "bar " << int(s.dialogId) << (s.floating ? " floating" : " docked") << (s.visible ? " shown" : " hidden")
      << " (" << s.rect.left << "," << s.rect.top << ")-(" << s.rect.right << "," << s.rect.bottom << ")";
  for (std::size_t p = 0; p < s.forms.size(); ++p) {
    out << " [";
    for (UINT id : s.forms[p]) out << id << " ";
    out << "current " << s.currentTabs[p] << "]";
  }
  return out;
}

class PanelLayout : public PanelFixture {
 protected:
  std::vector<BarState> Snapshot() {
    std::vector<BarState> result;
    for (CDragDlg* bar : mv::panels::DialogBars()) {
      BarState s{
          bar->GetDialogId(), bar->IsFloating() != FALSE, (bar->GetStyle() & WS_VISIBLE) != 0, {}, FormsOf(*bar), {}};
      bar->GetWindowRect(&s.rect);
      for (int p = 0; p < bar->GetPanelCount(); ++p) s.currentTabs.push_back(bar->GetPanel(p)->GetCurrentTab());
      result.push_back(s);
    }
    return result;
  }
  // The settings key, made when missing.
  HKEY Settings() {
    HKEY key = nullptr;
    const std::u16string path = u"Software\\Halvard\\Test\\" + std::u16string(kPanelSettingsKey);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static void Put(HKEY key, const char16_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
  static bool Has(HKEY key, const char16_t* sub) {
    HKEY found = nullptr;
    if (RegOpenKeyExW(key, sub, 0, KEY_READ, &found) != ERROR_SUCCESS) return false;
    RegCloseKey(found);
    return true;
  }
  void Rebuild() {
    mv::panels::DeleteAllDialogBars();
    Settle();
    ASSERT_TRUE(mv::panels::DialogBars().empty());
    ASSERT_TRUE(LoadPanelLayout(m_frame));
    Settle();
  }
};

TEST_F(PanelLayout, SavedLayoutIsRebuiltIdentically) {
  CDragDlg& docked = MakeBar({{kFill, kLine, kBehaviour}, {}});
  docked.GetPanel(0)->SelectTab(2);
  CDragDlg& floating = MakeBar({{kInformation}});
  m_frame->FloatControlBar(&floating, CPoint(300, 200), CBRS_ALIGN_TOP);
  ToggleForm(kLine, false);
  m_frame->RecalcLayout();
  Settle();
  const std::vector<BarState> before = Snapshot();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(before[1].floating);

  SavePanelLayout();
  Rebuild();
  m_frame->RecalcLayout();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(mv::panels::NextDialogId(), 2) << "after the last restored id";

  // The hidden form's place survived the restart.
  ToggleForm(kLine, true);
  EXPECT_EQ(FormsOf(*mv::panels::DialogBars()[0]), (BarForms{{kFill, kLine, kBehaviour}}));
}

TEST_F(PanelLayout, NothingStoredGivesTheDefaultAndASmallerSaveLeavesNoStaleBars) {
  EXPECT_FALSE(LoadPanelLayout(m_frame));
  CreateDefaultPanelLayout(m_frame);
  Settle();
  ASSERT_EQ(mv::panels::DialogBars().size(), 2u) << "the forms' bar and the help bar";
  CDragDlg& bar = *mv::panels::DialogBars()[0];
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine, kLayers, kProtection, kBehaviour, kInformation, kDoubleClick,
                                     kPageNavigator, kGeometry}}))
      << "fill first";
  EXPECT_EQ(bar.GetPanel(0)->GetCurrentTab(), 0);
  EXPECT_TRUE(bar.IsWindowVisible());
  ASSERT_NE(bar.m_pDockBar, nullptr);
  EXPECT_EQ(static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_RIGHT);
  CDragDlg& help = *mv::panels::DialogBars()[1];
  EXPECT_EQ(mv::panels::HelpBar(), &help);
  EXPECT_TRUE(help.IsWindowVisible());
  ASSERT_NE(help.m_pDockBar, nullptr);
  EXPECT_EQ(static_cast<UINT>(help.m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_RIGHT);

  for (int i = 0; i < 3; ++i) MakeBar({{}});
  SavePanelLayout();
  HKEY settings = Settings();
  EXPECT_TRUE(Has(settings, u"Floating Dialog 4"));
  delete mv::panels::DialogBars()[4];
  delete mv::panels::DialogBars()[3];
  SavePanelLayout();
  EXPECT_TRUE(Has(settings, u"Floating Dialog 2"));
  EXPECT_FALSE(Has(settings, u"Floating Dialog 3"));
  EXPECT_FALSE(Has(settings, u"Floating Dialog 4"));
  RegCloseKey(settings);
}

TEST_F(PanelLayout, HandWrittenValuesSelectTabsAndPlaceFloatingBars) {
  struct Case {
    DWORD activeTab;
    int expectedTab;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 2}, Case{4, 0}}) {
    mv::panels::DeleteAllDialogBars();
    HKEY settings = Settings();
    RegDeleteTreeW(settings, nullptr);
    Put(settings, u"Dialogs Count", 1);
    HKEY bar = nullptr, panel = nullptr;
    RegCreateKeyExW(settings, u"Floating Dialog 0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bar, nullptr);
    // No "Visible" and no "Panel Count": shown, one panel.
    for (auto [name, value] : {std::pair{u"Left", 300}, {u"Top", 200}, {u"Right", 560}, {u"Bottom", 500},
                               {u"Floating", 1}, {u"Dialog ID", 7}})
      Put(bar, name, static_cast<DWORD>(value));
    RegCreateKeyExW(bar, u"Panel 0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &panel, nullptr);
    Put(panel, u"Tab Count", 3);
    Put(panel, u"Active Tab", c.activeTab);
    Put(panel, u"Form 0", kFill);
    Put(panel, u"Form 1", kLine);
    Put(panel, u"Form 2", kBehaviour);
    Put(panel, u"Form 3", kInformation);  // beyond the count: not read
    RegCloseKey(panel);
    RegCloseKey(bar);
    RegCloseKey(settings);

    ASSERT_TRUE(LoadPanelLayout(m_frame));
    Settle();
    ASSERT_EQ(mv::panels::DialogBars().size(), 1u);
    CDragDlg& made = *mv::panels::DialogBars()[0];
    EXPECT_EQ(FormsOf(made), (BarForms{{kFill, kLine, kBehaviour}}));
    EXPECT_EQ(made.GetPanel(0)->GetCurrentTab(), c.expectedTab) << "Active Tab " << c.activeTab;
    EXPECT_EQ(made.GetDialogId(), 7);
    EXPECT_TRUE(made.IsFloating());
    EXPECT_TRUE(made.IsWindowVisible());
    RECT r{};
    made.GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
  }

  // Counts edited to the largest number: read as far as a sane bound, at once.
  mv::panels::DeleteAllDialogBars();
  HKEY settings = Settings();
  Put(settings, u"Dialogs Count", 0xFFFFFFFF);
  HKEY panel = nullptr;
  RegOpenKeyExW(settings, u"Floating Dialog 0\\Panel 0", 0, KEY_ALL_ACCESS, &panel);
  Put(panel, u"Tab Count", 0xFFFFFFFF);
  RegCloseKey(panel);
  RegCloseKey(settings);
  ASSERT_TRUE(LoadPanelLayout(m_frame));
  ASSERT_EQ(mv::panels::DialogBars().size(), 1u);
  EXPECT_EQ(FormsOf(*mv::panels::DialogBars()[0]), (BarForms{{kFill, kLine, kBehaviour, kInformation}}));
}

}  // namespace
}  // namespace mv::paneltests
