// DOCUMENT's members that add styles, prune the hyperlink book, move shapes
// between pages and groups, and reach the spline smoothness of shapes.
#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kMembersDoc = "Dim d As DOCUMENT\nSet d = thisApp.DOC(1)\n";

TEST(DocumentMembersTest, AddStyleNamesCopiesAndRefusesATakenName) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  // Without a current style the names count up from "Style".
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "Print d.STYLESNUM; d.ADDSTYLE(\"\").NAME\n"), "0Style1\n");
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) +
                   "Dim n As STYLE\nSet n = d.ADDSTYLE(\"Normal\")\nn.PENPATTERN = 4\nd.DEFSTYLE = d.FINDSTYLE(n) - 1\n"
                   "Print d.ADDSTYLE(\"\").NAME\nPrint d.ADDSTYLE(\"\").NAME\n"
                   "Print d.ADDSTYLE(\"Mine\").PENPATTERN\nPrint d.ADDSTYLE(\"Mine\") Is Nothing\nPrint d.STYLESNUM\n"),
            "Normal1\nNormal2\n4\nTRUE\n5\n");
  // Each addition is one step of its own.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetStyleCount(), 4);
  EXPECT_EQ(doc.FindStyle(u"Mine"), nullptr);
}

TEST(DocumentMembersTest, UnusedHyperlinksGoAndUsedOnesStay) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) +
                   "Dim s As SHAPE, g As SHAPE, m As SHAPE, a As Long, b As Long, c As Long, e As Long\n"
                   "a = d.ADDHYPERLINKTOURL(\"http://a.example\")\nb = d.ADDHYPERLINKTOURL(\"http://b.example\")\n"
                   "c = d.ADDHYPERLINKTOURL(\"http://c.example\")\ne = d.ADDHYPERLINKTOURL(\"http://e.example\")\n"
                   "Set s = d.PAGE(1).DRAWRECT(0, 0, 100, 100)\ns.HYPERLINK = b\n"
                   "s.TEXT = \"linked\"\nCall s.SETCHARHYPERLINK(1, 3, c)\n"
                   // A member of a group keeps its link too.
                   "Set g = d.PAGE(1).DRAWGROUP(200, 200, 400, 400)\nSet m = g.DRAWRECT(0, 0, 10, 10)\nm.HYPERLINK = e\n"
                   "Print d.HYPERLINKSNUM; d.REMOVEUNUSEDHYPERLINKS\n"
                   "Print d.HYPERLINKBYID(a) Is Nothing; d.HYPERLINKBYID(b) Is Nothing; d.HYPERLINKBYID(c) Is Nothing; "
                   "d.HYPERLINKBYID(e) Is Nothing\n"),
            "43\nTRUEFALSEFALSEFALSE\n");
}

TEST(DocumentMembersTest, ShapesMoveToPagesAndGroupsButNeverIntoThemselves) {
  struct Case {
    const char* name;
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"to another page", "Call d.MOVESHAPETOPAGE(s, q, 700, 800)\nPrint p.SHAPESNUM; q.SHAPESNUM; s.GPINX; s.GPINY\n",
       "11700800\n"},
      {"onto a layer", "Dim l As LAYER\nSet l = d.ADDLAYER\nCall d.MOVESHAPETOPAGE(s, q, 1, 2, l.ID)\nPrint s.LAYER = l.ID\n",
       "TRUE\n"},
      {"into a group", "Call d.MOVESHAPETOGROUP(s, g, 10, 20)\nPrint p.SHAPESNUM; g.SHAPESNUM; s.PARENT Is g\n",
       "11TRUE\n"},
      {"a group into itself", "Call d.MOVESHAPETOGROUP(g, g, 10, 20)\nPrint p.SHAPESNUM; g.SHAPESNUM\n", "20\n"},
      {"a group into its member",
       "Dim m As SHAPE\nSet m = g.DRAWGROUP(0, 0, 50, 50)\nCall d.MOVESHAPETOGROUP(g, m, 1, 1)\n"
       "Print p.SHAPESNUM; g.SHAPESNUM; m.SHAPESNUM\n",
       "210\n"},
      {"nothing", "Call d.MOVESHAPETOPAGE(Nothing, q, 1, 1)\nCall d.MOVESHAPETOPAGE(s, Nothing, 1, 1)\nPrint p.SHAPESNUM\n",
       "2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    fx.app.CreateNewDocument();
    EXPECT_EQ(fx.Run(std::string(kMembersDoc) +
                     "Dim p As PAGE, q As PAGE, s As SHAPE, g As SHAPE\nSet p = d.PAGE(1)\nSet q = d.ADDPAGE\n"
                     "Set s = p.DRAWRECT(0, 0, 100, 50)\nSet g = p.DRAWGROUP(300, 300, 500, 500)\n" + c.script),
              c.expected);
  }
}

TEST(DocumentMembersTest, AMovedShapeComesBackWithUndo) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(std::string(kMembersDoc) + "Dim q As PAGE\nSet q = d.ADDPAGE\nCall d.PAGE(1).DRAWRECT(0, 0, 100, 50)\n"),
            "");
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "Call d.MOVESHAPETOPAGE(d.PAGE(1).SHAPE(1), d.PAGE(2), 700, 800)\n"
                                              "Print d.PAGE(1).SHAPESNUM; d.PAGE(2).SHAPESNUM\n"),
            "01\n");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "Print d.PAGE(1).SHAPESNUM; d.PAGE(2).SHAPESNUM; d.PAGE(1).SHAPE(1).GPINX\n"),
            "1050\n");
}

TEST(DocumentMembersTest, SplineSmoothnessOfShapesAndOfTheSelection) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) +
                   "Dim s As SHAPE, g As SHAPE\nSet s = d.PAGE(1).DRAWRECT(0, 0, 100, 50)\n"
                   "Set g = d.PAGE(1).DRAWGROUP(300, 300, 500, 500)\n"
                   "Print s.SPLINESMOOTH; g.SPLINESMOOTH; d.SPLINESMOOTH\ns.SPLINESMOOTH = 150\nPrint s.SPLINESMOOTH\n"
                   "s.SPLINESMOOTH = -3\nPrint s.SPLINESMOOTH\ng.SPLINESMOOTH = 20\nPrint g.SPLINESMOOTH\n"
                   // Without a view nothing is selected: the document's value stays the default.
                   "d.SPLINESMOOTH = 10\nPrint d.SPLINESMOOTH; s.SPLINESMOOTH\n"),
            "50050\n100\n0\n0\n500\n");
  test::SelectionView view(doc);
  fx.app.views.push_back(&view);
  CMVPaint& first = *doc.GetPageAt(0)->GetPaintAt(0);
  view.Select(first);
  view.Select(*doc.GetPageAt(0)->GetPaintAt(1));  // a group: no spline
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "d.SPLINESMOOTH = 30\nPrint d.SPLINESMOOTH; d.PAGE(1).SHAPE(1).SPLINESMOOTH\n"),
            "3030\n");
  EXPECT_EQ(first.AsShape()->SplineInfo().GetParameter(), 30);
}

// A style's pen, fill and shadow cells change as one undoable step each.
TEST(DocumentMembersTest, StyleChangesComeBackWithUndo) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(std::string(kMembersDoc) + "Call d.ADDSTYLE(\"Plain\")\n"), "");
  const std::string probe = std::string(kMembersDoc) +
                            "Print d.STYLEBYNAME(\"Plain\").PENPATTERN; d.STYLEBYNAME(\"Plain\").FILLCOLOR.RED\n";
  const std::string before = fx.Run(probe);
  CMVUndoManager& undo = doc.GetUndoManager();
  const int earlier = undo.GetGroupCount();
  ASSERT_EQ(fx.Run(std::string(kMembersDoc) + "d.STYLEBYNAME(\"Plain\").PENPATTERN = 7\n"
                                              "Call d.STYLEBYNAME(\"Plain\").SETFILLCOLOR(200, 1, 2)\n"),
            "");
  const std::string after = fx.Run(probe);
  EXPECT_EQ(after, "7200\n");
  EXPECT_NE(after, before);
  EXPECT_EQ(undo.GetGroupCount(), earlier + 2);
  ASSERT_TRUE(doc.Undo());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(fx.Run(probe), before);
  ASSERT_TRUE(doc.Redo());
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(fx.Run(probe), after);
}

// A rebuild holds back every refresh until its last end, which refreshes
// once; an end without a start changes nothing. The run's end ends what the
// script left open, however the run ended.
TEST(DocumentMembersTest, RebuildHoldsTheViewsUntilItsLastEnd) {
  struct Refreshes : IMVDocumentObserver {
    int count = 0;
    bool OnRefresh() override {
      ++count;
      return true;
    }
  } refreshes;
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  doc.AddObserver(&refreshes);
  // Both updates come inside the outer rebuild: only the last end refreshes.
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) +
                   "d.STARTREBUILD\nd.STARTREBUILD\nDim s As SHAPE\nSet s = d.PAGE(1).DRAWRECT(0, 0, 200, 100)\n"
                   "s.WIDTH = 50\nd.UPDATEALLVIEWS\nd.ENDREBUILD\nd.UPDATEALLVIEWS\nd.ENDREBUILD\nPrint s.WIDTH\n"),
            "50\n");
  EXPECT_EQ(refreshes.count, 1);
  EXPECT_EQ(doc.GetRebuildCount(), 0);
  EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), 2) << "each change stays a step of its own";
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "d.ENDREBUILD\nd.UPDATEALLVIEWS\n"), "");
  EXPECT_EQ(refreshes.count, 2) << "the lone end refreshes nothing; the update does";
  EXPECT_EQ(doc.GetRebuildCount(), 0);

  // Left open by a script that forgets its end or fails: the run's end
  // ends it, once per start, and the views update.
  const struct {
    const char* script;
    const char* why;
  } open[] = {
      {"d.STARTREBUILD\nd.STARTREBUILD\nd.PAGE(1).SHAPE(1).WIDTH = 60\n", "no end at all"},
      {"d.STARTREBUILD\nDim z\nz = 0\nPrint 1 / z\nd.ENDREBUILD\n", "a run-time error before the end"},
  };
  for (const auto& c : open) {
    const int before = refreshes.count;
    (void)fx.Run(std::string(kMembersDoc) + c.script);
    EXPECT_EQ(doc.GetRebuildCount(), 0) << c.why;
    EXPECT_EQ(refreshes.count, before + 1) << c.why;
  }
  // A rebuild the host started itself is the host's to end.
  doc.StartRebuild();
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "d.STARTREBUILD\n"), "");
  EXPECT_EQ(doc.GetRebuildCount(), 1);
  doc.EndRebuild();
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintAt(0)->GetWidth(), 60);

  // A group left recording outside any change is closed by the start.
  doc.GetUndoManager().Begin();
  EXPECT_EQ(fx.Run(std::string(kMembersDoc) + "d.STARTREBUILD\nd.PAGE(1).SHAPE(1).WIDTH = 70\nd.ENDREBUILD\n"), "");
  EXPECT_FALSE(doc.GetUndoManager().IsRecording());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintAt(0)->GetWidth(), 60) << "the width change is a step of its own";
  doc.RemoveObserver(&refreshes);
}

}  // namespace
}  // namespace mv
