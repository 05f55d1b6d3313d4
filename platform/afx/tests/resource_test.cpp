// Resources: the compiled test file loaded through the loaders, and the
// parser's errors.
#include "platform/afx/afx_resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <sys/wait.h>

#include "afx_test_ids.h"
#include "platform/afx/resource_parser.h"
#include "platform/user/user_constants.h"

namespace {

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ClearResources();
    ASSERT_TRUE(mv::RegisterResources(MvResources_afx_test()).ok());
  }
  void TearDown() override { mv::ClearResources(); }
};

TEST_F(Resources, Strings) {
  CString s;
  EXPECT_TRUE(s.LoadString(ID_FILE_OPEN));
  EXPECT_EQ(s, u"Open an existing document\nOpen");
  EXPECT_TRUE(s.LoadString(7));
  EXPECT_EQ(s, u"Tab\there, quote \" and \u00e9");
  EXPECT_FALSE(s.LoadString(9999));
  EXPECT_EQ(s, u"Tab\there, quote \" and \u00e9") << "a failed load leaves the string";

  char16_t buffer[4];
  EXPECT_EQ(AfxLoadString(61446, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"Unt");

  CString formatted;
  formatted.Format(61446u);
  EXPECT_EQ(formatted, u"Untitled");
}

TEST_F(Resources, Menu) {
  static_assert(IDR_MAIN == 128u && IDC_NAME == 1001u, "defines reach C++");
  const auto* menu = mv::FindMenuResource(IDR_MAIN);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->size(), 2u);
  const mv::MenuTemplateItem& file = (*menu)[0];
  EXPECT_EQ(file.text, u"&File");
  EXPECT_TRUE(file.flags & MF_POPUP);
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[0].text, u"&Open...\tCtrl+O");
  EXPECT_EQ(file.children[0].id, 0xE101u);
  EXPECT_EQ(file.children[1].flags, MF_GRAYED);
  EXPECT_EQ(file.children[2].flags, MF_SEPARATOR);
  EXPECT_EQ(file.children[3].id, 0xE141u);
  const mv::MenuTemplateItem& help = (*menu)[1];
  EXPECT_TRUE(help.flags & MF_HELP);
  EXPECT_EQ(help.children[0].flags, MF_CHECKED);
  EXPECT_EQ(mv::FindMenuResource(129), nullptr);
}

TEST_F(Resources, Accelerators) {
  const auto* table = mv::FindAcceleratorResource(128);
  ASSERT_NE(table, nullptr);
  struct Want {
    BYTE fVirt;
    WORD key;
    WORD cmd;
  };
  const Want kWant[] = {
      {FVIRTKEY | FCONTROL, 'O', 0xE101},
      {FVIRTKEY | FCONTROL | FSHIFT, 'S', 0xE103},
      {FVIRTKEY | FALT | FNOINVERT, VK_F4, 0xE141},
      {FVIRTKEY, VK_DELETE, 0xE120},
      {0, 'a', 0x8001},
  };
  ASSERT_EQ(table->size(), std::size(kWant));
  for (std::size_t i = 0; i < table->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*table)[i].fVirt, kWant[i].fVirt);
    EXPECT_EQ((*table)[i].key, kWant[i].key);
    EXPECT_EQ((*table)[i].cmd, kWant[i].cmd);
  }
}

TEST_F(Resources, DialogToolbarAndImages) {
  const mv::DialogTemplate* dialog = mv::FindDialogTemplate(100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, u"Find");
  EXPECT_EQ(dialog->style, WS_POPUP | WS_SYSMENU | 0x80u | WS_CAPTION);
  EXPECT_EQ(dialog->cx, 200);
  EXPECT_EQ(dialog->cy, 80);
  EXPECT_EQ(dialog->fontName, u"MS Shell Dlg");
  EXPECT_EQ(dialog->pointSize, 8);
  ASSERT_EQ(dialog->items.size(), 5u);
  const auto& label = dialog->items[0];
  EXPECT_EQ(label.className, u"STATIC");
  EXPECT_EQ(label.id, 0xFFFFu);
  EXPECT_EQ(label.text, u"&Name:");
  const auto& edit = dialog->items[1];
  EXPECT_EQ(edit.className, u"EDIT");
  EXPECT_EQ(edit.id, 1001u);
  EXPECT_EQ(edit.style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_TRUE(edit.style & 0x8) << "ES_UPPERCASE added to the defaults";
  EXPECT_EQ(edit.x, 50);
  EXPECT_EQ(edit.cy, 14);
  EXPECT_EQ(dialog->items[2].style & 0xF, 1u) << "BS_DEFPUSHBUTTON";
  EXPECT_EQ(dialog->items[2].id, 1u);
  EXPECT_EQ(dialog->items[4].className, u"msctls_trackbar32");
  EXPECT_EQ(dialog->items[4].exStyle, WS_EX_CLIENTEDGE);

  const mv::ToolbarResource* toolbar = mv::FindToolbarResource(128);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->bitmapWidth, 16);
  EXPECT_EQ(toolbar->items, (std::vector<UINT>{0xE101, 0, 0xE103}));

  const mv::ImageResource* strip = mv::FindImageResource(mv::ImageResource::Kind::kBitmap, 128);
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(strip->png.size(), 8u);
  EXPECT_EQ(strip->png[1], 'P');
  const mv::ImageResource* cursor = mv::FindImageResource(mv::ImageResource::Kind::kCursor, 130);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotSpot.x, 5);
  EXPECT_EQ(cursor->hotSpot.y, 1);
  EXPECT_EQ(mv::FindImageResource(mv::ImageResource::Kind::kIcon, 130), nullptr);
}

TEST_F(Resources, HandedToTheWindowSystem) {
  const HINSTANCE module = reinterpret_cast<HINSTANCE>(0x5150);
  mv::RegisterResourcesWithUser(module);
  const HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(128));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  DestroyMenu(menu);
  const HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(128));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 5);
}

TEST_F(Resources, SecondRegistrationOfAnIdFails) {
  const std::string text = "strings\n  7 \"again\"\nend\n";
  const mv::ResourceBundle clash{"clash.mvrc",
                                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), {}};
  const mv::Status status = mv::RegisterResources(clash);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "string 7 is already registered");
  EXPECT_EQ(*mv::FindStringResource(7), u"Tab\there, quote \" and \u00e9");
}

TEST(ResourceParser, ErrorsNameTheLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  const Case kCases[] = {
      {"unknown statement", "strngs\n", "t.mvrc:1: unknown statement 'strngs'"},
      {"missing end", "menu 1\n  item \"a\" 2\n", "t.mvrc:2: missing 'end' of menu"},
      {"unknown flag", "menu 1\n item \"a\" 2 graye\nend\n", "t.mvrc:2: unknown menu flag 'graye'"},
      {"unknown name", "strings\n ID_X \"a\"\nend\n", "t.mvrc:2: unknown name 'ID_X'"},
      {"id out of range", "strings\n 70000 \"a\"\nend\n", "t.mvrc:2: a string id out of range: 70000"},
      {"unterminated string", "strings\n 1 \"abc\nend\n", "t.mvrc:2: unterminated string"},
      {"unknown key", "accelerators 1\n Ctrl+Foo 2\nend\n", "t.mvrc:2: unknown key 'Ctrl+Foo'"},
      {"duplicate string", "strings\n 1 \"a\"\n 1 \"b\"\nend\n", "t.mvrc:3: string 1 defined twice"},
      {"trailing words", "bitmap 1 \"a.png\" extra\n", "t.mvrc:1: unexpected 'extra'"},
      {"define too large", "define BIG 0x100000000\n", "t.mvrc:1: 'BIG' does not fit 32 bits"},
      {"bad control", "dialog 1 0 0 10 10\n pushbutton \"OK\" 1 0 0\nend\n", "t.mvrc:2: expected a coordinate"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto result = mv::ParseResourceText(c.text, "t.mvrc");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.error);
  }
}

TEST(ResourceParser, DefinesAndComments) {
  auto result = mv::ParseResourceText(
      "define A 0x10  # sixteen\n// a comment line\ndefine S WS_CHILD|WS_VISIBLE\nstrings\n A \"x # not a comment\"\nend\n",
      "t.mvrc");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->strings.at(16), u"x # not a comment");
  EXPECT_EQ(result->defines.at("S"), static_cast<long long>(WS_CHILD | WS_VISIBLE));
}

// The build-time compiler fails on a damaged file (so the build stops) and
// on a missing image.
TEST(ResourceCompiler, RejectsBadFiles) {
  const std::string dir = MV_TEST_BINARY_DIR;
  struct Case {
    const char* name;
    const char* text;
    int exitCode;
    const char* message;
  };
  const Case kCases[] = {
      {"good", "strings\n 1 \"a\"\nend\n", 0, ""},
      {"syntax error", "strings\n 1 a\nend\n", 1, "rc_case.mvrc:2: expected the text in double quotes"},
      {"missing image", "bitmap 1 \"nope.png\"\n", 1, "image nope.png"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir + "/rc_case.mvrc") << c.text;
    const std::string command = std::string(MV_RC_PATH) + " " + dir + "/rc_case.mvrc rc_case " + dir +
                                "/rc_case.cpp " + dir + "/rc_case_ids.h " + dir + "/rc_case.d 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

}  // namespace
