// The save question the application asks of each modified drawing when it
// closes: Yes saves, No leaves the drawing as it is and goes on, Cancel
// stops; without asking, drawings are saved at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class SaveQuestion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvsave-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_questions.push_back(request.text);
      if (m_answers.empty()) return IDCANCEL;
      const int answer = m_answers.front();
      m_answers.erase(m_answers.begin());
      return answer;
    });
    for (const char* name : {"a.mvd", "b.mvd"}) {
      CMVDocument doc;
      doc.AddPage(u"Page");
      ASSERT_TRUE(mv::SaveDocumentFile(doc, (m_dir / name).string()).ok());
    }
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({(m_dir / "a.mvd").string()});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
    ASSERT_NE(m_app->OpenFileForUser(CString((m_dir / "b.mvd").u16string())), nullptr);
    ASSERT_EQ(m_app->Documents().size(), 2u);
    for (CMavelDoc* doc : m_app->Documents()) {
      doc->GetModel().AddPage(u"Added");
      doc->SetModifiedFlag(TRUE);
    }
  }
  void TearDown() override {
    for (CMavelDoc* doc : m_app ? m_app->Documents() : std::vector<CMavelDoc*>{}) doc->SetModifiedFlag(FALSE);
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  int SavedPages(const char* name) {
    CMVDocument doc;
    EXPECT_TRUE(mv::LoadDocumentFile(doc, (m_dir / name).string()).ok());
    return doc.GetPageCount();
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<int> m_answers;
  std::vector<std::u16string> m_questions;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(SaveQuestion, YesSavesNoGoesOnCancelStops) {
  m_answers = {IDYES, IDNO};
  EXPECT_TRUE(m_app->SaveAllModified());
  ASSERT_EQ(m_questions.size(), 2u);
  EXPECT_EQ(m_questions[0], u"Document \"a.mvd\" wasn't saved.\nSave it?");
  EXPECT_EQ(SavedPages("a.mvd"), 2);
  EXPECT_EQ(SavedPages("b.mvd"), 1);
  EXPECT_TRUE(m_app->FindOpenDocument((m_dir / "b.mvd").u16string(), false)->IsModified());

  m_questions.clear();
  m_answers = {IDCANCEL};
  EXPECT_FALSE(m_app->SaveAllModified());
  EXPECT_EQ(m_questions.size(), 1u) << "the saved one is not asked about again";
  EXPECT_EQ(SavedPages("b.mvd"), 1);
}

TEST_F(SaveQuestion, WithoutAskingEveryDrawingIsSaved) {
  EXPECT_TRUE(m_app->SaveModifiedDocuments(false));
  EXPECT_TRUE(m_questions.empty());
  EXPECT_EQ(SavedPages("a.mvd"), 2);
  EXPECT_EQ(SavedPages("b.mvd"), 2);
}

}  // namespace
