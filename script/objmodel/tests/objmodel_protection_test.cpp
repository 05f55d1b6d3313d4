// What a shape's protection refuses scripts: removal of a shape locked
// against deletion, and the resizes, moves, turns and end moves its locks,
// its locked cells or its formulas forbid.
#include <gtest/gtest.h>

#include <string>

#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kShapes =
    "Dim p As PAGE, s As SHAPE, l As SHAPE\nSet p = thisApp.DOC(1).PAGE(1)\n"
    "Set s = p.DRAWRECT(0, 0, 200, 100)\nSet l = p.DRAWLINE(0, 0, 300, 0)\n";

TEST(ShapeProtectionTest, LocksRefuseTheChangesTheyName) {
  struct Case {
    const char* name;
    const char* lock;    // run before the change, or not at all
    const char* change;
    const char* probe;
    const char* locked;  // what the probe prints with the lock
    const char* free;    // and without it
  };
  const Case cases[] = {
      {"width", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKWIDTH)\n", "s.WIDTH = 500\n", "Print s.WIDTH\n", "200\n",
       "500\n"},
      {"height", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKHEIGHT)\n", "s.HEIGHT = 500\n", "Print s.HEIGHT\n",
       "100\n", "500\n"},
      {"a width a formula drives", "Print s.SETPROPERTYFORMULA(\"Height*3\", MVPT_WIDTH)\n", "s.WIDTH = 50\n",
       "Print s.WIDTH\n", "TRUE\n300\n", "50\n"},
      {"horizontal move", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKMOVEX)\n", "s.GPINX = 1000\ns.GPINY = 700\n",
       "Print s.GPINX; s.GPINY\n", "100700\n", "1000700\n"},
      {"vertical move", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKMOVEY)\n", "s.GPINX = 1000\ns.GPINY = 700\n",
       "Print s.GPINX; s.GPINY\n", "100050\n", "1000700\n"},
      {"rotation", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKROTATE)\n", "s.ANGLE = 1\n",
       "Print s.ANGLE = 0\n", "TRUE\n", "FALSE\n"},
      {"begin point", "Call l.SETBOOLEANPROPERTY(True, MVPT_LOCKBEGIN)\n", "l.BEGINX = 40\nl.ENDX = 250\n",
       "Print l.BEGINX; l.ENDX\n", "0250\n", "40250\n"},
      {"end point", "Call l.SETBOOLEANPROPERTY(True, MVPT_LOCKEND)\n", "l.BEGINX = 40\nl.ENDX = 250\n",
       "Print l.BEGINX; l.ENDX\n", "40300\n", "40250\n"},
      {"removal by index", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKDELETE)\n", "Print p.REMOVESHAPE(1)\n",
       "Print p.SHAPESNUM; p.SHAPE(1) Is s\n", "2\n2TRUE\n", "1\n1FALSE\n"},
      {"removal by id", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKDELETE)\n", "Print p.REMOVESHAPEBYID(s.ID)\n",
       "Print p.SHAPESNUM\n", "2\n2\n", "1\n1\n"},
      {"removal of all", "Call s.SETBOOLEANPROPERTY(True, MVPT_LOCKDELETE)\n", "p.REMOVEALLSHAPES\n",
       "Print p.SHAPESNUM\n", "1\n", "0\n"},
  };
  for (const Case& c : cases) {
    for (const bool withLock : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withLock ? " locked" : " free"));
      test::ObjectModelFixture fx;
      fx.app.CreateNewDocument();
      EXPECT_EQ(fx.Run(std::string(kShapes) + (withLock ? c.lock : "") + c.change + c.probe),
                withLock ? c.locked : c.free);
    }
  }
}

// Refusals that need no lock: a negative size, the ends of a shape that has
// none.
TEST(ShapeProtectionTest, ValuesTheShapeCannotTake) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kShapes) + "s.WIDTH = -1\ns.HEIGHT = -5\nPrint s.WIDTH; s.HEIGHT\n"
                   "s.WIDTH = 0\nPrint s.WIDTH\n"
                   "s.BEGINX = 40\ns.ENDY = 10\nPrint s.WIDTH; s.HEIGHT; s.GPINX; s.GPINY\n"),
            "200100\n0\n010010050\n");
}

}  // namespace
}  // namespace mv
