// The check after the program's run on the shared samples (sample_run.sh):
// for each drawing, the file saved after its shapes were rotated differs
// from the one saved before, and the file saved after the rotation was
// undone holds the drawing as it was before. The check runs only when the
// script names the folder of the saved files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/document_services.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

TEST(SampleRunShot, UndoGivesBackTheDrawingBeforeTheEdit) {
  const char* folder = std::getenv("MV_SAMPLE_RUN_FILES");
  if (folder == nullptr) GTEST_SKIP() << "run by sample_run.sh";
  mv::InstallDocumentServices();
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".before.mvd";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string stem = entry.path().string().substr(0, entry.path().string().size() - suffix.size());
    SCOPED_TRACE(name);
    // A drawing whose shown page had nothing to rotate was not saved again.
    if (!std::filesystem::exists(stem + ".edited.mvd")) continue;
    any = true;
    auto before = mv::OpenDocumentFile(entry.path().string());
    auto edited = mv::OpenDocumentFile(stem + ".edited.mvd");
    auto undone = mv::OpenDocumentFile(stem + ".mvd");
    ASSERT_TRUE(before.ok() && edited.ok() && undone.ok());
    EXPECT_EQ(mv::test::CompareDocuments(*before.value(), *undone.value()), std::vector<std::string>{});
    // The rotation reached the drawing when its shown page has something to rotate.
    CMVPage* first = before.value()->GetPageAt(0);
    if (first != nullptr && first->GetPaintCount() > 0) {
      EXPECT_NE(mv::test::CompareDocuments(*before.value(), *edited.value()), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(any) << "no saved drawings in " << folder;
}
