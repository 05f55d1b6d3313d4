// User menus built by scripts: items, command ids and sub-menus; targets
// checked and run; what untrusted documents and the external-files switch
// refuse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "script/basic_error.h"
#include "script/objmodel/tests/objmodel_test_support.h"
#include "script/objmodel/user_menu.h"

namespace mv {
namespace {

class MenuScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { doc = fx.app.CreateNewDocument(); }
  // The document's script level with `source` compiled.
  DocumentScriptLevel& DocumentLevel(const char16_t* source) {
    auto level = std::make_unique<DocumentScriptLevel>(*doc);
    EXPECT_TRUE(level->CreateProgram(fx.level.GetProgram(), 16, 32));
    level->GetProgram()->SetSourceText(source);
    EXPECT_EQ(level->Compile({}), 0);
    DocumentScriptLevel& made = *level;
    fx.app.levels[doc] = std::move(level);
    return made;
  }
  std::u16string PageName() { return doc->GetPageAt(0)->GetName(); }

  test::ObjectModelFixture fx;
  CMVDocument* doc = nullptr;
};

TEST_F(MenuScriptTest, ItemsIdsAndSubMenus) {
  EXPECT_EQ(fx.Run("Dim m As MENU, i As MENUITEM, p As MENUITEM, s As MENUITEM\nSet m = thisApp.CUSTOMMENU\n"
                   "Print m.CMDID; m.PARENT Is Nothing; m.MENUITEMSNUM\n"
                   "Set i = m.ADDMENUITEM(mvNORMAL)\nPrint i.CMDID; m.REMOVEMENUITEM(1); m.ADDMENUITEM(mvNORMAL).CMDID\n"
                   "Set p = m.ADDMENUITEM(mvPOPUP)\n"
                   "Print p.SUBMENU.CMDID = p.CMDID; p.SUBMENU.PARENT Is m; p.PARENT Is m; m.MENUITEM(1).SUBMENU Is Nothing\n"
                   "Set s = p.SUBMENU.ADDMENUITEM(mvSEPARATOR)\n"
                   "Print m.MENUITEMBYCMDID(s.CMDID) Is s; m.REMOVEMENUITEMBYCMDID(s.CMDID); p.SUBMENU.MENUITEMSNUM\n"
                   "Print m.MENUITEM(0) Is Nothing; m.MENUITEM(m.MENUITEMSNUM + 1) Is Nothing; m.FINDMENUITEM(p); "
                   "m.FINDMENUITEM(s); p.SUBMENU.FINDMENUITEM(p)\n"
                   "p.CAPTION = \"Tools\"\np.CHECKED = True\np.ENABLED = False\n"
                   "Print p.CAPTION; p.CHECKED; p.ENABLED\n"
                   "m.REMOVEALL\nPrint m.MENUITEMSNUM; m.ADDMENUITEM(mvNORMAL).CMDID\n"
                   "Print thisApp.DOC(1).CUSTOMMENU Is Nothing\n"),
            "36700TRUE0\n36701036702\nTRUETRUETRUETRUE\nTRUE21\nTRUETRUE200\nToolsTRUEFALSE\n036705\nTRUE\n");
}

TEST_F(MenuScriptTest, AnApplicationItemRunsItsProcedure) {
  fx.level.GetProgram()->SetSourceText(u"Sub OnMenu(a As String)\nthisApp.DOC(1).PAGE(1).NAME = a\nEnd Sub\n");
  ASSERT_EQ(fx.level.Compile({}), 0);
  EXPECT_EQ(fx.Run("Dim i As MENUITEM, j As MENUITEM\n"
                   "Set i = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\ni.ONCMDARGS = \"Chosen\"\n"
                   "Print i.SETCMDPROCESSING(\"onmenu\", \"\"); i.ONCMDSUB\n"
                   "Set j = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\n"
                   "Print j.SETCMDPROCESSING(\"NoSuchSub\", \"\"); j.ONCMDSUB = \"\"; j.ONCMDMODULE = \"\"\n"),
            "TRUEonmenu\nFALSETRUETRUE\n");
  CMVCustomMenu* menu = fx.app.applicationMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->ItemByCommandId(36701), nullptr);
  menu->ItemByCommandId(36701)->Run();
  EXPECT_EQ(PageName(), u"Chosen");
  // An item without a target does nothing.
  menu->ItemByCommandId(36702)->Run();
  EXPECT_EQ(PageName(), u"Chosen");
}

TEST_F(MenuScriptTest, ADocumentsItemRunsOnlyWhileTheDocumentMayRunScripts) {
  DocumentScriptLevel& level = DocumentLevel(u"Sub Main(a As String)\nthisDoc.PAGE(1).NAME = a\nEnd Sub\n");
  EXPECT_EQ(fx.Run("Dim m As MENU, i As MENUITEM\nSet m = thisApp.DOC(1).CUSTOMMENU\n"
                   "Set i = m.ADDMENUITEM(mvNORMAL)\ni.ONCMDARGS = \"Doc\"\n"
                   "Print m.CMDID; i.CMDID; i.SETCMDPROCESSING(\"Main\", \"\")\n"),
            "3710037101TRUE\n");
  CMVMenuItem* item = level.CustomMenu().ItemByCommandId(37101);
  ASSERT_NE(item, nullptr);
  doc->SetTrusted(false);
  item->Run();
  EXPECT_NE(PageName(), u"Doc");
  doc->SetTrusted(true);
  item->Run();
  EXPECT_EQ(PageName(), u"Doc");
}

TEST_F(MenuScriptTest, LibraryAndFileTargets) {
  {
    std::ofstream(fx.tempDir / "notes.txt") << "x";
  }
  // An export of a library that is loaded, and a file that exists, are
  // reachable; nothing is started while the target is checked.
  EXPECT_EQ(fx.Run("Dim i As MENUITEM\nSet i = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\n"
                   "Print i.SETCMDPROCESSING(\"getpid\", \"libc.so.6\"); i.ONCMDMODULE\n"
                   "Print i.SETCMDPROCESSING(\"no_such_export\", \"libc.so.6\"); i.ONCMDMODULE = \"\"\n"
                   "Print i.SETCMDPROCESSING(\"\", TEMPDIR & \"notes.txt\"); i.SETCMDPROCESSING(\"\", TEMPDIR & \"none\")\n"
                   "Print i.SETCMDPROCESSING(\"\", \"\")\n"),
            "TRUElibc.so.6\nFALSETRUE\nTRUEFALSE\nFALSE\n");
  struct OffHost : test::CaptureHost {
    bool ExternalFilesEnabled() const override { return false; }
  };
  OffHost off;
  CBScriptHost::Install(&off);
  EXPECT_EQ(fx.Run("Print thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL).SETCMDPROCESSING(\"getpid\", \"libc.so.6\")\n"), "FALSE\n");
  CBScriptHost::Install(&fx.host);
}

// An item whose procedure the script declared from a library calls it with
// the argument text; a failing call does nothing more.
TEST_F(MenuScriptTest, AnItemCallsADeclaredLibraryProcedure) {
  const std::u16string library = Utf8ToUtf16(MV_SCRIPT_TESTLIB_PATH);
  fx.level.GetProgram()->SetSourceText(u"Declare Sub RememberText Lib \"" + library +
                                       u"\" (ByVal t As String)\n"
                                       u"Declare Sub Absent Lib \"" + library + u"\" (ByVal t As String)\n");
  ASSERT_EQ(fx.level.Compile({}), 0);
  EXPECT_EQ(fx.Run("Dim i As MENUITEM, j As MENUITEM\nSet i = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\n"
                   "i.ONCMDARGS = \"Chosen item\"\nPrint i.SETCMDPROCESSING(\"remembertext\", \"\")\n"
                   "Set j = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\nPrint j.SETCMDPROCESSING(\"Absent\", \"\")\n"),
            "TRUE\nTRUE\n");
  CMVCustomMenu* menu = fx.app.applicationMenu;
  ASSERT_NE(menu, nullptr);
  ::unsetenv("MV_REMEMBERED");
  menu->ItemByCommandId(36701)->Run();
  ASSERT_NE(std::getenv("MV_REMEMBERED"), nullptr);
  EXPECT_STREQ(std::getenv("MV_REMEMBERED"), "Chosen item");
  // The entry is missing: nothing happens and no error stays behind.
  menu->ItemByCommandId(36702)->Run();
  EXPECT_FALSE(TheError().Pending());
  EXPECT_STREQ(std::getenv("MV_REMEMBERED"), "Chosen item");
}

// A program target starts with the argument text as its arguments, split
// as a command line, no shell reading them.
TEST_F(MenuScriptTest, AProgramTargetTakesTheArgumentText) {
  const std::filesystem::path program = fx.tempDir / "record.sh";
  const std::filesystem::path out = fx.tempDir / "arguments.txt";
  {
    std::ofstream script(program);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" << out.string() << ".part\"\n"
           << "mv \"" << out.string() << ".part\" \"" << out.string() << "\"\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  EXPECT_EQ(fx.Run("Dim i As MENUITEM\nSet i = thisApp.CUSTOMMENU.ADDMENUITEM(mvNORMAL)\n"
                   "i.ONCMDARGS = \"one \"\"two words\"\" $(three);\"\n"
                   "Print i.SETCMDPROCESSING(\"\", TEMPDIR & \"record.sh\")\n"),
            "TRUE\n");
  fx.app.applicationMenu->ItemByCommandId(36701)->Run();
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) ::usleep(10000);
  std::ifstream in(out);
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(recorded, "[one][two words][$(three);]");
}

}  // namespace
}  // namespace mv
