// The keyboard manager: key names of accelerator entries, tables stored in
// the registry and read back, replaced tables running their commands, the
// shortcut caches and the shortcut in toolbar tooltips and menu rows.
#include "uiframework/mvs_keyboard_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr const char16_t* kKeysProfile = u"Software\\Test\\Settings\\";

std::vector<ACCEL> TableEntries(HACCEL table) {
  std::vector<ACCEL> out(static_cast<std::size_t>(::CopyAcceleratorTableW(table, nullptr, 0)));
  if (!out.empty()) ::CopyAcceleratorTableW(table, out.data(), static_cast<int>(out.size()));
  return out;
}

bool SameTableEntries(const std::vector<ACCEL>& a, const std::vector<ACCEL>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd) return false;
  return true;
}

class KeyCommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class KeyboardManager : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::RegisterResourcesWithUser(nullptr);
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("keys_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
  }
  void TearDown() override {
    MVSKeyboardManager::FreeShortcutCaches();
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
  }

  // A main frame with the frame table and an MDI template with its own.
  struct Program {
    CWinApp app{u"Test"};
    CMultiDocTemplate* docTemplate = nullptr;  // owned by the application
    KeyCommandFrame frame;
    Program() {
      docTemplate = new CMultiDocTemplate(mvtest::kTemplateAccelId, RUNTIME_CLASS(CDocument),
                                          RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
      docTemplate->LoadTemplate();
      app.AddDocTemplate(docTemplate);
      frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
      frame.m_hAccelTable = mv::AfxLoadAccelerators(mvtest::kFrameAccelId);
      frame.m_bOwnMenuAndAccel = TRUE;
      frame.m_nIDHelp = mvtest::kFrameAccelId;
      app.m_pMainWnd = &frame;
    }
    ~Program() {
      frame.DestroyWindow();
      app.m_pMainWnd = nullptr;
    }
  };

  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

TEST_F(KeyboardManager, EntriesAreNamedKeyByKey) {
  struct Case {
    BYTE flags;
    WORD key;
    const char16_t* want;
  };
  const Case kCases[] = {
      {FVIRTKEY | FCONTROL | FSHIFT, 'N', u"Ctrl+Shift+N"},
      {FVIRTKEY | FCONTROL | FSHIFT | FALT, 'N', u"Ctrl+Shift+Alt+N"},  // fixed modifier order
      {FVIRTKEY | FALT, VK_F4, u"Alt+F4"},
      {FVIRTKEY | FSHIFT, VK_PRIOR, u"Shift+Page up"},  // one capital only
      {FVIRTKEY | FCONTROL, VK_LEFT, u"Ctrl+Left"},    // extended: not the keypad's 4
      {FVIRTKEY, VK_DELETE, u"Delete"},
      {FVIRTKEY, VK_HOME, u"Home"},
      {FVIRTKEY, VK_RETURN, u"Enter"},
      {FVIRTKEY | FCONTROL, VK_ESCAPE, u"Ctrl+Esc"},
      {FCONTROL, VK_ESCAPE, u"Ctrl+"},  // a character Escape is left out
      {FVIRTKEY | FCONTROL, VK_MULTIPLY, u"Ctrl+Num *"},  // the numeric pad's keys
      {FVIRTKEY, VK_ADD, u"Num +"},
      {FVIRTKEY, VK_SUBTRACT, u"Num -"},
      {FVIRTKEY | FSHIFT, VK_DIVIDE, u"Shift+Num /"},
      {FVIRTKEY, VK_NUMPAD0 + 7, u"Num 7"},
      {FVIRTKEY, VK_DECIMAL, u"Num del"},
      {0, 'a', u"a"},                    // a character key stands as itself
  };
  for (const Case& c : kCases) {
    const ACCEL entry{c.flags, c.key, 1};
    CString text(u"stale");
    MVSAccelKeyName(&entry).Format(text);
    EXPECT_EQ(text, CString(c.want)) << "flags " << int(c.flags) << " key " << c.key;
  }
  CString none(u"stale");
  MVSAccelKeyName(nullptr).Format(none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(KeyboardManager, TypedKeysBecomeUpperCaseUnlessAltIsHeld) {
  EXPECT_EQ(TranslateKeyToChar('f'), UINT('F'));
  EXPECT_EQ(TranslateKeyToChar('7'), UINT('7'));
  mv::input::KeyDown(VK_MENU);
  EXPECT_EQ(TranslateKeyToChar('f'), UINT('f'));
  mv::input::KeyUp(VK_MENU);
  EXPECT_EQ(TranslateKeyToChar('f'), UINT('F'));
}

// Tables changed by the user are stored, the program is torn down, and a new
// one built from the resources reads the changed tables back.
TEST_F(KeyboardManager, StoredTablesComeBackAfterARestart) {
  const ACCEL frameKeys[] = {{FVIRTKEY | FCONTROL, 'K', 1004}, {FVIRTKEY | FSHIFT, VK_F5, 1001}, {0, 'q', 1002}};
  const ACCEL templateKeys[] = {{FVIRTKEY | FALT, VK_HOME, 1003}};
  std::vector<ACCEL> savedFrame, savedTemplate;
  {
    Program program;
    MVSKeyboardManager manager;
    ASSERT_TRUE(manager.InstallAcceleratorEntries(nullptr, frameKeys, 3));
    ASSERT_TRUE(manager.InstallAcceleratorEntries(program.docTemplate, templateKeys, 1));
    savedFrame = TableEntries(program.frame.m_hAccelTable);
    savedTemplate = TableEntries(program.docTemplate->m_hAccelTable);
    EXPECT_TRUE(manager.SaveToRegistry(kKeysProfile));
  }
  // Six-byte little-endian records, without a header.
  MVSRegistry registry(FALSE, TRUE);
  std::vector<BYTE> bytes;
  ASSERT_TRUE(registry.Open(CString(kKeysProfile) + u"MVSKeyboard-301"));
  ASSERT_TRUE(registry.Read(u"Accelerators", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{FVIRTKEY | FALT, 0, VK_HOME, 0, 0xEB, 0x03}));
  ASSERT_TRUE(registry.Open(CString(kKeysProfile) + u"MVSKeyboard-0"));
  ASSERT_TRUE(registry.Read(u"Accelerators", bytes));
  EXPECT_EQ(bytes.size(), 18u);

  Program program;
  MVSKeyboardManager manager;
  EXPECT_FALSE(SameTableEntries(TableEntries(program.frame.m_hAccelTable), savedFrame)) << "the resource's table";
  EXPECT_TRUE(manager.LoadFromRegistry(kKeysProfile));
  EXPECT_TRUE(SameTableEntries(TableEntries(program.frame.m_hAccelTable), savedFrame));
  EXPECT_TRUE(SameTableEntries(TableEntries(program.docTemplate->m_hAccelTable), savedTemplate));

  // Reset brings the resources' tables back.
  manager.ResetAllAccelerators();
  EXPECT_TRUE(SameTableEntries(TableEntries(program.frame.m_hAccelTable),
                          *mv::FindAcceleratorResource(mvtest::kFrameAccelId)));
  EXPECT_TRUE(SameTableEntries(TableEntries(program.docTemplate->m_hAccelTable),
                          *mv::FindAcceleratorResource(mvtest::kTemplateAccelId)));
}

TEST_F(KeyboardManager, TablesAreNeitherGivenNorStoredWhereThereWereNone) {
  {
    Program program;
    ::DestroyAcceleratorTable(program.docTemplate->m_hAccelTable);
    program.docTemplate->m_hAccelTable = nullptr;
    MVSKeyboardManager manager;
    manager.SaveToRegistry(kKeysProfile);
    MVSRegistry registry(FALSE, TRUE);
    EXPECT_FALSE(registry.Open(CString(kKeysProfile) + u"MVSKeyboard-301"));
    EXPECT_TRUE(registry.Open(CString(kKeysProfile) + u"MVSKeyboard-0"));
  }
  // A stored template table is not given to a template without one, and a
  // damaged (empty) value leaves the frame's table in place.
  {
    MVSRegistry writer(FALSE, FALSE);
    ASSERT_TRUE(writer.CreateKey(CString(kKeysProfile) + u"MVSKeyboard-301"));
    ASSERT_TRUE(writer.Write(u"Accelerators", std::vector<BYTE>{FVIRTKEY, 0, 'Z', 0, 0xE9, 0x03}));
    ASSERT_TRUE(writer.CreateKey(CString(kKeysProfile) + u"MVSKeyboard-0"));
    ASSERT_TRUE(writer.Write(u"Accelerators", std::vector<BYTE>{1, 2, 3}));
  }
  Program program;
  ::DestroyAcceleratorTable(program.docTemplate->m_hAccelTable);
  program.docTemplate->m_hAccelTable = nullptr;
  HACCEL before = program.frame.m_hAccelTable;
  MVSKeyboardManager manager;
  manager.LoadFromRegistry(kKeysProfile);
  EXPECT_EQ(program.docTemplate->m_hAccelTable, nullptr);
  EXPECT_EQ(program.frame.m_hAccelTable, before);
}

// After the keyboard page replaces a table, the key runs its new command and
// the old binding is gone.
TEST_F(KeyboardManager, AReplacedTableRunsItsNewCommandFromTheKey) {
  Program program;
  MVSKeyboardManager manager;
  auto pressCtrl = [&](UINT key) {
    mv::input::KeyDown(VK_CONTROL);
    mv::PumpMessages();
    MSG msg{program.frame.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    const BOOL taken = program.frame.PreTranslateMessage(&msg);
    mv::input::KeyUp(VK_CONTROL);
    mv::PumpMessages();
    return taken;
  };
  EXPECT_TRUE(pressCtrl('O'));
  EXPECT_EQ(program.frame.commands, std::vector<UINT>{1001});

  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'K', 1004}};
  ASSERT_TRUE(manager.InstallAcceleratorEntries(nullptr, keys, 1));
  program.frame.commands.clear();
  EXPECT_TRUE(pressCtrl('K'));
  EXPECT_FALSE(pressCtrl('O'));
  EXPECT_EQ(program.frame.commands, std::vector<UINT>{1004});

  EXPECT_FALSE(manager.InstallAcceleratorEntries(nullptr, keys, 0)) << "no table from no entries";
}

// Frames of a template's documents share its table; a replacement reaches
// every frame that held it and no other.
TEST_F(KeyboardManager, EveryFrameSharingATemplateTableGetsTheNewOne) {
  Program program;
  MVSKeyboardManager manager;
  CDocument* doc = new CDocument;
  program.docTemplate->AddDocument(doc);
  CFrameWnd frames[3];
  CView views[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(frames[i].CreateEx(0, nullptr, u"Child", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(views[i].CreateEx(0, nullptr, u"", WS_CHILD, CRect(0, 0, 50, 50), &frames[i], AFX_IDW_PANE_FIRST));
    doc->AddView(&views[i]);
  }
  HACCEL own = mv::AfxLoadAccelerators(mvtest::kFrameAccelId);
  frames[0].m_hAccelTable = frames[1].m_hAccelTable = program.docTemplate->m_hAccelTable;
  frames[2].m_hAccelTable = own;

  const ACCEL keys[] = {{FVIRTKEY, VK_F9, 1002}};
  ASSERT_TRUE(manager.InstallAcceleratorEntries(program.docTemplate, keys, 1));
  HACCEL installed = program.docTemplate->m_hAccelTable;
  EXPECT_TRUE(SameTableEntries(TableEntries(installed), {keys[0]}));
  EXPECT_EQ(frames[0].m_hAccelTable, installed);
  EXPECT_EQ(frames[1].m_hAccelTable, installed);
  EXPECT_EQ(frames[2].m_hAccelTable, own);

  // Installing the table already held keeps it alive.
  EXPECT_TRUE(manager.ReplaceAcceleratorTable(program.docTemplate, installed));
  EXPECT_EQ(TableEntries(installed).size(), 1u);

  // The document closes itself with its last view.
  for (int i = 0; i < 3; ++i) {
    doc->RemoveView(&views[i]);
    frames[i].DestroyWindow();
  }
  ::DestroyAcceleratorTable(own);
}

TEST_F(KeyboardManager, ShortcutTextComesFromTheFramesTableThroughItsCache) {
  Program program;
  CString text;
  EXPECT_TRUE(MVSKeyboardManager::FindShortcutText(1002, text, &program.frame, TRUE));
  EXPECT_EQ(text, CString(u"Ctrl+S"));
  EXPECT_FALSE(MVSKeyboardManager::FindShortcutText(1003, text, &program.frame, TRUE));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(MVSKeyboardManager::FindShortcutText(1001, text, nullptr, TRUE));

  // A table replaced behind the cache's back under the same handle is not
  // seen; a new handle is.
  MVSKeyboardManager manager;
  const ACCEL keys[] = {{FVIRTKEY | FALT, 'S', 1002}, {FVIRTKEY | FCONTROL, 'S', 1002}};
  ASSERT_TRUE(manager.InstallAcceleratorEntries(nullptr, keys, 2));
  EXPECT_TRUE(MVSKeyboardManager::FindShortcutText(1002, text, &program.frame, TRUE));
  EXPECT_EQ(text, CString(u"Alt+S")) << "the first entry of the command wins";
}

class ToolbarShortcuts : public KeyboardManager {};

TEST_F(ToolbarShortcuts, TooltipsShowTheShortcutAfterTheShortName) {
  Program program;
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&program.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  program.frame.RecalcLayout();
  mv::PumpMessages();
  auto tipOf = [&](int index) -> std::u16string {
    RECT r{};
    bar.GetItemRect(index, &r);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    if (bar.OnToolHitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), &info) < 0) return u"(none)";
    std::u16string text = info.lpszText;
    std::free(info.lpszText);
    return text;
  };
  EXPECT_EQ(tipOf(0), u"Open (Ctrl+O)");
  EXPECT_EQ(tipOf(1), u"Save (Ctrl+S)");
  CMVSToolBar::showShortcutKeys = FALSE;
  EXPECT_EQ(tipOf(0), u"Open");
  CMVSToolBar::showShortcutKeys = TRUE;
  bar.DestroyWindow();
}

TEST_F(ToolbarShortcuts, MenuRowsShowTheShortcutOfTheCurrentTable) {
  Program program;
  auto rowsOf = [&](std::initializer_list<UINT> commands) {
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1002, u"&Save\tCtrl+Q");  // stale text of the resource
    ::AppendMenuW(menu, MF_STRING, 1003, u"&Other\tCtrl+W");  // no key in the table
    ::AppendMenuW(menu, MF_STRING, 61536, u"&Close\tAlt+F4");  // system command: kept as written
    auto* popup = new CMVSPopupMenu;  // the window owns it
    std::vector<std::u16string> rows;
    if (!popup->Create(&program.frame, 10, 10, menu)) return rows;
    mv::PumpMessages();
    for (UINT command : commands) {
      const int index = popup->GetMenuBar()->CommandToIndex(command);
      rows.push_back(index < 0 ? u"(none)" : std::u16string(popup->GetMenuBar()->GetButton(index)->text));
    }
    popup->SendMessage(WM_CLOSE);
    mv::PumpMessages();
    return rows;
  };
  EXPECT_EQ(rowsOf({1002, 1003}), (std::vector<std::u16string>{u"&Save\tCtrl+Q", u"&Other\tCtrl+W"}))
      << "without a keyboard manager the resource's text stands";

  MVSKeyboardManager manager;
  EXPECT_EQ(rowsOf({1002, 1003, 61536}),
            (std::vector<std::u16string>{u"&Save\tCtrl+S", u"&Other", u"&Close\tAlt+F4"}));
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL | FSHIFT, 'K', 1002}};
  ASSERT_TRUE(manager.InstallAcceleratorEntries(nullptr, keys, 1));
  EXPECT_EQ(rowsOf({1002}), (std::vector<std::u16string>{u"&Save\tCtrl+Shift+K"}));
}

}  // namespace
