// The text properties sheet and its pages driven by scripted input: the
// values each page shows, what it reports as changed, the font size it
// refuses, the tab stops it edits, and what Apply hands to the view.
#include "dialogs/text_dialog_sheet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/text_attribute_groups.h"
#include "dialogs/charset_combo.h"
#include "dialogs/tab_stop_list_ctrl.h"
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/text_block_page.h"
#include "dialogs/text_font_page.h"
#include "dialogs/text_paragraph_page.h"
#include "dialogs/text_tabs_page.h"
#include "model/document/mv_document.h"
#include "model/text/char_format_set.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

constexpr int kSheetMillimetres = 8, kSheetInches = 4;
constexpr UINT kFontPageIndex = 0, kParagraphPageIndex = 1, kBlockPageIndex = 2, kTabsPageIndex = 3;

std::u16string ShownTextOf(HWND control) {
  char16_t className[32] = {};
  ::GetClassNameW(control, className, 32);
  char16_t text[256] = {};
  if (std::u16string(className) == u"ComboBox") {
    const auto item = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (item >= 0) {
      ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
      return text;
    }
  }
  ::GetWindowTextW(control, text, 256);
  return text;
}

// What a control showed when the sheet closed.
struct Shown {
  std::u16string text;
  int check = 0;
  bool enabled = true;
};

// Records every control of the active page, and the focus, when the sheet
// closes, and every "Command With Data" its Apply sends.
class SheetProbe : public CMVTextDlgSheet {
 public:
  explicit SheetProbe(UINT startPage, std::uint32_t pages = 255)
      : CMVTextDlgSheet(u"Text Properties", nullptr, startPage, pages) {
    m_sink.CreateEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    SetApplyTarget(m_sink.GetSafeHwnd());
    m_sink.probe = this;
  }
  ~SheetProbe() override { m_sink.DestroyWindow(); }

  void OnOK() override {
    Record();
    CMVTextDlgSheet::OnOK();
  }
  void OnCancel() override {
    Record();
    CMVTextDlgSheet::OnCancel();
  }

  std::map<int, Shown> shown;
  bool applyEnabled = false;
  int helpId = -1;
  int focus = 0;
  int activeAtClose = -1;
  struct Applied {
    WPARAM command;
    LPARAM sheet;
    std::uint32_t fontMask;
    std::uint32_t blockMask;
  };
  std::vector<Applied> applied;

 private:
  class Sink : public CWnd {
   public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
      if (message == RegisterWindowMessageW(u"Command With Data")) {
        const auto* sheet = reinterpret_cast<CMVTextDlgSheet*>(lParam);
        probe->applied.push_back({wParam, lParam, sheet->FontPage() ? sheet->FontPage()->ChangedMask() : 0,
                                  sheet->TextBlockPage() ? sheet->TextBlockPage()->ChangedMask() : 0});
        *result = 0;
        return TRUE;
      }
      return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    SheetProbe* probe = nullptr;
  };

  void Record() {
    activeAtClose = GetActiveIndex();
    helpId = GetHelpId();
    applyEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, ID_APPLY_NOW)) != FALSE;
    HWND focused = ::GetFocus();
    char16_t parentClass[32] = {};
    if (focused != nullptr) ::GetClassNameW(::GetParent(focused), parentClass, 32);
    if (std::u16string(parentClass) == u"ComboBox") focused = ::GetParent(focused);  // a combo's edit field
    focus = ::GetDlgCtrlID(focused);
    HWND page = GetActivePage()->GetSafeHwnd();
    for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
      shown[::GetDlgCtrlID(child)] = {ShownTextOf(child), static_cast<int>(::SendMessageW(child, BM_GETCHECK, 0, 0)),
                                      ::IsWindowEnabled(child) != FALSE};
  }

  Sink m_sink;
};

class TextSheet : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_document.SetMeasurementUnit(kSheetMillimetres);
    auto face = [](const char16_t* name, std::vector<std::uint8_t> charsets) {
      auto font = std::make_shared<MVInstalledFont>();
      font->face = std::make_shared<MVFaceRecord>(MVFaceRecord{name});
      font->charsets = std::move(charsets);
      return std::shared_ptr<const MVInstalledFont>(font);
    };
    m_document.GetIndexDecoder().SetFontList({face(u"Sans", {0, 204}), face(u"Serif", {0, 161}),
                                              face(u"Dingbats", {2})}, u"Sans");
    m_format.SetFont(1);
    m_format.SetLanguage(161);
    m_format.SetSize(14);
    m_format.SetStyle(CharFormatSet::kBold | CharFormatSet::kItalic);
    m_format.SetPos(1);
    m_format.SetColor(MV_COLOR(3));
    m_format.SetSpacing(1.5);
  }

  void FillSheet(CMVTextDlgSheet& sheet, std::uint32_t uniform = CharFormatSet::kMaskAll) {
    sheet.FontPage()->SetFormat(m_format, uniform, &m_document);
    sheet.ParagraphPage()->SetFormat(m_paragraph, uniform, &m_document);
    sheet.TextBlockPage()->SetFormat(m_block, &m_document);
    sheet.TabsPage()->SetFormat(m_block, &m_document);
  }

  // Empties the focused field (a selected text is first deselected) and types `text`.
  static void Retype(std::u16string_view text) {
    mv::input::Key(VK_END);
    for (int i = 0; i < 16; ++i) mv::input::Key(VK_BACK);
    mv::input::Text(text);
  }
  static void NextPage() {
    mv::input::KeyDown(VK_CONTROL);
    mv::input::Key(VK_NEXT);
    mv::input::KeyUp(VK_CONTROL);
  }
  static void Tabs(int count) {
    for (int i = 0; i < count; ++i) mv::input::Key(VK_TAB);
  }

  CMVDocument m_document;
  CharFormatSet m_format;
  CMVParaProps m_paragraph;
  CMVTextBlockProps m_block;
};

TEST(TextLengths, UnitFollowsTheDocumentAndReadsAnyUnitName) {
  EXPECT_EQ(mv::TextLengthUnit(6), kSheetMillimetres);
  EXPECT_EQ(mv::TextLengthUnit(9), kSheetMillimetres);
  EXPECT_EQ(mv::TextLengthUnit(8), kSheetMillimetres);
  EXPECT_EQ(mv::TextLengthUnit(10), kSheetInches);  // miles
  EXPECT_EQ(mv::TextLengthUnit(0), kSheetInches);
  EXPECT_DOUBLE_EQ(mv::ParseTextLength(u"0.5 in", kSheetMillimetres), 127);
  EXPECT_DOUBLE_EQ(mv::ParseTextLength(u"3", kSheetMillimetres), 30);
  EXPECT_DOUBLE_EQ(mv::ParseTextLength(mv::FormatTextLength(127, kSheetInches), kSheetInches), 127);
  EXPECT_DOUBLE_EQ(mv::ParsePoints(mv::FormatPoints(6)), 6);
  struct Case {
    const char16_t* text;
    int size;
  };
  for (const Case& c : {Case{u"11.6", 12}, Case{u"12.4", 12}, Case{u"abc", 0}, Case{u"0", 0}, Case{u"-3", -2}}) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(mv::RoundedFontSize(c.text), c.size);
  }
}

TEST_F(TextSheet, FontPageShowsTheFormatAndOkWithoutChangeReportsNothing) {
  SheetProbe sheet(kFontPageIndex);
  FillSheet(sheet);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kFontNameId].text, u"Serif");
  EXPECT_EQ(sheet.shown[kFontLanguageId].text, u"Greek");
  EXPECT_EQ(sheet.shown[kFontSizeId].text, u"14");
  EXPECT_EQ(sheet.shown[kFontSpacingId].text, u"1.5 pt");
  EXPECT_EQ(sheet.shown[kFontBoldId].check, BST_CHECKED);
  EXPECT_EQ(sheet.shown[kFontItalicId].check, BST_CHECKED);
  EXPECT_EQ(sheet.shown[kFontUnderlineId].check, BST_UNCHECKED);
  EXPECT_EQ(sheet.shown[kFontSuperscriptId].check, BST_CHECKED);
  EXPECT_EQ(sheet.shown[kFontSubscriptId].check, BST_UNCHECKED);
  EXPECT_EQ(sheet.FontPage()->ChangedMask(), 0u);
  EXPECT_FALSE(sheet.HasChanges());
  EXPECT_TRUE(sheet.applied.empty());
}

TEST_F(TextSheet, MixedAttributesShowUndeterminedAndAClickDecidesThem) {
  SheetProbe sheet(kFontPageIndex);
  // Boldness, size and position differ over the selection.
  FillSheet(sheet, CharFormatSet::kMaskAll & ~(CharFormatSet::kBold | CharFormatSet::kMaskSize |
                                                CharFormatSet::kMaskPos));
  Tabs(5);                    // font, language, size, colour, spacing: to Bold
  mv::input::Key(VK_SPACE);   // undetermined becomes checked
  Tabs(5);                    // italic, underline, strikeout, superscript: to Subscript
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.shown[kFontSizeId].text, u"");
  EXPECT_EQ(sheet.shown[kFontBoldId].check, BST_CHECKED);
  EXPECT_EQ(sheet.shown[kFontSubscriptId].check, BST_CHECKED);
  EXPECT_EQ(sheet.shown[kFontSuperscriptId].check, BST_UNCHECKED) << "subscript unchecks superscript";
  EXPECT_EQ(sheet.FontPage()->ChangedMask(), CMVFontPage::kBold | CMVFontPage::kPosition);
}

TEST_F(TextSheet, AnInvalidFontSizeIsRefusedAndThePageStays) {
  struct Case {
    const char16_t* typed;
    const char16_t* message;  // null: accepted
    int size;
  };
  const Case cases[] = {
      {u"0", u"The number is not valid!", 0},
      {u"abc", u"The number is not valid!", 0},
      {u"-3", u"Font Size must be an integer positive number.", 0},
      {u"2000", nullptr, 1670},
      {u"11.6", nullptr, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    m_boxes.clear();
    SheetProbe sheet(kFontPageIndex);
    FillSheet(sheet);
    Tabs(2);  // the size box
    Retype(c.typed);
    NextPage();
    mv::input::Key(VK_ESCAPE);
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    if (c.message != nullptr) {
      ASSERT_EQ(m_boxes.size(), 1u);
      EXPECT_EQ(m_boxes[0].text, c.message);
      EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONASTERISK);
      EXPECT_EQ(sheet.activeAtClose, static_cast<int>(kFontPageIndex));
      EXPECT_EQ(sheet.focus, kFontSizeId);
      EXPECT_EQ(sheet.FontPage()->GetValues().size, 14) << "the snapshot keeps the shown size";
    } else {
      EXPECT_TRUE(m_boxes.empty());
      EXPECT_EQ(sheet.activeAtClose, static_cast<int>(kParagraphPageIndex));
      EXPECT_EQ(sheet.FontPage()->GetValues().size, c.size);
      EXPECT_NE(sheet.FontPage()->ChangedMask() & CMVFontPage::kSize, 0u);
    }
  }
}

TEST_F(TextSheet, ChangingTheFontPicksACharacterSetItHas) {
  SheetProbe sheet(kFontPageIndex);
  FillSheet(sheet);
  mv::input::Key(VK_END);  // the font box: Dingbats, which has no Greek
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kFontNameId].text, u"Dingbats");
  // The script's name is the system's, from whichever installed font has
  // the set; with none the box shows the set's number.
  const std::u16string& symbol = mv::AppCharsetNames()[SYMBOL_CHARSET];
  EXPECT_EQ(sheet.shown[kFontLanguageId].text, symbol.empty() ? u"2" : symbol);
  EXPECT_EQ(sheet.FontPage()->ChangedMask(), CMVFontPage::kFont | CMVFontPage::kLanguage);
  EXPECT_EQ(sheet.FontPage()->GetValues().font, 2);
  EXPECT_EQ(sheet.FontPage()->GetValues().language, 2);
}

TEST_F(TextSheet, ColourBoxEntriesAndChanges) {
  EXPECT_EQ(CCommonColorComboBox::EntryOf(kColorRgb | 0x102030), CCommonColorComboBox::kOtherColorEntry);
  EXPECT_EQ(CCommonColorComboBox::EntryOf(250), 26);
  EXPECT_EQ(CCommonColorComboBox::EntryOf(100), CCommonColorComboBox::kOtherColorEntry);
  EXPECT_EQ(CCommonColorComboBox::EntryOf(7), 7);

  SheetProbe sheet(kFontPageIndex);
  FillSheet(sheet);
  Tabs(3);                  // the colour box, showing palette colour 3
  mv::input::Key(VK_UP);    // colour 2
  mv::input::Key(VK_DOWN);  // back to 3: nothing changed in the end
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.FontPage()->GetValues().color.GetCode(), 3u);
  EXPECT_EQ(sheet.FontPage()->ChangedMask(), CMVFontPage::kColor) << "the colour changed on the way";

  SheetProbe again(kFontPageIndex);
  FillSheet(again);
  Tabs(3);
  for (int i = 0; i < 20; ++i) mv::input::Key(VK_DOWN);  // entry 23: palette colour 247
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.FontPage()->GetValues().color.GetCode(), 247u);
}

TEST_F(TextSheet, ApplySendsTheSheetToTheViewThenStartsAfresh) {
  SheetProbe sheet(kFontPageIndex);
  FillSheet(sheet);
  Tabs(7);  // Underline
  mv::input::Key(VK_SPACE);
  NextPage();
  NextPage();                // the text block page: Top has the focus
  mv::input::Key(VK_DOWN);   // Middle
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('A');       // Apply
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  ASSERT_EQ(sheet.applied.size(), 1u);
  EXPECT_EQ(sheet.applied[0].command, kApplyTextSheetCommand);
  EXPECT_EQ(sheet.applied[0].sheet, reinterpret_cast<LPARAM>(static_cast<CMVTextDlgSheet*>(&sheet)));
  EXPECT_EQ(sheet.applied[0].fontMask, CMVFontPage::kUnderline);
  EXPECT_EQ(sheet.applied[0].blockMask, CMVTextBlockPage::kVerticalAlign);
  EXPECT_EQ(sheet.TextBlockPage()->GetValues().verticalAlign, 1);
  EXPECT_FALSE(sheet.HasChanges()) << "Apply clears every page's mask";
  EXPECT_FALSE(sheet.applyEnabled);
}

TEST_F(TextSheet, FromTheStylesDialogOnlyTheChosenPagesAndNoApply) {
  SheetProbe sheet(0, CMVTextDlgSheet::kParagraphPage);
  sheet.RemoveApplyButton();
  EXPECT_FALSE(sheet.HasAllPages());
  EXPECT_EQ(sheet.GetPageCount(), 1);
  sheet.ParagraphPage()->SetFormat(m_paragraph, 0, &m_document);
  mv::input::Key(VK_F1);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kParagraphPageTemplateId));
  ASSERT_EQ(m_help.size(), 1u);
  EXPECT_EQ(m_help[0].topicUrl, u"/opt/mavelin/manuals/Mavelin Help.chm::/DlgMTextProp.htm");
  EXPECT_EQ(::GetDlgItem(sheet.GetSafeHwnd(), ID_APPLY_NOW), nullptr);
}

TEST_F(TextSheet, ParagraphPageShowsAndReadsLineSpacing) {
  m_paragraph.horizontalAlign.SetByte(5);  // unknown values show as left
  m_paragraph.lineSpacing.SetDouble(-120);
  m_paragraph.firstIndent.SetDouble(127);
  m_paragraph.spaceBefore.SetDouble(6);
  {
    SheetProbe sheet(kParagraphPageIndex);
    FillSheet(sheet);
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.shown[kParaLeftId].check, BST_CHECKED);
    EXPECT_EQ(sheet.shown[kParaPercentId].text, u"120");
    EXPECT_TRUE(sheet.shown[kParaPercentId].enabled);
    EXPECT_FALSE(sheet.shown[kParaDistanceId].enabled);
    EXPECT_EQ(sheet.shown[kParaDistanceId].text, u"0.0 mm");
    EXPECT_EQ(sheet.shown[kParaFirstIndentId].text, u"12.7 mm");
    EXPECT_EQ(sheet.shown[kParaBeforeId].text, u"6.000 pt");
    EXPECT_EQ(sheet.ParagraphPage()->ChangedMask(), 0u);
    EXPECT_DOUBLE_EQ(sheet.ParagraphPage()->GetValues().lineSpacing, -120);
  }
  struct Case {
    bool absolute;
    const char16_t* typed;
    double stored;
  };
  for (const Case& c : {Case{true, u"6 mm", 60}, Case{false, u"150", -150}, Case{false, u"lots", 0}}) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    SheetProbe sheet(kParagraphPageIndex);
    FillSheet(sheet);
    Tabs(6);  // past alignment, the indents and the spacings: the spacing kind
    if (c.absolute) mv::input::Key(VK_DOWN);
    mv::input::Key(VK_TAB);
    Retype(c.typed);
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.ParagraphPage()->ChangedMask(), CMVParagraphPage::kLineSpacing);
    EXPECT_DOUBLE_EQ(sheet.ParagraphPage()->GetValues().lineSpacing, c.stored);
  }
}

TEST_F(TextSheet, TextBlockPageTransparencyAndMarginsInInches) {
  m_document.SetMeasurementUnit(kSheetInches);
  m_block.background.SetColor(MV_COLOR(kColorNone | 5));
  m_block.topMargin.SetDouble(50.8);
  SheetProbe sheet(kBlockPageIndex);
  FillSheet(sheet);
  Tabs(4);  // the margins: left, right, top, bottom
  Retype(u"127 mm");
  mv::input::Key(VK_TAB);  // past the disabled colour box: Transparent
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kBlockTopMarginId].text, u"0.20 in");
  EXPECT_EQ(sheet.shown[kBlockTransparentId].check, BST_UNCHECKED);
  EXPECT_TRUE(sheet.shown[kBlockBackgroundId].enabled) << "unchecking enables the colour box";
  const CMVTextBlockPage& page = *sheet.TextBlockPage();
  EXPECT_EQ(page.ChangedMask(), CMVTextBlockPage::kBottomMargin | CMVTextBlockPage::kTransparency);
  EXPECT_DOUBLE_EQ(page.GetValues().bottomMargin, 1270);
  EXPECT_FALSE(page.GetValues().transparent);
  EXPECT_EQ(page.BackgroundCode(), 5u);
}

TEST_F(TextSheet, TabStopsAddModifyAndRemove) {
  m_block.defaultTabStop.SetFloat(127);
  CMVTabStop& first = m_block.AddTabStop();
  first.position.SetFloat(50);
  first.alignment.SetByte(CTabPage::kLeft);
  CMVTabStop& second = m_block.AddTabStop();
  second.position.SetFloat(300);
  second.alignment.SetByte(CTabPage::kRight);
  SheetProbe sheet(kTabsPageIndex);
  FillSheet(sheet);
  // The list has the focus with the last stop selected; its position is in the edit.
  mv::input::Key(VK_TAB);
  Retype(u"10 mm");
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('D');  // Add: between the two, proposing halfway to the next
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.shown[kTabPositionId].text, u"20.0 mm");
  const std::vector<CTabPage::Stop>& stops = sheet.TabsPage()->GetStops();
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_FLOAT_EQ(stops[1].position, 100);
  EXPECT_EQ(stops[1].kind, CTabPage::kRight) << "the kind of the stop shown before";
  EXPECT_EQ(sheet.TabsPage()->ChangedMask(), CTabPage::kListChanged);
  const CMVTabsCommand record = sheet.TabsPage()->GetTabsRecord();
  EXPECT_EQ(record.flags, CMVTabsCommand::kListGiven);
  ASSERT_EQ(record.tabs.size(), 3u);
  EXPECT_FLOAT_EQ(record.tabs[2].second, 300);
}

// A sheet that runs a script on its active page when F12 arrives inside
// the modal loop: edits typed and buttons pressed through the page's own
// handlers.
class ScriptedSheet : public SheetProbe {
 public:
  using SheetProbe::SheetProbe;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F12 && script) {
      script(GetActivePage()->GetSafeHwnd());
      return TRUE;
    }
    return SheetProbe::PreTranslateMessage(msg);
  }
  std::function<void(HWND page)> script;
};

TEST_F(TextSheet, TabStopOperations) {
  constexpr UINT kNone = 0;
  struct Case {
    const char* name;
    std::vector<float> before;
    int selectRow;  // -1: as opened (the last row)
    const char16_t* typed;
    UINT button;
    std::vector<float> after;
    int selected;
    std::uint32_t mask;
    const char16_t* proposed;  // position edit afterwards; null: not checked
  };
  const Case cases[] = {
      {"add between proposes halfway", {50, 300}, -1, u"10 mm", kTabAddId, {50, 100, 300}, 1, 2, u"20.0 mm"},
      {"add after the last proposes a default step", {50, 300}, -1, u"40 mm", kTabAddId, {50, 300, 400}, 2, 2,
       u"52.7 mm"},
      {"add on an equal stop changes nothing", {50, 300}, 0, u"5 mm", kTabAddId, {50, 300}, 0, 2, nullptr},
      {"modify onto another stop is ignored", {50, 300}, -1, u"5 mm", kTabModifyId, {50, 300}, 1, 0, nullptr},
      {"modify moves the stop", {50, 300}, -1, u"2 mm", kTabModifyId, {20, 50}, 0, 2, nullptr},
      {"remove the last row selects the new last", {50, 300}, -1, nullptr, kTabRemoveId, {50}, 0, 2, u"5.0 mm"},
      {"remove the only row leaves none selected", {50}, -1, nullptr, kTabRemoveId, {}, -1, 2, u"12.7 mm"},
      {"remove all on an empty list does nothing", {}, -1, nullptr, kTabRemoveAllId, {}, -1, 0, nullptr},
      {"remove all", {50, 300}, -1, nullptr, kTabRemoveAllId, {}, -1, 2, nullptr},
      {"modify without a selection does nothing", {}, -1, u"5 mm", kTabModifyId, {}, -1, 0, nullptr},
      {"nothing pressed", {50}, -1, nullptr, kNone, {50}, 0, 0, u"5.0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVTextBlockProps block;
    for (float position : c.before) block.AddTabStop().position.SetFloat(position);
    ScriptedSheet sheet(0, CMVTextDlgSheet::kTabsPage);
    sheet.TabsPage()->SetFormat(block, &m_document);
    int selected = -2;
    sheet.script = [&](HWND page) {
      HWND list = ::GetDlgItem(page, kTabListId);
      if (c.selectRow >= 0) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(c.selectRow), reinterpret_cast<LPARAM>(&state));
      }
      if (c.typed != nullptr) ::SetWindowTextW(::GetDlgItem(page, kTabPositionId), c.typed);
      if (c.button != kNone)
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(page, static_cast<int>(c.button))));
      selected = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    };
    mv::input::Key(VK_F12);
    mv::input::Key(VK_ESCAPE);
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    std::vector<float> after;
    for (const CTabPage::Stop& stop : sheet.TabsPage()->GetStops()) after.push_back(stop.position);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(sheet.TabsPage()->ChangedMask(), c.mask);
    if (c.proposed != nullptr) {
      EXPECT_EQ(sheet.shown[kTabPositionId].text, c.proposed);
    }
  }
}

// The sheet on the X display of display_shot.sh, modal as the view shows
// it, with a screenshot of each page.
TEST_F(TextSheet, OnDisplay) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("MV_SHOT_DIR");
  if (display == nullptr || folder == nullptr) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
  mv::ResetWindowSystem();
  ASSERT_TRUE(mv::StartX11Display(display));
  InitCommonControls();
  m_block.AddTabStop().position.SetFloat(254);
  // The real display takes no scripted keys: the sheet asks for its script itself.
  class SelfStarting : public ScriptedSheet {
   public:
    using ScriptedSheet::ScriptedSheet;
    BOOL OnInitDialog() override {
      const BOOL result = ScriptedSheet::OnInitDialog();
      PostMessage(WM_KEYDOWN, VK_F12, 0);
      return result;
    }
  };
  SelfStarting sheet(kFontPageIndex);
  FillSheet(sheet);
  int shots = 0;
  sheet.script = [&](HWND) {
    for (int page = 0; page < 4; ++page) {
      sheet.SetActivePage(page);
      for (int i = 0; i < 20; ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
        ::usleep(25000);
      }
      const std::string shot = std::string(folder) + "/text_sheet_" + std::to_string(page) + ".png";
      if (std::system(("import -window root '" + shot + "'").c_str()) == 0) ++shots;
    }
    sheet.PressButton(PSBTN_CANCEL);
  };
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(shots, 4);
  mv::StopDisplay();
}

TEST(TabStopList, ColumnsRowsAndSelection) {
  mv::ResetWindowSystem();
  InitCommonControls();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | 0x4009, 0, 0, 200, 100, parent.GetSafeHwnd(),
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTabListId)), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  CTabStopListCtrl control;
  ASSERT_TRUE(control.SubclassDlgItem(kTabListId, &parent));
  control.SetupColumns();
  RECT client{};
  ::GetClientRect(list, &client);
  EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), static_cast<LRESULT>((client.right - client.left) * 0.6));
  EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), static_cast<LRESULT>((client.right - client.left) * 0.4));
  EXPECT_EQ(control.GetSelectedRow(), -1);
  EXPECT_EQ(control.InsertRow(0, u"5.0 mm", u"Left"), 0);
  EXPECT_EQ(control.InsertRow(1, u"30.0 mm", u"Right"), 1);
  EXPECT_EQ(control.InsertRow(1, u"10.0 mm", u"Center"), 1);
  EXPECT_EQ(control.GetRowText(1, 0), u"10.0 mm");
  EXPECT_EQ(control.GetRowText(2, 1), u"Right");
  control.SetKindText(2, u"Comma (,)");
  EXPECT_EQ(control.GetRowText(2, 1), u"Comma (,)");
  // Two rows selected by hand (the list allows it here); SelectRow leaves
  // one, selected and focused.
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  ::SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(control.GetSelectedRow(), 0);
  control.SelectRow(1);
  EXPECT_EQ(control.GetSelectedRow(), 1);
  EXPECT_EQ(::SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(::SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);
  EXPECT_EQ(control.ClearSelection(), 1);
  EXPECT_EQ(control.ClearSelection(), -1);
  (void)control.UnsubclassWindow();
  parent.DestroyWindow();
  mv::ResetWindowSystem();
}

}  // namespace
