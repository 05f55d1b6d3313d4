// How scripts reach the object model's classes: names in any letter case,
// errors of binding and calling, object lifetimes, and the value classes.
#include <gtest/gtest.h>

#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class BindingTest : public ::testing::Test {
 protected:
  test::ObjectModelFixture fx;
};

TEST_F(BindingTest, NamesBindWhateverTheirCase) {
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run("Dim d As document\n"
                   "Set d = ThisApp.ActiveDoc\n"
                   "Print d.pagesnum; d.PAGESNUM; d.PagesNum\n"
                   "Print thisapp.DocumentsPath\n"
                   "Print MVPT_WIDTH; mvMaximized; mvSaveInXML; MVPT_ROUNDCORNERS\n"),
            "111\n/data/Documents\n124148\n");
}

TEST_F(BindingTest, ErrorsOfBindingAndCalling) {
  struct Case {
    const char* name;
    const char* source;
    const char* want;
  };
  const Case kCases[] = {
      {"member of no class", "Print thisApp.NOSUCH\n",
       "Test : Compile error 37: Undefined method or property 'NOSUCH' , line 1\n"},
      {"read-only property", "Dim p As PAGE\np.ID = 3\n",
       "Test : Compile error 39: Property 'ID' is read-only , line 2\n"},
      {"a method is no property", "Dim p As PAGE\np.SHAPESNUM = 3\n",
       "Test : Compile error 40: Property 'SHAPESNUM' is not found , line 2\n"},
      {"no such class", "Dim p As PAGES\n", "Test : Compile error 42: Invalid object type 'PAGES' , line 1\n"},
      {"a model object cannot be made", "Dim d As DOCUMENT\nSet d = New DOCUMENT\n",
       "Test : Compile error 26: Can't create object 'DOCUMENT' , line 2\n"},
      {"member of a null reference", "Print thisApp.DOC(1).PAGESNUM\nPrint \"after\"\n",
       "Runtime error 45: Invalid object reference , line 1\nModule : Test\n"},
      {"an object argument of another class", "Dim p As New DPOINT\nDim r As New DRECT\np.EQUAL(r)\n",
       "Runtime error 13: Type mismatch , line 3\nModule : Test\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture f;
    EXPECT_EQ(f.Run(c.source), c.want);
  }
}

TEST_F(BindingTest, ANullReferenceIsHandledAndTheStackStaysBalanced) {
  // An error handler resumes after each failed call; the loop would run out
  // of stack if the calls left their arguments behind.
  EXPECT_EQ(fx.Run("On Error Resume Next\n"
                   "Dim i As Long, n As Long\n"
                   "For i = 1 To 5000\n"
                   "  n = thisApp.DOC(7).PAGE(i).SHAPESNUM\n"
                   "Next\n"
                   "Print Err; i\n"),
            "455001\n");
}

TEST_F(BindingTest, CreatedPointsLiveWhileAnyOwnedReferenceDoes) {
  EXPECT_EQ(fx.Run("Dim a As DPOINT, b As DPOINT\n"
                   "Set a = New DPOINT\n"
                   "a.X = 3: a.Y = 4\n"
                   "Set b = a\n"
                   "Set a = Nothing\n"
                   "Print b.X; b.Y\n"
                   "Dim c As New DPOINT\n"
                   "c.EQUAL(b)\n"
                   "b.X = 9\n"
                   "Print c.X; b.X\n"),
            "34\n39\n");
}

TEST_F(BindingTest, RectangleArithmetic) {
  struct Case {
    const char* name;
    const char* source;  // a and b are DRECTs, r the result
    const char* want;
  };
  const Case kCases[] = {
      {"fresh rectangle is empty", "Print a.ISEMPTY; a.GETWIDTH\n", "TRUE0\n"},
      {"reversed edges are not empty until normalised",
       "a.SETRECT(10, 0, 0, 5)\nPrint a.ISEMPTY; a.GETWIDTH\na.NORMALIZERECT()\nPrint a.LEFT; a.RIGHT\n",
       "FALSE-10\n010\n"},
      {"point tolerance", "a.SETRECT(0, 0, 10, 10)\nPrint a.PTINRECT(-0.5E-8, 5); a.PTINRECT(-2E-8, 5)\n", "TRUEFALSE\n"},
      {"union with an empty rectangle", "b.SETRECT(1, 2, 3, 4)\nPrint r.UNIONRECT(a, b); r.LEFT; r.TOP; r.RIGHT; r.BOTTOM\n",
       "TRUE1234\n"},
      {"union of two empty ones", "r.SETRECT(5, 5, 6, 6)\nPrint r.UNIONRECT(a, a); r.RIGHT\n", "FALSE0\n"},
      {"rectangles that touch intersect",
       "a.SETRECT(0, 0, 10, 10)\nb.SETRECT(10, 0, 20, 10)\nPrint r.INTERSECTRECT(a, b); r.LEFT; r.RIGHT; r.BOTTOM\n",
       "TRUE101010\n"},
      {"apart rectangles do not",
       "a.SETRECT(0, 0, 10, 10)\nb.SETRECT(11, 0, 20, 10)\nPrint r.INTERSECTRECT(a, b); r.RIGHT; r.BOTTOM\n", "FALSE00\n"},
      {"the result may be an argument", "a.SETRECT(0, 0, 2, 2)\nb.SETRECT(1, 1, 5, 5)\nPrint a.UNIONRECT(a, b); a.RIGHT\n",
       "TRUE5\n"},
      {"inflate, deflate and offset",
       "a.SETRECT(0, 0, 10, 10)\na.INFLATERECT(1, 2)\na.OFFSETRECT(5, 5)\na.DEFLATERECT(0, 1)\n"
       "Print a.LEFT; a.TOP; a.RIGHT; a.BOTTOM; a.GETHEIGHT\n",
       "44161612\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture f;
    EXPECT_EQ(f.Run(std::string("Dim a As New DRECT, b As New DRECT, r As New DRECT\n") + c.source), c.want);
  }
}

TEST_F(BindingTest, ANewErrorRecordShowsAsUndefinedInternalError) {
  EXPECT_EQ(fx.Run("Dim e As New CBERROR\ne.COMPILETIMEERROR()\ne.RUNTIMEERROR()\nPrint \"shown\"\n"),
            "shown\nRuntime error 0: Undefined internal error\n");
}

}  // namespace
}  // namespace mv
