// Scripts on the application's libraries and their windows: made, opened,
// activated, enumerated and closed, with variables that outlive them.
#include <gtest/gtest.h>

#include <string>

#include "fileformat/binary/library_file.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kLibDims = "Dim a As LIBRARY, b As LIBRARY, w As WINDOW, v As WINDOW\n";

TEST(LibraryWindowScriptTest, LibrariesAndWindowsMadeFoundAndClosed) {
  struct Case {
    const char* name;
    const char* script;
    const char* printed;
  };
  const Case cases[] = {
      {"nothing open", "Print thisApp.ACTIVELIB Is Nothing; thisApp.ACTIVELIBWND Is Nothing; thisApp.LIBWINDOWSNUM; "
                       "thisApp.FIRSTLIBWINDOW Is Nothing\n",
       "TRUETRUE0TRUE\n"},
      {"a new library is active in a window of kind 3",
       "Set a = thisApp.CREATENEWLIB\nSet w = thisApp.ACTIVELIBWND\n"
       "Print thisApp.ACTIVELIB Is a; thisApp.LIBSNUM; thisApp.LIBWINDOWSNUM; w.TYPE; w.LIBRARY Is a; w.LIBSNUM; "
       "w.LIB(1) Is a; w.LIB(2) Is Nothing; w.FINDLIB(a); w.DOCUMENT Is Nothing; w.VIEWZOOM\n",
       "TRUE113TRUE1TRUETRUE1TRUE1\n"},
      {"enumeration and lookup by id",
       "Set a = thisApp.CREATENEWLIB\nSet b = thisApp.CREATENEWLIB\n"
       "Set w = thisApp.FIRSTLIBWINDOW\nSet v = thisApp.NEXTLIBWINDOW\n"
       "Print w.LIBRARY Is a; v.LIBRARY Is b; thisApp.NEXTLIBWINDOW Is Nothing; thisApp.NEXTLIBWINDOW Is Nothing\n"
       "Print thisApp.LIBWINDOWBYID(v.ID) Is v; thisApp.LIBWINDOWBYID(0) Is Nothing; w.FINDLIB(b)\n",
       "TRUETRUETRUETRUE\nTRUETRUE0\n"},
      {"activating", "Set a = thisApp.CREATENEWLIB\nSet b = thisApp.CREATENEWLIB\n"
                     "Print thisApp.ACTIVELIB Is b; thisApp.SETACTIVELIB(a); thisApp.ACTIVELIB Is a; "
                     "thisApp.ACTIVELIBWND.LIBRARY Is a\n",
       "TRUETRUETRUETRUE\n"},
      {"closing leaves the others",
       "Set a = thisApp.CREATENEWLIB\nSet b = thisApp.CREATENEWLIB\n"
       "Print thisApp.CLOSELIB(a); thisApp.LIBSNUM; thisApp.LIBWINDOWSNUM; thisApp.LIB(1) Is b\n",
       "TRUE11TRUE\n"},
      {"a closed library is not open any more",
       "Set a = thisApp.CREATENEWLIB\nSet b = thisApp.LIB(1)\nPrint thisApp.CLOSELIB(a)\nPrint thisApp.SETACTIVELIB(b)\n",
       "TRUE\nRuntime error 42: Invalid object type 'lib' , line 5\nModule : Test\n"},
      {"a library variable after its library closed",
       "Set a = thisApp.CREATENEWLIB\nSet b = a\nPrint thisApp.CLOSELIB(a)\nPrint b.MASTERSNUM\n",
       "TRUE\nRuntime error 45: Invalid object reference , line 5\nModule : Test\n"},
      {"a window variable after its window went",
       "Set a = thisApp.CREATENEWLIB\nSet w = thisApp.ACTIVELIBWND\nPrint thisApp.CLOSELIB(a)\nPrint w.TYPE\n",
       "TRUE\nRuntime error 45: Invalid object reference , line 5\nModule : Test\n"},
      {"an object that is no library", "Print thisApp.CLOSELIB(thisApp.DOC(1))\n",
       "Runtime error 42: Invalid object type 'lib' , line 2\nModule : Test\n"},
      {"a library of no window", "Print thisApp.SETACTIVELIB(thisApp.LIB(1))\n",
       "Runtime error 42: Invalid object type 'lib' , line 2\nModule : Test\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    fx.app.CreateNewDocument();
    EXPECT_EQ(fx.Run(std::string(kLibDims) + c.script), c.printed);
  }
}

// A library of a window selects its masters by id; the selected master's
// shape is the window's SHAPE.
TEST(LibraryWindowScriptTest, MasterSelectionThroughTheWindow) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kLibDims) +
                   "Dim m As MASTER\nSet a = thisApp.CREATENEWLIB\nSet w = thisApp.ACTIVELIBWND\n"
                   "Set m = a.ADDMASTER(thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 100, 50))\n"
                   "Print w.SELECTEDNUM; w.SHAPE Is Nothing; w.SELECT(-5); w.SELECT(m.SHAPE.ID)\n"),
            "0TRUEFALSEFALSE\n");
  CMVLibrary& library = *fx.app.libraries.front();
  const std::int32_t id = library.GetMasterAt(0)->GetId();
  EXPECT_EQ(fx.Run(std::string(kLibDims) + "Set w = thisApp.ACTIVELIBWND\nPrint w.SELECT(" + std::to_string(id) +
                   "); w.SELECTEDNUM; w.SHAPE.WIDTH; w.DESELECT(" + std::to_string(id) + "); w.SELECTEDNUM\n"),
            "TRUE1100TRUE0\n");
}

// SAVEAS below version 200 writes the earlier generation; OPENLIB reads
// either back into a window of its own.
TEST(LibraryWindowScriptTest, SavedInBothGenerationsAndOpenedAgain) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  const std::string current = (fx.tempDir / "current.mvl").string();
  const std::string earlier = (fx.tempDir / "earlier.mvl").string();
  ASSERT_EQ(fx.Run(std::string(kLibDims) + "Dim m As MASTER\nSet a = thisApp.CREATENEWLIB\n"
                   "Set m = a.ADDMASTER(thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 100, 50))\nm.NAME = \"Box\"\n"
                   "Print a.SAVEAS(\"" + current + "\"); a.SAVEAS(\"" + earlier + "\", 100)\n"),
            "TRUETRUE\n");
  struct Case {
    const std::string* path;
    std::uint32_t kind;
  };
  for (const Case& c : {Case{&current, CMVLibrary::kFormatCurrent}, Case{&earlier, CMVLibrary::kFormatEarlier}}) {
    SCOPED_TRACE(*c.path);
    auto read = OpenLibraryFile(*c.path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value()->GetFormatKind(), c.kind);
    EXPECT_EQ(fx.Run(std::string(kLibDims) + "Set b = thisApp.OPENLIB(\"" + *c.path + "\")\n"
                     "Print b.MASTERSNUM; b.MASTER(1).NAME; b.MASTER(1).SHAPE.WIDTH; thisApp.ACTIVELIB Is b; "
                     "thisApp.ACTIVELIBWND.LIBRARY Is b\n"),
              "1Box100TRUETRUE\n");
  }
  EXPECT_EQ(fx.Run("Print thisApp.OPENLIB(\"" + (fx.tempDir / "none.mvl").string() + "\") Is Nothing\n"), "TRUE\n");
}

// Guides take their place, angle and a recalculation from scripts; the
// change notice is named without its leading P on them.
TEST(LibraryWindowScriptTest, GuideSettersAndOwnMembers) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run("Dim g As SERVOBJ, h As SERVOBJ\nSet g = thisApp.DOC(1).PAGE(1).DRAWGUIDE(100, 200, 0)\n"
                   "Set h = thisApp.DOC(1).PAGE(1).DRAWGUIDE(300, 400, 1)\n"
                   "g.GPINX = 150: g.GPINY = 250: g.ANGLE = 0.25\nPrint g.GPINX; g.GPINY; g.ANGLE\n"
                   "Call g.EQUAL(h)\nPrint g.GPINX; g.GPINY; g.ANGLE; h.GPINX\n"
                   "Print g.SETPROPERTYFORMULA(\"=2*3\", MVPT_ANGLE)\nCall g.RECALCPROPERTY(MVPT_ANGLE)\n"
                   "Call g.ROPERTYCHANGED(MVPT_ANGLE)\nPrint g.ANGLE\n"),
            "1502500.25\n3004001300\nTRUE\n6\n");
  EXPECT_NE(fx.Run("Dim g As SERVOBJ\nSet g = thisApp.DOC(1).PAGE(1).SERVOBJ(1)\nCall g.PROPERTYCHANGED(3)\n")
                .find("37"),
            std::string::npos);
}

}  // namespace
}  // namespace mv
