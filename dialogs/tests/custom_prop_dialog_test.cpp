// The define custom properties dialog (working copies applied to a shape as
// undoable steps) and the custom properties dialog (rows built from the
// definitions, values read back through the shape's undoable setters),
// driven through their controls.
#include "dialogs/custom_prop_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mv_command.h"
#include "core/util/string_path.h"
#include "dialogs/define_custom_prop_dialog.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "platform/user/headless.h"

namespace {

namespace dp = mv::define_prop_ids;
namespace cp = mv::custom_prop_ids;

struct Definition {
  Definition(std::u16string l, int t = CMVCustomProp::kString, std::u16string f = {}, std::u16string v = {},
             bool i = false, bool ver = false, std::u16string p = {})
      : label(std::move(l)), type(t), format(std::move(f)), value(std::move(v)), invisible(i), verify(ver),
        prompt(std::move(p)) {}
  std::u16string label;
  int type;
  std::u16string format;
  std::u16string value;
  bool invisible;
  bool verify;
  std::u16string prompt;
};

class CustomPropTest : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    CMVPage& page = m_document.AddPage(u"Page-1");
    const auto id = static_cast<std::uint32_t>(m_document.NewObjectId());
    auto made = std::make_unique<CMVShape>(&page, id, MVDPoint{100, 100}, 80, 40);
    made->Init();
    m_shape = &m_document.AddObject(std::move(made), page, -1, nullptr);
    m_services.document = &m_document;
  }

  void Define(const std::vector<Definition>& rows) {
    for (const Definition& d : rows) {
      auto row = std::make_unique<CMVCustomProp>();
      row->SetLabel(d.label);
      row->SetType(static_cast<std::uint8_t>(d.type));
      row->SetFormat(d.format);
      row->SetValue(d.value);
      row->SetPrompt(d.prompt);
      row->SetInvisible(d.invisible);
      row->SetVerify(d.verify);
      (void)m_shape->InsertCustomProp(nullptr, std::move(row), m_shape->GetCustomPropCount());
    }
  }
  CMVCustomProp& Row(int i) { return *m_shape->GetCustomPropAt(i); }

  // Runs `change` inside one recorded group; the commands it recorded.
  template <typename F>
  std::vector<int> Recorded(F change) {
    m_document.BeginChange(true);
    CMVUndoManager* undo = m_document.GetRecordingUndo();
    std::vector<int> types;
    change(undo);
    for (const auto& command : *undo->GetRecordingGroup()) types.push_back(command->GetType());
    (void)m_document.EndChange(false);
    return types;
  }

  static HWND Item(HWND parent, int id) { return ::GetDlgItem(parent, id); }
  static void Notify(HWND dialog, int id, WORD code) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(dialog, id)));
  }
  static std::u16string Text(HWND window) {
    char16_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 511);
    return buffer;
  }

  CMVDocument m_document;
  CMVPaint* m_shape = nullptr;
};

// ---------------------------------------------------------------------------
// Define custom properties

using DefineCustomProps = CustomPropTest;

TEST_F(DefineCustomProps, EmptyShapeOffersOneNumberedDefinition) {
  const CMVCustomProp before;  // takes the next number
  const std::u16string made = before.GetLabel();
  const int next = std::stoi(std::string(made.begin() + 8, made.end())) + 1;
  CMVDlgDefineCustomProp dialog;
  dialog.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  ASSERT_EQ(dialog.GetWorking().size(), 1u);
  const std::u16string offered = dialog.GetWorking()[0]->GetLabel();
  const std::string label(offered.begin(), offered.end());
  EXPECT_EQ(label, "Property" + std::to_string(next));
  EXPECT_EQ(dialog.GetWorking()[0]->GetType(), CMVCustomProp::kString);
}

TEST_F(DefineCustomProps, ApplyRecordsOnlyWhatDiffers) {
  Define({{u"Cost", CMVCustomProp::kNumber, u"", u"10"}, {u"Owner"}, {u"Site"}});
  CMVDlgDefineCustomProp dialog;
  dialog.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  EXPECT_TRUE(Recorded([&](CMVUndoManager* undo) { dialog.ApplyTo(undo, *m_shape); }).empty())
      << "equal definitions record nothing";

  // Two new definitions: two insertions at the end, nothing else.
  ASSERT_TRUE(dialog.Create(kDefineCustomPropTemplateId));
  const HWND hwnd = dialog.GetSafeHwnd();
  ::SendMessageW(Item(hwnd, dp::kNew), BM_CLICK, 0, 0);
  ::SendMessageW(Item(hwnd, dp::kNew), BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessageW(Item(hwnd, dp::kList), LVM_GETITEMCOUNT, 0, 0), 5);
  ::SendMessageW(Item(hwnd, IDOK), BM_CLICK, 0, 0);
  const std::vector<int> added = Recorded([&](CMVUndoManager* undo) { dialog.ApplyTo(undo, *m_shape); });
  EXPECT_EQ(added, (std::vector<int>{CMVPaint::kCmdCustomPropAdded, CMVPaint::kCmdCustomPropAdded}));
  EXPECT_EQ(m_shape->GetCustomPropCount(), 5);
  EXPECT_EQ(Row(0).GetValue(), u"10");
  dialog.DestroyWindow();
}

TEST_F(DefineCustomProps, EditedDeletedAndUndone) {
  Define({{u"Cost", CMVCustomProp::kNumber, u"", u"10"}, {u"Owner"}});
  CMVDlgDefineCustomProp dialog;
  dialog.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  ASSERT_TRUE(dialog.Create(kDefineCustomPropTemplateId));
  dialog.ShowWindow(SW_SHOW);
  const HWND hwnd = dialog.GetSafeHwnd();
  // The label edit renames the current definition while typing.
  ::SetWindowTextW(Item(hwnd, dp::kLabel), u"Price");
  Notify(hwnd, dp::kLabel, EN_CHANGE);
  EXPECT_EQ(dialog.GetWorking()[0]->GetLabel(), u"Price");
  ::SendMessageW(Item(hwnd, dp::kVerify), BM_CLICK, 0, 0);
  ::SendMessageW(Item(hwnd, IDOK), BM_CLICK, 0, 0);
  const std::vector<int> edited = Recorded([&](CMVUndoManager* undo) { dialog.ApplyTo(undo, *m_shape); });
  EXPECT_EQ(edited, (std::vector<int>{CMVCommand::kSetString, CMVCommand::kSetBool})) << "label and Verify only";
  EXPECT_EQ(Row(0).GetLabel(), u"Price");
  EXPECT_TRUE(Row(0).GetVerify());
  dialog.DestroyWindow();

  // Every definition deleted: each removal is recorded; undo brings them back.
  CMVDlgDefineCustomProp again;
  again.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  ASSERT_TRUE(again.Create(kDefineCustomPropTemplateId));
  for (int i = 0; i < 3; ++i) ::SendMessageW(Item(again.GetSafeHwnd(), dp::kDelete), BM_CLICK, 0, 0);
  EXPECT_EQ(again.GetCurrent(), -1);
  ::SendMessageW(Item(again.GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
  const std::vector<int> removed = Recorded([&](CMVUndoManager* undo) { again.ApplyTo(undo, *m_shape); });
  EXPECT_EQ(removed, (std::vector<int>{CMVPaint::kCmdCustomPropRemoved, CMVPaint::kCmdCustomPropRemoved}));
  EXPECT_EQ(m_shape->GetCustomPropCount(), 0);
  ASSERT_TRUE(m_document.Undo());
  ASSERT_EQ(m_shape->GetCustomPropCount(), 2);
  EXPECT_EQ(Row(0).GetLabel(), u"Price");
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(Row(0).GetLabel(), u"Cost");
  EXPECT_FALSE(Row(0).GetVerify());

  // After deleting everything, New brings a row back.
  ::SendMessageW(Item(again.GetSafeHwnd(), dp::kNew), BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessageW(Item(again.GetSafeHwnd(), dp::kList), LVM_GETITEMCOUNT, 0, 0), 1);
  again.DestroyWindow();
}

TEST_F(DefineCustomProps, ColorTypeListsTheFormatsColoursOrThePalette) {
  Define({{u"Tint", CMVCustomProp::kColor, u"#FF0000;#00FF00;", u"#FF0000"}, {u"Any", CMVCustomProp::kColor}});
  CMVDlgDefineCustomProp dialog;
  dialog.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  ASSERT_TRUE(dialog.Create(kDefineCustomPropTemplateId));
  const HWND hwnd = dialog.GetSafeHwnd();
  const HWND colors = Item(hwnd, dp::kColors);
  EXPECT_TRUE(::IsWindowVisible(colors) || (::GetWindowLong(colors, GWL_STYLE) & WS_VISIBLE));
  EXPECT_FALSE(::GetWindowLong(Item(hwnd, dp::kValue), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(Text(Item(hwnd, dp::kValueLabel)), u"Color:");
  EXPECT_EQ(::SendMessageW(colors, CB_GETCOUNT, 0, 0), 2);
  ::SetWindowTextW(Item(hwnd, dp::kFormat), u"#12;bad");
  Notify(hwnd, dp::kFormat, EN_CHANGE);
  EXPECT_EQ(::SendMessageW(colors, CB_GETCOUNT, 0, 0), 0) << "a bad colour list lists nothing";
  ::SetWindowTextW(Item(hwnd, dp::kFormat), u"");
  Notify(hwnd, dp::kFormat, EN_CHANGE);
  EXPECT_EQ(::SendMessageW(colors, CB_GETCOUNT, 0, 0), 32);
  // String type: the format is read-only and the value edit is back.
  ::SendMessageW(Item(hwnd, dp::kType), CB_SETCURSEL, CMVCustomProp::kString, 0);
  Notify(hwnd, dp::kType, CBN_SELCHANGE);
  EXPECT_FALSE(::IsWindowEnabled(Item(hwnd, dp::kFormat)));
  EXPECT_EQ(Text(Item(hwnd, dp::kValueLabel)), u"Value:");
  EXPECT_EQ(dialog.GetWorking()[0]->GetType(), CMVCustomProp::kString);
  dialog.DestroyWindow();
}

TEST(DefineCustomPropsCells, LongTextsAreShortenedFromTheEnd) {
  const auto width = [](HDC, std::u16string_view text) { return static_cast<int>(text.size()) * 6; };
  EXPECT_EQ(mv::FitCellText(u"Cost", 70, width, nullptr), u"Cost");
  EXPECT_EQ(mv::FitCellText(u"A much longer label", 70, width, nullptr), u"A much l...");  // 66 + 2 pixels
  EXPECT_EQ(mv::FitCellText(u"Wide", 10, width, nullptr), u"W...") << "one character always stays";
}

// ---------------------------------------------------------------------------
// Custom properties (values)

class CustomProps : public CustomPropTest {
 protected:
  void Open(CMVDlgCustomProp& dialog) {
    ASSERT_TRUE(dialog.Create(kCustomPropTemplateId));
    dialog.ShowWindow(SW_SHOW);
  }
  HWND Editor(CMVDlgCustomProp& dialog, int id) { return ::GetDlgItem(dialog.GetScroller().GetSafeHwnd(), id); }
  int Height(CMVDlgCustomProp& dialog) {
    RECT r{};
    ::GetWindowRect(dialog.GetSafeHwnd(), &r);
    return r.bottom - r.top;
  }
};

TEST_F(CustomProps, RowsFollowTypesAndFlags) {
  Define({{u"Name", CMVCustomProp::kString, u"", u"P-1", false, true, u"The tag"},
          {u"Hidden", CMVCustomProp::kString, u"", u"x", true, true},
          {u"Size", CMVCustomProp::kFixedList, u"S;M;L", u"M"},
          {u"Kind", CMVCustomProp::kVariableList, u"a;;b", u"b"},
          {u"On", CMVCustomProp::kBoolean, u"", u"true", false, true},
          {u"Tint", CMVCustomProp::kColor, u"#FF0000;#0000FF;", u"#0000FF"}});
  CMVDlgCustomProp dialog(nullptr, m_shape, CMVDlgCustomProp::kModeNormal);
  Open(dialog);
  // The invisible property has no row; rows keep their order.
  EXPECT_EQ(Text(Editor(dialog, cp::kFirstLabel)), u"Name:");
  EXPECT_EQ(Text(Editor(dialog, cp::kFirstLabel + 1)), u"Size:");
  EXPECT_EQ(Text(Editor(dialog, cp::kFirstEditor)), u"P-1");
  EXPECT_EQ(::SendMessageW(Editor(dialog, cp::kFirstEditor + 1), CB_GETCURSEL, 0, 0), 1);  // M
  const HWND kind = Editor(dialog, cp::kFirstListEditor);  // the first variable or colour list
  EXPECT_EQ(::SendMessageW(kind, CB_GETCOUNT, 0, 0), 3) << "the empty piece is an item";
  EXPECT_EQ(::SendMessageW(kind, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(::SendMessageW(Editor(dialog, cp::kFirstEditor + 3), CB_GETCURSEL, 0, 0), 1);  // TRUE
  EXPECT_EQ(::SendMessageW(Editor(dialog, cp::kFirstListEditor + 1), CB_GETCURSEL, 0, 0), 1);  // #0000FF
  EXPECT_EQ(Text(::GetDlgItem(dialog.GetSafeHwnd(), cp::kPrompt)), u"The tag");
  // OK with nothing changed writes only the Boolean, whose value becomes its
  // item's text; the variable list's format with its empty piece stays.
  const std::vector<int> written = Recorded([&](CMVUndoManager* undo) {
    CMVDlgCustomProp again(undo, m_shape, CMVDlgCustomProp::kModeNormal);
    ASSERT_TRUE(again.Create(kCustomPropTemplateId));
    ::SendMessageW(::GetDlgItem(again.GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
    again.DestroyWindow();
  });
  EXPECT_EQ(written, std::vector<int>{CMVCommand::kSetString});
  EXPECT_EQ(m_shape->GetCustomPropAt(4)->GetValue(), u"TRUE");
  EXPECT_EQ(m_shape->GetCustomPropAt(3)->GetFormat(), u"a;;b");
  dialog.DestroyWindow();

  CMVDlgCustomProp verify(nullptr, m_shape, CMVDlgCustomProp::kModeVerify);
  Open(verify);
  EXPECT_EQ(Text(Editor(verify, cp::kFirstLabel)), u"Name:");
  EXPECT_EQ(Text(Editor(verify, cp::kFirstLabel + 1)), u"On:") << "only Verify rows, never invisible ones";
  EXPECT_EQ(Editor(verify, cp::kFirstLabel + 2), nullptr);
  verify.DestroyWindow();
}

TEST_F(CustomProps, ValuesAreWrittenAsTypedAndUndone) {
  Define({{u"Cost", CMVCustomProp::kNumber, u"", u"10"},
          {u"Size", CMVCustomProp::kFixedList, u"S;M", u"XL"},
          {u"Kind", CMVCustomProp::kVariableList, u"a;b", u"a"},
          {u"Tint", CMVCustomProp::kColor, u"", u""}});
  const std::vector<int> written = Recorded([&](CMVUndoManager* undo) {
    CMVDlgCustomProp dialog(undo, m_shape, CMVDlgCustomProp::kModeNormal);
    Open(dialog);
    EXPECT_EQ(::SendMessageW(Editor(dialog, cp::kFirstEditor + 1), CB_GETCURSEL, 0, 0), -1) << "XL is not listed";
    ::SetWindowTextW(Editor(dialog, cp::kFirstEditor), u"12 apples");  // a number takes any text
    // A new entry typed into the variable list and confirmed with Enter.
    const HWND kind = Editor(dialog, cp::kFirstListEditor);
    ::SendMessageW(kind, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextW(kind, u"c");
    ::SetFocus(kind);
    MSG enter{::GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(dialog.PreTranslateMessage(&enter)) << "Enter in the rows never reaches the default button";
    EXPECT_EQ(::SendMessageW(kind, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(::SendMessageW(kind, CB_GETCURSEL, 0, 0), 2);
    // Palette item 16 stands for palette entry 240.
    ::SendMessageW(Editor(dialog, cp::kFirstListEditor + 1), CB_SETCURSEL, 16, 0);
    ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
    dialog.DestroyWindow();
  });
  EXPECT_EQ(Row(0).GetValue(), u"12 apples");
  EXPECT_EQ(Row(1).GetValue(), u"XL") << "an unlisted value is kept";
  EXPECT_EQ(Row(2).GetFormat(), u"a;b;c");
  EXPECT_EQ(Row(2).GetValue(), u"c");
  const COLORREF entry240 = MV_COLOR(240).GetRGB(m_document.GetIndexDecoder().GetPalette());
  EXPECT_EQ(Row(3).GetValue(), FormatHtmlColor(0x10000000u | entry240));
  EXPECT_EQ(written.size(), 4u) << "three values and one format";
  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(Row(0).GetValue(), u"10");
  EXPECT_EQ(Row(2).GetFormat(), u"a;b");
  EXPECT_EQ(Row(3).GetValue(), u"");
}

TEST_F(CustomProps, DialogHeightFollowsTheRowCount) {
  CMVDlgCustomProp none(nullptr, m_shape, CMVDlgCustomProp::kModeNormal);
  Open(none);
  const int full = Height(none) + none.GetShrink();  // the template's height
  EXPECT_EQ(none.GetShrink(), 190);
  none.DestroyWindow();
  const std::pair<int, int> cases[] = {{1, 185}, {10, -13}, {11, 0}};
  int made = 0;
  for (const auto& [rows, shrink] : cases) {
    std::vector<Definition> more;
    for (; made < rows; ++made) more.push_back({u"P" + std::u16string(1, static_cast<char16_t>(u'a' + made))});
    Define(more);
    CMVDlgCustomProp dialog(nullptr, m_shape, CMVDlgCustomProp::kModeNormal);
    Open(dialog);
    EXPECT_EQ(dialog.GetShrink(), shrink) << rows << " rows";
    EXPECT_EQ(Height(dialog), full - shrink) << rows << " rows";
    dialog.DestroyWindow();
  }
}

TEST_F(CustomProps, VerifyPromptRunsOnlyForMarkedProperties) {
  EXPECT_FALSE(EditCustomPropertiesDialog(m_shape, nullptr));
  Define({{u"Tag", CMVCustomProp::kString, u"", u"", false, false}});
  EXPECT_FALSE(EditCustomPropertiesDialog(m_shape, nullptr));
  EXPECT_FALSE(EditCustomPropertiesDialog(nullptr, nullptr));
  Define({{u"Owner", CMVCustomProp::kString, u"", u"", false, true}});
  mv::input::Text(u"Ann");
  mv::input::Key(VK_ESCAPE);
  EXPECT_TRUE(EditCustomPropertiesDialog(m_shape, nullptr));
  EXPECT_EQ(m_shape->GetCustomPropAt(1)->GetValue(), u"") << "cancelled: nothing written";
}

}  // namespace
