// The spelling commands in the running program: they reach their dialogs
// from the menus' command numbers, and a user dictionary changed in either
// dialog is written back to the registry at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/mavelin_app.h"
#include "app/preferences.h"
#include "app/tests/test_shapes.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/spell_checker.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class SpellingCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 480);
    mv::ClearResources();
    InitCommonControls();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      m_captions.push_back(request.caption);
      return IDOK;
    });
    m_dir = fs::temp_directory_path() / ("mvspelling-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    CMVSToolBar::ReleaseSharedImages();
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
  }
  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    CMVSToolBar::ReleaseSharedImages();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  void Command(UINT id) { m_app->m_pMainWnd->SendMessage(WM_COMMAND, id, 0); }

  // Alt and a mnemonic, queued for the modal dialog to come.
  static void Mnemonic(UINT key) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key(key);
    mv::input::KeyUp(VK_MENU);
  }

  std::vector<std::u16string> StoredUserDictionary() {
    HKEY root = m_app->GetAppRegistryKey();
    EXPECT_NE(root, nullptr);
    CMVPreferences prefs;
    AppHistories histories;
    if (root) {
      mv::LoadPreferences(root, prefs, histories);
      RegCloseKey(root);
    }
    return histories.userDictionary;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  std::vector<std::u16string> m_captions;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(SpellingCommands, UserDictionaryCommandDeletesAWordAndWritesItBack) {
  ASSERT_NE(mv::GetSpellingHost(), nullptr);
  mv::GetSpellingHost()->userDictionary = {u"beta", u"alpha"};
  Mnemonic('D');  // Delete the first word of the sorted list
  mv::input::Key(VK_ESCAPE);
  Command(CMavelinApp::kCmdEditUserDictionary);
  EXPECT_EQ(mv::GetSpellingHost()->userDictionary, std::vector<std::u16string>{u"beta"});
  EXPECT_EQ(StoredUserDictionary(), std::vector<std::u16string>{u"beta"});
}

// "Quxter" is in no dictionary, whether or not the program folder has any.
TEST_F(SpellingCommands, SpellingCommandChecksTheActiveDrawingAndKeepsAddedWords) {
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  CMVShape& shape = apptest::Box(model, *model.GetPageAt(0), 0, 0, 100, 50, RGB(255, 255, 255));
  auto text = CMVText::CreateForPaint(shape);
  text->SetTextString(u"Quxter", -1);
  text->NormaliseFormatCounts(nullptr);
  shape.SetTextBlock(std::move(text));

  Mnemonic('A');  // Add
  Command(CMavelinApp::kCmdSpelling);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], GetAppString(591));
  EXPECT_EQ(m_captions[0], u"Mavelin Prime 8") << "the application title";
  EXPECT_EQ(StoredUserDictionary(), std::vector<std::u16string>{u"Quxter"});
}

}  // namespace
