// The toolbar: loading from a toolbar resource, the button list, layout and
// hit testing, painting, command updates and mouse input through the
// window system's message dispatch.
#include "uiframework/mvs_toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

using mvtest::kCmdCopy;
using mvtest::kCmdCut;
using mvtest::kCmdOpen;
using mvtest::kCmdSave;

// A frame that records the commands it receives; Copy is disabled and Cut
// has no handler.
class RecordingFrame : public CFrameWnd {
 public:
  void OnCommand(UINT id) { commands.push_back(id); }
  void OnCopy() { commands.push_back(kCmdCopy); }
  void OnUpdateCopy(CCmdUI* ui) { ui->Enable(copyEnabled); }
  void OnUpdateOpen(CCmdUI* ui) { ui->SetText(openText); }
  std::vector<UINT> commands;
  BOOL copyEnabled = FALSE;
  const char16_t* openText = u"";
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingFrame, CFrameWnd)
  ON_COMMAND_RANGE(kCmdOpen, kCmdSave, OnCommand)
  ON_COMMAND(kCmdCopy, OnCopy)
  ON_UPDATE_COMMAND_UI(kCmdCopy, OnUpdateCopy)
END_MESSAGE_MAP()

class Toolbar : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
    frame.RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    frame.DestroyWindow();
    mvtest::ResetAll();
  }
  // A point in the middle of button `index`, on the screen.
  CPoint ScreenPointOf(int index) {
    CRect rect;
    bar.GetItemRect(index, &rect);
    CPoint point = rect.CenterPoint();
    bar.ClientToScreen(&point);
    return point;
  }
  void Click(int index) {
    const CPoint point = ScreenPointOf(index);
    mv::input::Click(point.x, point.y);
    mv::PumpMessages();
  }

  RecordingFrame frame;
  CMVSToolBar bar;
};

TEST_F(Toolbar, LoadsButtonsSizesAndImagesFromTheResource) {
  ASSERT_EQ(bar.GetButtonCount(), 5);
  EXPECT_EQ(bar.GetButton(0)->command, kCmdOpen);
  EXPECT_TRUE(bar.GetButton(2)->IsSeparator());
  EXPECT_EQ(bar.GetButton(4)->imageIndex, 3) << "separators take no image";
  EXPECT_EQ(bar.GetButtonSize(), CSize(22, 21));
  EXPECT_EQ(bar.GetImageSize(), CSize(16, 15));
  EXPECT_EQ(CMVSToolBar::defaultImages[kCmdCut], 2);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(kCmdCopy, FALSE), 3);
  EXPECT_EQ(CMVSToolBar::GetStandardImages().GetCount(), 4);

  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  EXPECT_EQ(CMVSToolBar::GetStandardImages().GetCount(), 4) << "the strip is not appended twice";
  EXPECT_EQ(bar.GetButtonCount(), 5);

  CMVSToolBar::SwitchLargeIcons(TRUE);
  EXPECT_EQ(bar.GetButtonSize(), CSize(44, 42));
  EXPECT_EQ(bar.GetImageSize(), CSize(32, 30));
  CMVSToolBar::SwitchLargeIcons(FALSE);
  EXPECT_EQ(bar.GetButtonSize(), CSize(22, 21));

  CMVSToolBar other;
  EXPECT_FALSE(other.LoadToolBar(999));
  EXPECT_EQ(other.GetResourceId(), 0u);
}

TEST_F(Toolbar, SecondBarAppendsItsImagesAfterTheFirst) {
  CMVSToolBar second;
  ASSERT_TRUE(second.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  ASSERT_TRUE(second.LoadBitmap(201));
  EXPECT_EQ(second.GetImageOffset(), 4);
  const UINT commands[] = {3001, 0, 3002};
  ASSERT_TRUE(second.SetButtons(commands, 3));
  EXPECT_EQ(second.GetButton(2)->imageIndex, 5);
  EXPECT_EQ(CMVSToolBar::GetStandardImages().GetCount(), 6);
  std::vector<CMVSToolbarButton*> found;
  EXPECT_EQ(CMVSToolBar::GetCommandButtons(3002, found), 1);
  EXPECT_EQ(found[0], second.GetButton(2));
}

TEST_F(Toolbar, EditingTheButtonListKeepsSeparatorsSensible) {
  // Open Save | Cut Copy: removing Cut and Copy drops the trailing separator.
  EXPECT_TRUE(bar.RemoveButton(4));
  EXPECT_TRUE(bar.RemoveButton(3));
  EXPECT_EQ(bar.GetButtonCount(), 2);

  ASSERT_EQ(bar.InsertSeparator(2), 2);
  bar.InsertButton(std::make_unique<CMVSToolbarButton>(kCmdCut, 2), -1);
  ASSERT_EQ(bar.InsertSeparator(4), 4);
  bar.InsertButton(std::make_unique<CMVSToolbarButton>(kCmdCopy, 3), -1);
  // Open Save | Cut | Copy: removing Cut leaves one separator.
  EXPECT_TRUE(bar.RemoveButton(3));
  ASSERT_EQ(bar.GetButtonCount(), 4);
  EXPECT_TRUE(bar.GetButton(2)->IsSeparator());
  EXPECT_EQ(bar.GetButton(3)->command, kCmdCopy);

  EXPECT_EQ(bar.InsertSeparator(0), -1);
  EXPECT_EQ(bar.InsertButton(std::make_unique<CMVSToolbarButton>(), 9), -1);
  EXPECT_EQ(bar.InsertButton(std::make_unique<CMVSToolbarButton>(kCmdCut, 2), 4), 4) << "index = count appends";
  EXPECT_FALSE(bar.RemoveButton(7));

  CMVSToolbarButton replacement(5000, -1, u"Wide");
  EXPECT_EQ(bar.ReplaceButton(kCmdSave, replacement), 1);
  EXPECT_EQ(bar.GetButton(1)->command, 5000u);
  EXPECT_EQ(bar.CommandToIndex(kCmdSave), -1);
}

TEST_F(Toolbar, LaysOutInOneRowAndHitTests) {
  CRect client;
  bar.GetClientRect(&client);
  const CRect inside = bar.GetInsideRect();
  CRect open, save, separator, cut;
  bar.GetItemRect(0, &open);
  bar.GetItemRect(1, &save);
  bar.GetItemRect(2, &separator);
  bar.GetItemRect(3, &cut);
  EXPECT_EQ(open, CRect(inside.left + 1, inside.top, inside.left + 23, inside.top + 21));
  EXPECT_EQ(save.left, open.right);
  EXPECT_EQ(separator.Width(), 8);
  EXPECT_EQ(cut.left, separator.right);
  EXPECT_GE(client.Height(), 21);

  struct Case {
    const char* name;
    CPoint point;
    int want;
  };
  const Case cases[] = {
      {"first button", open.CenterPoint(), 0},
      {"last pixel of Save", CPoint(save.right - 1, save.top), 1},
      {"separator", separator.CenterPoint(), -1},
      {"beyond the buttons", CPoint(cut.right + 40, cut.top + 2), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bar.HitTest(c.point), c.want);
  }
  RECT viaMessage{};
  EXPECT_EQ(bar.SendMessage(TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&viaMessage)), TRUE);
  EXPECT_EQ(CRect(viaMessage), save);
  EXPECT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 5);
}

TEST_F(Toolbar, WrapsToTheLengthItIsGiven) {
  // One row is 22 + 22 + 8 + 22 + 22 = 96 pixels; 60 fits two buttons a row.
  EXPECT_EQ(bar.WrapButtons(60, 32767), 2);
  EXPECT_TRUE(bar.GetButton(2)->wrapAfter) << "the separator before Cut ends the first row";
  EXPECT_EQ(bar.WrapButtons(1000, 32767), 1);
  EXPECT_EQ(bar.SizeToolBar(60, FALSE), 2);
  const CSize twoRows = bar.CalcSize(FALSE);
  EXPECT_EQ(twoRows.cy, 21 + 5 + 21) << "rows and the gap between them";
  EXPECT_EQ(twoRows.cx, 1 + 22 + 22) << "the row-ending separator takes no room";

  const CSize vertical = bar.CalcLayout(LM_VERTDOCK, -1);
  EXPECT_GE(vertical.cy, 4 * 21 + 8);
}

// Labels measured in the bar's font: the rows the search settles on are
// those a wrap at the found width makes on its own.
TEST_F(Toolbar, SizingToALengthWrapsLabelledButtonsAsOneWrapDoes) {
  bar.SetButtonLabel(0, u"Open a drawing", TRUE, TRUE);
  bar.SetButtonLabel(3, u"Cut", TRUE, TRUE);
  for (const int length : {60, 120, 1000}) {
    SCOPED_TRACE(length);
    const int rows = bar.SizeToolBar(length, FALSE);
    std::vector<BOOL> sized;
    for (int i = 0; i < bar.GetButtonCount(); ++i) sized.push_back(bar.GetButton(i)->wrapAfter);
    const int width = bar.CalcSize(FALSE).cx;
    EXPECT_EQ(bar.WrapButtons(width, 32767), rows);
    for (int i = 0; i < bar.GetButtonCount(); ++i)
      EXPECT_EQ(bar.GetButton(i)->wrapAfter, sized[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_GT(bar.SizeToolBar(60, FALSE), bar.SizeToolBar(1000, FALSE));
}

TEST_F(Toolbar, ClickSendsTheCommandToTheFrame) {
  Click(0);
  Click(1);
  EXPECT_EQ(frame.commands, (std::vector<UINT>{kCmdOpen, kCmdSave}));
  EXPECT_EQ(CMVSToolBar::CommandUsage().GetCount(kCmdOpen), 1u);
  EXPECT_EQ(bar.GetPressedIndex(), -1);
  EXPECT_FALSE(bar.GetButton(0)->style & TBBS_PRESSED);
}

TEST_F(Toolbar, ReleasingOffTheButtonSendsNothing) {
  const CPoint on = ScreenPointOf(0);
  const CPoint off = ScreenPointOf(3);
  mv::input::MoveTo(on.x, on.y);
  mv::input::Press();
  mv::PumpMessages();
  EXPECT_TRUE(bar.GetButton(0)->style & TBBS_PRESSED);
  mv::input::MoveTo(off.x, off.y);
  mv::PumpMessages();
  EXPECT_FALSE(bar.GetButton(0)->style & TBBS_PRESSED) << "pressed only while under the mouse";
  mv::input::MoveTo(on.x, on.y);
  mv::PumpMessages();
  EXPECT_TRUE(bar.GetButton(0)->style & TBBS_PRESSED);
  mv::input::MoveTo(off.x, off.y);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_FALSE(bar.GetButton(0)->style & TBBS_PRESSED);
}

TEST_F(Toolbar, UpdatesDisableButtonsAndClicksOnThemDoNothing) {
  bar.OnUpdateCmdUI(&frame, TRUE);
  EXPECT_TRUE(bar.GetButton(4)->style & TBBS_DISABLED) << "handler disables Copy";
  EXPECT_TRUE(bar.GetButton(3)->style & TBBS_DISABLED) << "Cut has no handler";
  EXPECT_FALSE(bar.GetButton(0)->style & TBBS_DISABLED);
  Click(4);
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_EQ(bar.GetPressedIndex(), -1);

  frame.copyEnabled = TRUE;
  Click(4);
  EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdCopy});
}

TEST_F(Toolbar, CheckBoxButtonsToggleAndLoseIndeterminate) {
  frame.copyEnabled = TRUE;
  bar.SetButtonStyle(4, TBBS_CHECKBOX | TBBS_INDETERMINATE);
  Click(4);
  EXPECT_EQ(bar.GetButton(4)->style & (TBBS_CHECKED | TBBS_INDETERMINATE), TBBS_CHECKED);
  Click(4);
  EXPECT_EQ(bar.GetButton(4)->style & (TBBS_CHECKED | TBBS_INDETERMINATE), 0u);
}

TEST_F(Toolbar, TextsLabelsAndMnemonics) {
  EXPECT_TRUE(bar.FillDefaultButtonText(*bar.GetButton(0)));
  EXPECT_EQ(bar.GetButtonText(0), CString(u"Open"));
  EXPECT_FALSE(bar.FillDefaultButtonText(*bar.GetButton(3))) << "no tooltip part";
  EXPECT_FALSE(bar.FillDefaultButtonText(*bar.GetButton(4))) << "no string";

  bar.SetButtonLabel(1, u"&Save it");
  bar.RebuildMnemonics();
  EXPECT_EQ(bar.FindMnemonic(u'S'), bar.GetButton(1));
  EXPECT_TRUE(bar.TranslateChar(u's'));
  mv::PumpMessages();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdSave}) << "label shortcuts post the command";

  char16_t buffer[32] = {};
  EXPECT_EQ(bar.SendMessage(TB_GETBUTTONTEXTW, kCmdSave, reinterpret_cast<LPARAM>(buffer)), 8);
  EXPECT_EQ(std::u16string(buffer), u"&Save it");
}

TEST_F(Toolbar, PaintsImagesSeparatorsAndDisabledButtons) {
  // The classic look: the background is the plain button face.
  CMVSPVisualManager::SetManagerClass(RUNTIME_CLASS(CMVSPVisualManager));
  struct DefaultLookAfter {
    ~DefaultLookAfter() { CMVSPVisualManager::SetManagerClass(nullptr); }
  } defaultLookAfter;
  bar.SetButtonStyle(3, TBBS_DISABLED);
  CRect client;
  bar.GetClientRect(&client);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP target = mv::CreateTopDownDib32(client.Width(), client.Height());
  HGDIOBJ old = SelectObject(memory, target);
  CDC dc;
  dc.Attach(memory);
  bar.DoPaint(&dc);
  const MVSUiData& ui = MVSUiData::Instance();
  const auto imagePixel = [&](int index) {
    CRect rect;
    bar.GetItemRect(index, &rect);
    // The image is centred; its coloured square starts 4 pixels in.
    const int x = rect.left + (rect.Width() - 16 - 1) / 2 + 6;
    const int y = rect.top + (rect.Height() - 15 + 1) / 2 + 6;
    return GetPixel(memory, x, y) & 0xFFFFFF;
  };
  EXPECT_EQ(imagePixel(0), mvtest::ImageColor(0));
  EXPECT_EQ(imagePixel(1), mvtest::ImageColor(1));
  EXPECT_EQ(imagePixel(3), ui.buttonShadowColor) << "disabled: embossed form";
  EXPECT_EQ(imagePixel(4), mvtest::ImageColor(3));
  CRect separator;
  bar.GetItemRect(2, &separator);
  const int lineX = separator.left + separator.Width() / 2 - 1;
  EXPECT_EQ(GetPixel(memory, lineX, separator.top + 5) & 0xFFFFFF, ui.buttonShadowColor);
  EXPECT_EQ(GetPixel(memory, lineX + 1, separator.top + 5) & 0xFFFFFF, ui.buttonHighlightColor);
  EXPECT_EQ(GetPixel(memory, separator.left, separator.top + 5) & 0xFFFFFF, ui.buttonFaceColor);
  dc.Detach();
  SelectObject(memory, old);
  DeleteObject(target);
  DeleteDC(memory);
}

TEST_F(Toolbar, CommandUsageCountsAndStores) {
  MVSCommandUsage usage;
  for (int i = 0; i < 19; ++i) usage.CountCommandUse(100);
  usage.CountCommandUse(101);
  usage.CountCommandUse(61440);  // system command: never counted
  EXPECT_EQ(usage.GetTotal(), 20u);
  EXPECT_TRUE(usage.IsFrequentlyUsed(100));
  EXPECT_FALSE(usage.IsFrequentlyUsed(101)) << "5 percent is not more than 5";

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    usage.Serialize(ar);
  }
  file.SeekToBegin();
  MVSCommandUsage loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  EXPECT_EQ(loaded.GetTotal(), 20u);
  EXPECT_EQ(loaded.GetCount(100), 19u);
  EXPECT_EQ(loaded.GetCount(101), 1u);
}

TEST_F(Toolbar, TextLabelsMakeRowsTallerAndButtonsWider) {
  bar.ShowTextLabels(TRUE);
  frame.RecalcLayout();
  mv::PumpMessages();
  EXPECT_TRUE(bar.GetButton(0)->textBelow);
  EXPECT_EQ(bar.GetButtonText(0), CString(u"Open")) << "labels take the tooltip text";
  CRect open;
  bar.GetItemRect(0, &open);
  EXPECT_GT(open.Height(), 21) << "label under the image";
  EXPECT_EQ(open.Height(), bar.GetRowHeight());
  EXPECT_GE(open.Width(), 22);

  bar.ShowTextLabels(FALSE);
  frame.RecalcLayout();
  bar.GetItemRect(0, &open);
  EXPECT_EQ(open.Height(), 21);
}

TEST_F(Toolbar, EscapeReturnsTheFocus) {
  CWnd view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 100, 50, 150), &frame, 1));
  view.SetFocus();
  bar.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &bar);
  MSG escape{};
  escape.hwnd = bar.GetSafeHwnd();
  escape.message = WM_KEYDOWN;
  escape.wParam = VK_ESCAPE;
  EXPECT_TRUE(bar.PreTranslateMessage(&escape));
  EXPECT_EQ(CWnd::GetFocus(), &view);
}

// Tooltips name the button under the pointer by its command's short name;
// the message loop's walk feeds the one tooltip control of the thread.
TEST_F(Toolbar, TooltipsShowTheCommandsShortName) {
  CWinApp app(u"Test");
  bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS);
  auto pointerAt = [&](CWnd& wnd, CPoint screen) {
    CPoint client = screen;
    wnd.ScreenToClient(&client);
    MSG msg{wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, screen};
    app.PreTranslateMessage(&msg);
  };
  auto toolText = [&]() -> std::u16string {
    HWND tip = CWnd::GetToolTipWindow();
    if (!tip || ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) != 1) return u"(no tool)";
    char16_t buffer[80] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.lpszText = buffer;
    ::SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    return buffer;
  };

  struct Case {
    const char* name;
    int button;  // -1: the frame's client area
    BOOL showTooltips;
    std::u16string want;
  };
  const Case kCases[] = {
      {"the short name after the prompt", 0, TRUE, u"Open"},
      {"the next button", 1, TRUE, u"Save"},
      {"a command string without a short name gives no tip", 3, TRUE, u"(no tool)"},
      {"off the bar the tool goes", -1, TRUE, u"(no tool)"},
      {"tooltips switched off", 0, FALSE, u"(no tool)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVSToolBar::showTooltips = c.showTooltips;
    if (c.button >= 0) {
      pointerAt(bar, ScreenPointOf(c.button));
    } else {
      CRect client;
      frame.GetClientRect(&client);
      CPoint inside(client.right - 5, client.bottom - 5);
      frame.ClientToScreen(&inside);
      pointerAt(frame, inside);
    }
    EXPECT_EQ(toolText(), c.want);
  }
  CMVSToolBar::showTooltips = TRUE;

  // A button of the user's own with a text of its own shows that text.
  CMVSToolbarButton* save = bar.GetButton(1);
  save->userImage = TRUE;
  save->text = u"&Keep";
  pointerAt(bar, ScreenPointOf(1));
  EXPECT_EQ(toolText(), u"Keep");
}

}  // namespace

// In context-help mode a click on a button asks for its command's help and
// runs nothing; a click on the bar beside the buttons leaves help mode on.
TEST_F(Toolbar, ContextHelpOnAButtonShowsItsCommandsHelp) {
  std::vector<DWORD_PTR> shown;
  mv::SetHelpEngine([&](HWND, const CString&, UINT, DWORD_PTR data) {
    shown.push_back(data);
    return true;
  });
  CRect client;
  bar.GetClientRect(&client);
  CPoint beside(client.right - 3, client.CenterPoint().y);
  bar.ClientToScreen(&beside);
  ASSERT_LT(bar.HitTest(CPoint(client.right - 3, client.CenterPoint().y)), 0);
  mv::input::Click(beside.x, beside.y);
  const CPoint save = ScreenPointOf(1);
  mv::input::Click(save.x, save.y);
  frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
  mv::PumpMessages();
  mv::SetHelpEngine(nullptr);
  EXPECT_EQ(shown, std::vector<DWORD_PTR>{HID_BASE_COMMAND + mvtest::kCmdSave});
  EXPECT_FALSE(frame.m_bHelpMode);
  EXPECT_EQ(std::count(frame.commands.begin(), frame.commands.end(), mvtest::kCmdSave), 0) << "help only";
}
