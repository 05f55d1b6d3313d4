// The program's resource files share one table: a file whose ids clash with
// another's is refused whole, which would leave the program without its
// dialogs or texts.
#include <gtest/gtest.h>

#include <functional>

#include "app/prefs_sheet.h"
#include "dialogs/dialog_resources.h"
#include "exchange/export/html/html_export_dialog.h"
#include "panels/panel_resources.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_print_preview_view.h"

const mv::ResourceBundle& MvResources_app();

namespace {

TEST(ProgramResources, EveryResourceFileRegistersBesideTheOthers) {
  mv::ClearResources();
  struct File {
    const char* name;
    std::function<bool()> registerIt;
  };
  const File kFiles[] = {
      {"program", [] { return mv::RegisterResources(MvResources_app()).ok(); }},
      {"dialogs", [] { return mv::RegisterDialogResources().ok(); }},
      {"HTML export", [] { return mv::RegisterHTMLExportResources().ok(); }},
      {"preferences", [] { return mv::RegisterPrefsResources(); }},
      {"panels", [] { return mv::RegisterPanelResources().ok(); }},
      {"customize", [] { return mv::RegisterCustomizeResources().ok(); }},
  };
  for (const File& file : kFiles) EXPECT_TRUE(file.registerIt()) << file.name;
  // The texts that once shared an id: the preview's page button and the
  // menu page's animation list.
  const std::u16string* onePage = mv::FindStringResource(CMVSPrintPreviewView::kOnePageText);
  const std::u16string* none = mv::FindStringResource(mv::customize::kStrAnimationNone);
  ASSERT_NE(onePage, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(*onePage, u"One Page");
  EXPECT_EQ(*none, u"(None)");
  mv::ClearResources();
}

}  // namespace
