// A program per script class walks every member the class lists: it prints
// what it reads and changes. Its output is checked against the expected
// transcript beside it, and what it changed against the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/hyperlink_book.h"
#include "core/property_numbers.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "script/objmodel/user_menu.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

std::string ClassCorpusFile(const std::string& name) {
  std::ifstream in(std::string(MV_TEST_DATA_DIR) + "/classes/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ClassProgram {
  const char* name;
  // What the program left in the model.
  std::function<void(test::ObjectModelFixture&)> check;
};

TEST(ClassCorpusTest, EachProgramPrintsWhatItsClassReadsAndChanges) {
  const ClassProgram programs[] = {
      {"document",
       [](test::ObjectModelFixture& fx) {
         CMVDocument& d = *fx.app.DocumentAt(0);
         EXPECT_EQ(d.GetTitle(), u"Plan");
         EXPECT_EQ(d.GetMaxNumOfLegs(), 5);
         EXPECT_TRUE(d.GetPassThroughGroups());
         EXPECT_EQ(d.GetRebuildCount(), 0);
         EXPECT_EQ(d.GetPageCount(), 2);
       }},
      {"application",
       [](test::ObjectModelFixture& fx) {
         EXPECT_EQ(fx.app.DocumentCount(), 3);
         EXPECT_EQ(fx.app.DocumentAt(1)->GetTitle(), u"Second");
         EXPECT_TRUE(fx.app.libraries.empty());
         EXPECT_TRUE(fx.app.libraryWindows.empty());
       }},
      {"page",
       [](test::ObjectModelFixture& fx) {
         CMVDocument& d = *fx.app.DocumentAt(0);
         CMVPage& plan = *d.GetPageAt(0);
         EXPECT_EQ(plan.GetName(), u"Plan");
         EXPECT_EQ(plan.GetPaintCount(), 1);
         EXPECT_TRUE(plan.GetPaintAt(0)->IsLocked(CMVPlaceObject::kLockDelete));
         EXPECT_EQ(plan.GetServiceCount(), 0);
         EXPECT_TRUE(d.GetPageAt(1)->IsBackgroundPage());
         EXPECT_EQ(plan.GetBackgroundPageId(), d.GetPageAt(1)->GetId());
       }},
      {"servobj",
       [](test::ObjectModelFixture& fx) {
         CMVPage& page = *fx.app.DocumentAt(0)->GetPageAt(0);
         ASSERT_EQ(page.GetServiceCount(), 2);
         CMVServiceObj& guide = *page.GetServiceAt(0)->AsServiceObj();
         EXPECT_EQ(guide.GetDoubleByNumber(MVPT_GPINX), 500);
         EXPECT_EQ(guide.GetDoubleByNumber(MVPT_GPINY), 600);
         EXPECT_EQ(guide.GetDoubleByNumber(MVPT_ANGLE), 6);
       }},
      {"layer",
       [](test::ObjectModelFixture& fx) {
         CMVDocument& d = *fx.app.DocumentAt(0);
         ASSERT_EQ(d.GetLayerCount(), 2);
         const CMVLayer& notes = *d.GetLayerAt(1);
         EXPECT_EQ(notes.GetName(), u"Notes");
         EXPECT_EQ(notes.GetFlags(), 2 | 4) << "locked and coloured, hidden and not printed";
         EXPECT_EQ(notes.GetColor().GetRed(), 200);
         EXPECT_EQ(d.GetLayerAt(0)->GetFlags() & 3, 1) << "the active layer stays visible and unlocked";
         EXPECT_EQ(d.GetHyperlinkBook()->GetLinkCount(), 3);
       }},
      {"rows",
       [](test::ObjectModelFixture& fx) {
         CMVPaint& s = *fx.app.DocumentAt(0)->GetPageAt(0)->GetPaintAt(0);
         EXPECT_EQ(s.GetConnectionPointCount(), 0);
         EXPECT_EQ(s.GetCustomPropCount(), 0);
         ASSERT_NE(s.GetTextBlockIfAny(), nullptr);
         EXPECT_EQ(s.GetTextBlockIfAny()->GetTabStopCount(), 1);
         EXPECT_EQ(s.GetTextBlockIfAny()->GetCharacter(0)->color.GetValue().GetGreen(), 77);
       }},
      {"style",
       [](test::ObjectModelFixture& fx) {
         CMVDocument& d = *fx.app.DocumentAt(0);
         ASSERT_NE(d.FindStyle(u"Walk"), nullptr);
         EXPECT_EQ(d.GetPageAt(0)->GetPaintAt(0)->GetLineWeight(), 3);
         EXPECT_EQ(d.GetPageAt(0)->GetPaintAt(0)->GetFillColor()->GetGreen(), 5);
       }},
      {"library",
       [](test::ObjectModelFixture& fx) {
         ASSERT_EQ(fx.app.libraries.size(), 1u);
         EXPECT_EQ(fx.app.libraries.front()->GetMasterCount(), 0);
         EXPECT_EQ(fx.app.libraries.front()->GetTitle(), u"Blocks");
         EXPECT_TRUE(std::filesystem::exists(fx.tempDir / "walk1.mvl"));
       }},
      {"menu",
       [](test::ObjectModelFixture& fx) {
         ASSERT_NE(fx.app.applicationMenu, nullptr);
         EXPECT_EQ(fx.app.applicationMenu->ItemCount(), 1);
         EXPECT_EQ(fx.app.applicationMenu->caption, u"Tools");
         EXPECT_NE(fx.app.applicationMenu->ItemByCommandId(36704), nullptr);
       }},
  };
  for (const ClassProgram& program : programs) {
    SCOPED_TRACE(program.name);
    const std::string source = ClassCorpusFile(std::string(program.name) + ".mvb");
    const std::string expected = ClassCorpusFile(std::string(program.name) + ".expected");
    ASSERT_FALSE(source.empty());
    test::ObjectModelFixture fx;
    // Documents get script levels, and with them their user menus.
    fx.app.outerForNewLevels = fx.level.GetProgram();
    fx.app.CreateNewDocument();
    EXPECT_EQ(fx.Run(source), expected);
    program.check(fx);
  }
}

}  // namespace
}  // namespace mv
