// Scripts that draw: into a page or a group (each drawing one undo step),
// into a drawn shape's own geometry, and the coordinate conversions.
#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/common_obj.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class DrawingScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { doc = fx.app.CreateNewDocument(); }
  std::string RunInOneGroup(const std::string& source) {
    doc->GetUndoManager().Begin();
    std::string out = fx.Run(source);
    doc->GetUndoManager().End();
    return out;
  }
  std::size_t PageObjects() { return doc->GetPageAt(0)->GetObjectCount(); }

  test::ObjectModelFixture fx;
  CMVDocument* doc = nullptr;
};

TEST_F(DrawingScriptTest, EachPageDrawingMakesItsKindAndUndoRemovesIt) {
  struct Case {
    const char* call;
    int kind;
  };
  const Case cases[] = {
      {"DRAWRECT(0, 0, 100, 50)", CMVCommonObj::kKindPaint},
      {"DRAWOVAL(0, 0, 100, 50)", CMVCommonObj::kKindPaint},
      {"DRAWLINE(0, 0, 100, 50)", CMVCommonObj::kKindPaint},
      {"DRAWSECTOR(0, 0, 50, 20, 100, 0)", CMVCommonObj::kKindPaint},
      {"DRAWCONNECTOR(0, 0, 100, 50)", CMVCommonObj::kKindConnector},
      {"DRAWSMARTCONNECTOR(0, 0, 100, 50)", CMVCommonObj::kKindSmartConnector},
      {"DRAWGROUP(0, 0, 100, 50)", CMVCommonObj::kKindGroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::size_t before = PageObjects();
    EXPECT_EQ(RunInOneGroup(std::string("Print thisApp.DOC(1).PAGE(1).") + c.call + ".OBJTYPE\n"),
              std::to_string(c.kind) + "\n");
    EXPECT_EQ(PageObjects(), before + 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(PageObjects(), before);
  }
}

TEST_F(DrawingScriptTest, DrawingIntoAGroup) {
  EXPECT_EQ(RunInOneGroup("Dim p As PAGE, g As SHAPE, s As SHAPE\nSet p = thisApp.DOC(1).PAGE(1)\n"
                          "Set g = p.DRAWGROUP(0, 0, 400, 400)\n"
                          "Set s = g.DRAWRECT(10, 10, 60, 40)\n"
                          "Print g.SHAPESNUM; s.PARENT Is g; s.GETINDEX; g.SHAPE(1) Is s; g.SHAPE(0) Is Nothing; "
                          "g.SHAPE(g.SHAPESNUM) Is s\n"
                          "Set s = g.DRAWOVAL(100, 100, 200, 150)\nPrint g.SHAPESNUM; s.GETINDEX; g.REORDERSHAPE(1, 2); s.GETINDEX\n"
                          "Print g.GETINDEX; p.SHAPESNUM\n"),
            "1TRUE0TRUETRUETRUE\n21TRUE0\n01\n");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(PageObjects(), 0u);
}

TEST_F(DrawingScriptTest, DrawingIntoADrawnShapesGeometry) {
  EXPECT_EQ(fx.Run("Dim p As PAGE, s As SHAPE, c As SHAPE\nSet p = thisApp.DOC(1).PAGE(1)\n"
                   "Set s = p.DRAWRECT(0, 0, 100, 100)\n"
                   // Corners in either order give the same rectangle; the shape answers itself.
                   "Print s.DRAWRECT(60, 60, 20, 20) Is s; s.GEOMETRIESNUM; s.GEOMETRY(2).SEGMENTSNUM\n"
                   "Print s.DRAWOVAL(10, 10, 30, 20) Is s; s.DRAWLINE(0, 0, 100, 100) Is s; s.GEOMETRIESNUM\n"
                   "Print s.MOVETO(0, 50) Is s; s.LINETO(100, 50) Is s; s.GEOMETRIESNUM; s.GEOMETRY(5).SEGMENTSNUM\n"
                   "Print s.WIDTH; s.HEIGHT; p.SHAPESNUM\n"
                   // Sections: 0 the first, beyond the end or negative the last.
                   "Print s.REMOVEGEOMETRY(-1); s.REMOVEGEOMETRY(99); s.REMOVEGEOMETRY(0); s.GEOMETRY(1).SEGMENTSNUM\n"
                   "Print s.ADDGEOMETRY(50, 50).SEGMENTSNUM; s.GEOMETRIESNUM\n"
                   // Other kinds draw nothing and answer nothing.
                   "Set c = p.DRAWCONNECTOR(0, 200, 100, 300)\n"
                   "Print c.DRAWLINE(0, 0, 10, 10) Is Nothing; c.ADDGEOMETRY(1, 1) Is Nothing; c.REMOVEGEOMETRY(0); "
                   "c.GEOMETRIESNUM; p.SHAPESNUM\n"),
            "TRUE25\nTRUETRUE4\nTRUETRUE52\n1001001\n4325\n13\nTRUETRUE002\n");
}

TEST_F(DrawingScriptTest, CoordinatesBetweenShapeParentAndPage) {
  EXPECT_EQ(fx.Run("Dim s As SHAPE, q As New DPOINT\n"
                   "Set s = thisApp.DOC(1).PAGE(1).DRAWRECT(100, 100, 300, 200)\n"
                   "s.ANGLE = 30\n"
                   "q.X = 10: q.Y = 20\n"
                   "s.LPTOWP(q)\nPrint Abs(q.X - 10) > 1\n"
                   "s.WPTOLP(q)\nPrint Abs(q.X - 10) < 0.000001; Abs(q.Y - 20) < 0.000001\n"
                   "s.LPTOGP(q)\ns.GPTOLP(q)\nPrint Abs(q.X - 10) < 0.000001\n"
                   "Print s.LATOWA(0) <> 0; s.GETINDEX\n"),
            "TRUE\nTRUETRUE\nTRUE\nTRUE0\n");
}

TEST_F(DrawingScriptTest, GuidesReorderFromZero) {
  EXPECT_EQ(fx.Run("Dim p As PAGE, a As SERVOBJ, b As SERVOBJ\nSet p = thisApp.DOC(1).PAGE(1)\n"
                   "Set a = p.DRAWGUIDE(100, 0, 90)\nSet b = p.DRAWGUIDE(0, 100, 0)\n"
                   "Print p.REORDERSERVOBJ(0, 1); p.SERVOBJ(1) Is b; p.SERVOBJ(2) Is a; p.REORDERSERVOBJ(2, 0)\n"),
            "TRUETRUETRUEFALSE\n");
}

}  // namespace
}  // namespace mv
