// DOCUMENT's drawing settings, the defaults for new shapes and text, and the
// layer colour as scripts read and change them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kSettingsDoc = "Dim d As DOCUMENT\nSet d = thisApp.DOC(1)\n";

std::string InSettingsDoc(const std::string& body) { return kSettingsDoc + body; }

TEST(DocumentSettingsScriptTest, EachSettingReadsBackAndIsOneUndoStep) {
  struct Case {
    const char* member;
    const char* value;
    double expected;  // what the model holds afterwards
    const char* printed;
    std::function<double(const CMVDocument&)> read;
  };
  const Case cases[] = {
      {"SCALE", "20", 20, "20\n", [](const CMVDocument& d) { return d.GetDrawingScale(); }},
      {"SCALE", "0.25", 0.25, "0.25\n", [](const CMVDocument& d) { return d.GetDrawingScale(); }},
      {"PAGESIZEX", "2500", 2500, "2500\n", [](const CMVDocument& d) { return d.GetPageWidth(); }},
      {"PAGESIZEY", "1234.5", 1234.5, "1234.5\n", [](const CMVDocument& d) { return d.GetPageHeight(); }},
      {"MAXNUMOFLEGS", "7", 7, "7\n", [](const CMVDocument& d) { return d.GetMaxNumOfLegs(); }},
      {"MAXNUMOFLEGS", "2", 0, "0\n", [](const CMVDocument& d) { return d.GetMaxNumOfLegs(); }},
      {"MINDISTTOSHAPES", "35.5", 35.5, "35.5\n", [](const CMVDocument& d) { return d.GetMinDistToShapes(); }},
      {"FLOWAROUNDOBJECTS", "5", 1, "TRUE\n", [](const CMVDocument& d) { return d.GetRouteAroundDefault() ? 1.0 : 0.0; }},
      {"SHADOWOFFSETX", "12.5", 12.5, "12.5\n", [](const CMVDocument& d) { return d.GetShadowOffset().x; }},
      {"SHADOWOFFSETY", "-7", -7, "-7\n", [](const CMVDocument& d) { return d.GetShadowOffset().y; }},
      {"UNITINDEX", "3", 3, "3\n", [](const CMVDocument& d) { return d.GetMeasurementUnit(); }},
      {"PASSTHROUGHGROUPS", "True", 1, "TRUE\n", [](const CMVDocument& d) { return d.GetPassThroughGroups() ? 1.0 : 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + c.value);
    test::ObjectModelFixture fx;
    CMVDocument& doc = *fx.app.CreateNewDocument();
    // A setting that already holds the value would record nothing: start elsewhere.
    if (c.member == std::string("MAXNUMOFLEGS") && c.expected == 0) doc.SetMaxNumOfLegs(5);
    if (c.member == std::string("FLOWAROUNDOBJECTS")) doc.SetRouteAroundDefault(false, nullptr);
    const double before = c.read(doc);
    ASSERT_NE(before, c.expected);
    // A step of the user's own, which the script's step must keep.
    ASSERT_EQ(fx.Run(InSettingsDoc("Dim s As SHAPE\nSet s = d.PAGE(1).DRAWRECT(0, 0, 200, 100)\n")), "");
    CMVUndoManager& undo = doc.GetUndoManager();
    const int earlier = undo.GetGroupCount();

    const std::string out = fx.Run(InSettingsDoc(std::string("d.") + c.member + " = " + c.value + "\nPrint d." + c.member + "\n"));
    EXPECT_NEAR(c.read(doc), c.expected, 1e-6);
    EXPECT_EQ(out, c.printed);
    EXPECT_EQ(undo.GetGroupCount(), earlier + 1) << "one step, the earlier ones kept";

    ASSERT_TRUE(doc.Undo());
    EXPECT_NEAR(c.read(doc), before, 1e-6);
    EXPECT_TRUE(undo.CanUndo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_NEAR(c.read(doc), c.expected, 1e-6);
  }
}

// The connector settings a script changes are saved with the document and
// read back from its file.
TEST(DocumentSettingsScriptTest, ConnectorSettingsAreSavedWithTheDocument) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  const std::string out = fx.Run(InSettingsDoc(
      "Print d.PASSTHROUGHGROUPS; d.FLOWAROUNDOBJECTS\n"
      "d.PASSTHROUGHGROUPS = True\nd.FLOWAROUNDOBJECTS = 1\nd.MAXNUMOFLEGS = 6\nd.MINDISTTOSHAPES = 25\n"
      "Print d.SAVEAS(TEMPDIR & \"routing.mvd\", 0)\n"
      "Dim back As DOCUMENT\nSet back = thisApp.OPENDOC(TEMPDIR & \"routing.mvd\")\n"
      "Print back.PASSTHROUGHGROUPS; back.FLOWAROUNDOBJECTS; back.MAXNUMOFLEGS; back.MINDISTTOSHAPES\n"
      "back.PASSTHROUGHGROUPS = False\nback.FLOWAROUNDOBJECTS = 0\n"
      "Print back.SAVEAS(TEMPDIR & \"again.mvd\", 0)\n"
      "Print thisApp.OPENDOC(TEMPDIR & \"again.mvd\").PASSTHROUGHGROUPS; thisApp.DOC(3).FLOWAROUNDOBJECTS\n"));
  EXPECT_EQ(out, "FALSEFALSE\nTRUE\nTRUETRUE625\nTRUE\nFALSEFALSE\n");
}

TEST(DocumentSettingsScriptTest, RefusedValuesLeaveTheDocumentAsItWas) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(InSettingsDoc("d.SCALE = 4\nd.PAGESIZEX = 3000\nd.PAGESIZEY = 2000\nd.MINDISTTOSHAPES = 12\n")), "");
  const int groups = doc.GetUndoManager().GetGroupCount();
  EXPECT_EQ(fx.Run(InSettingsDoc("d.SCALE = 0\nd.SCALE = -3\nd.SCALE = 4\nd.PAGESIZEX = 0\nd.PAGESIZEY = -10\n"
                         "Print d.SCALE; d.PAGESIZEX; d.PAGESIZEY\n")),
            "430002000\n");
  EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), groups) << "a refused value records nothing";
  // A negative distance is clamped, not refused.
  EXPECT_EQ(fx.Run(InSettingsDoc("d.MINDISTTOSHAPES = -5\nPrint d.MINDISTTOSHAPES\n")), "0\n");
  EXPECT_EQ(doc.GetMinDistToShapes(), 0);
}

TEST(DocumentSettingsScriptTest, DefaultsChangeTheLookOfNewShapesAndText) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(InSettingsDoc("d.DEFPENPATTERN = 3\nd.DEFPENWEIGHT = 12\nd.DEFFILLPATTERN = 0\nd.DEFSHADOWPATTERN = 2\n"
                         "Call d.DEFPENCOLOR.SETRGB(10, 20, 30)\nd.DEFFILLCOLOR.RED = 200\n"
                         "Call d.DEFFILLPATCOLOR.SETRGB(1, 2, 3)\nCall d.DEFSHADOWCOLOR.SETRGB(4, 5, 6)\n"
                         "Call d.DEFSHADOWPATCOLOR.SETRGB(7, 8, 9)\n"
                         "d.DEFCHARACTER.SIZE = 24\nd.DEFPARAGRAPH.LEFTIND = 5\nd.DEFTEXTBLOCK.TOPMARGIN = 3\n"
                         "Print d.DEFPENPATTERN; d.DEFPENWEIGHT; d.DEFFILLPATTERN; d.DEFSHADOWPATTERN; "
                         "d.DEFPENCOLOR.GREEN; d.DEFFILLCOLOR.RED; d.DEFCHARACTER.SIZE\n")),
            "312022020024\n");
  const LookDefaults& look = doc.LookDefaults();
  ASSERT_NE(doc.GetCurrentLine(), nullptr);
  EXPECT_EQ(doc.GetCurrentLine()->GetPattern(), 3);
  EXPECT_EQ(doc.GetCurrentLine()->GetWidth(), 12);
  EXPECT_EQ(look.line.lineColor.GetValue().GetBlue(), 30);
  ASSERT_NE(doc.GetCurrentFill(), nullptr);
  EXPECT_EQ(doc.GetCurrentFill()->GetPatternNumber(), 0);
  EXPECT_EQ(look.fill.fillColor.GetValue().GetRed(), 200);
  EXPECT_EQ(look.fill.patColor.GetValue().GetBlue(), 3);
  ASSERT_NE(doc.GetCurrentShadow(), nullptr);
  EXPECT_EQ(look.shadow.pattern.GetLong(), 2);
  EXPECT_EQ(look.shadow.fillColor.GetValue().GetGreen(), 5);
  EXPECT_EQ(look.shadow.patColor.GetValue().GetRed(), 7);
  ASSERT_NE(doc.GetDefaultCharFormat(), nullptr);
  EXPECT_EQ(look.character.size.GetLong(), 24);
  ASSERT_NE(doc.GetDefaultParaFormat(), nullptr);
  EXPECT_FLOAT_EQ(look.paragraph.leftIndent.GetFloat(), 5);
  ASSERT_NE(doc.GetDefaultTextBlock(), nullptr);
}

TEST(DocumentSettingsScriptTest, ReadingADefaultPatternLeavesTheShapesOwnDefaults) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(InSettingsDoc("Print d.DEFPENPATTERN; d.DEFFILLPATTERN; d.DEFSHADOWPATTERN\n")), "111\n");
  EXPECT_EQ(doc.GetCurrentLine(), nullptr);
  EXPECT_EQ(doc.GetCurrentFill(), nullptr);
  EXPECT_EQ(doc.GetCurrentShadow(), nullptr);
}

// Page 2 is the background of page 1; page 3 starts as a background page.
TEST(DocumentSettingsScriptTest, BackgroundFlagKeepsPagesConsistentAndUndoes) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(InSettingsDoc("Dim q As PAGE\nSet q = d.ADDPAGE\nSet q = d.ADDPAGE\n"
                                 "d.PAGE(2).ISBACKGROUND = True\nd.PAGE(1).BACKPAGEID = d.PAGE(2).ID\n"
                                 "d.PAGE(3).BACKPAGEID = d.PAGE(2).ID\n")),
            "");
  CMVPage* first = doc.GetPageAt(0);
  CMVPage* second = doc.GetPageAt(1);
  CMVPage* third = doc.GetPageAt(2);
  ASSERT_TRUE(second->IsBackgroundPage());
  ASSERT_EQ(first->GetBackgroundPageId(), second->GetId());
  const int groups = doc.GetUndoManager().GetGroupCount();

  struct Case {
    const char* script;
    const char* printed;
    bool secondIsBackground, thirdIsBackground;
    std::int32_t firstBack, thirdBack;  // 0 none, 2 the second page
  };
  const Case cases[] = {
      // Another page's background changes alone.
      {"d.PAGE(1).BACKPAGEID = 0\nPrint d.PAGE(1).BACKPAGEID\n", "0\n", true, false, 0, 2},
      // An ordinary page stops being anyone's background.
      {"d.PAGE(2).ISBACKGROUND = False\nPrint d.PAGE(2).ISBACKGROUND; d.PAGE(1).BACKPAGEID\n", "FALSE0\n", false, false, 0, 0},
      // A background page has no background of its own.
      {"d.PAGE(3).ISBACKGROUND = True\nPrint d.PAGE(3).ISBACKGROUND; d.PAGE(3).BACKPAGEID\n", "TRUE0\n", true, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(fx.Run(InSettingsDoc(c.script)), c.printed);
    EXPECT_EQ(second->IsBackgroundPage(), c.secondIsBackground);
    EXPECT_EQ(third->IsBackgroundPage(), c.thirdIsBackground);
    EXPECT_EQ(first->GetBackgroundPageId(), c.firstBack ? second->GetId() : 0);
    EXPECT_EQ(third->GetBackgroundPageId(), c.thirdBack ? second->GetId() : 0);
    EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), groups + 1) << "one step for the page and its users";
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(second->IsBackgroundPage());
    EXPECT_FALSE(third->IsBackgroundPage());
    EXPECT_EQ(first->GetBackgroundPageId(), second->GetId());
    EXPECT_EQ(third->GetBackgroundPageId(), second->GetId());
  }
}

TEST(DocumentSettingsScriptTest, LayerColourChangesTheLayer) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(InSettingsDoc("Dim l As LAYER\nSet l = d.ADDLAYER\nCall l.COLOR.SETRGB(11, 22, 33)\n"
                         "Print l.COLOR.RED; l.COLOR.GREEN; d.LAYERBYID(l.ID).COLOR.BLUE\n"
                         "Dim c As COLOR\nSet c = l.COLOR\nPrint d.REMOVELAYERBYID(l.ID)\nPrint c.RED\n")),
            "112233\n1\nRuntime error 45: Invalid object reference , line 10\nModule : Test\n")
      << "the colour of a removed layer is a script error, not freed memory";
  const CMVLayer* first = doc.GetLayerAt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->GetColor().GetRed(), 11) << "only the script's layer changed";
}

}  // namespace
}  // namespace mv
