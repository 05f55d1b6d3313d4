// The colour bar and its popup: layout of the entries, selecting a colour,
// picking one with the mouse in the popup and on a torn-off bar, the
// other-colours dialog, tooltips and the stored record.
#include "uiframework/mvs_color_bar.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_color_dialog.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr UINT kBarLineColor = 5001, kBarFillColor = 5002;

// A frame that records the commands it receives.
class ColorBarFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class ColorBar : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::SetScreenSize(800, 600);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr,
                               nullptr));
    mv::PumpMessages();
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mv::PumpMessages();
    MVSMenuOptions::menuShadows = TRUE;
    mvtest::ResetAll();
  }

  // A standalone bar on the frame, floating-size layout.
  std::unique_ptr<CMVSColorBar> MakeBar(const std::vector<COLORREF>& colors, COLORREF current,
                                        const char16_t* automatic, const char16_t* other,
                                        const char16_t* document = nullptr,
                                        const std::vector<COLORREF>& documentColors = {}) {
    auto bar = std::make_unique<CMVSColorBar>(colors, current, automatic, other, document, documentColors, 0, 0, 0,
                                              RGB(0, 0, 0), kBarLineColor, nullptr);
    EXPECT_TRUE(bar->CreateColorBar(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 300));
    const CSize size = bar->CalcSize(FALSE);
    bar->MoveWindow(0, 0, size.cx, size.cy);
    bar->PlaceButtons();
    return bar;
  }

  static CColorButton* Entry(CMVSColorBar& bar, int index) { return dynamic_cast<CColorButton*>(bar.GetButton(index)); }

  // The entry of a kind: the custom box, the other-colours entry...
  static CColorButton* Find(CMVSColorBar& bar, BOOL CColorButton::*flag) {
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
      if (auto* entry = Entry(bar, i); entry && entry->*flag) return entry;
    }
    return nullptr;
  }

  static void ClickEntry(CWnd& bar, const CColorButton& entry) {
    CPoint middle = entry.rect.CenterPoint();
    bar.ClientToScreen(&middle);
    mv::input::MoveTo(middle.x, middle.y);
    mv::PumpMessages();
    mv::input::Click(middle.x, middle.y);
    mv::PumpMessages();
  }

  ColorBarFrame frame;
};

TEST_F(ColorBar, SizeFollowsThePaletteAndTheEntries) {
  struct Case {
    int colors, columns;
    CSize cells;  // columns, rows
  } cases[] = {{70, 3, {10, 7}}, {61, 0, {8, 8}}, {80, 0, {10, 8}}, {12, 4, {4, 3}}, {9, 0, {4, 3}}};
  for (const Case& c : cases) {
    CMVSColorBar bar(std::vector<COLORREF>(c.colors, RGB(1, 2, 3)), CMVSColorBar::kAutomatic, nullptr, nullptr,
                     nullptr, {}, c.columns, 0, 0, CMVSColorBar::kAutomatic, kBarLineColor, nullptr);
    EXPECT_EQ(bar.CalcSize(FALSE), CSize(c.cells.cx * 20 + 8, c.cells.cy * 20 + 8)) << c.colors << " colours";
  }
  // Automatic, other-colours and extra rows add their heights.
  CMVSColorBar full(CMVSColorMenuButton::DefaultPalette(), RGB(1, 1, 1), u"Automatic", u"More...", nullptr, {}, 0, 0,
                    0, RGB(0, 0, 0), kBarLineColor, u"Texture...");
  EXPECT_EQ(full.CalcSize(FALSE), CSize(208, 140 + 25 + 25 + 29 + 8));
}

TEST_F(ColorBar, CurrentColourDecidesWhichEntryIsPressed) {
  const auto& palette = CMVSColorMenuButton::DefaultPalette();
  // A palette colour: its cell is pressed, the custom box hidden, the
  // other-colours entry spans the row.
  auto bar = MakeBar(palette, palette[12], u"Automatic", u"More colours...");
  CColorButton* custom = Find(*bar, &CColorButton::isCustomBox);
  CColorButton* other = Find(*bar, &CColorButton::isOther);
  ASSERT_TRUE(custom && other);
  EXPECT_TRUE(Entry(*bar, 13)->selected);
  EXPECT_TRUE(custom->rect.IsRectEmpty());
  EXPECT_EQ(other->rect.right, 208 - 4 - 2);

  // A colour of no cell: the custom box shows it, pressed, beside the entry.
  bar->SetColor(RGB(1, 2, 3));
  EXPECT_FALSE(Entry(*bar, 13)->selected);
  EXPECT_TRUE(custom->selected);
  EXPECT_EQ(custom->color, RGB(1, 2, 3));
  EXPECT_FALSE(custom->rect.IsRectEmpty());
  EXPECT_EQ(custom->rect.left, other->rect.right + 2);

  // Automatic: the automatic entry is pressed, the custom box hidden again.
  bar->SetColor(CMVSColorBar::kAutomatic);
  EXPECT_TRUE(Find(*bar, &CColorButton::isAutomatic)->selected);
  EXPECT_TRUE(custom->rect.IsRectEmpty());
  bar->DestroyWindow();

  // A colour both in the palette and in the document: built, only the
  // palette cell is pressed; a later SetColor selects both.
  auto both = MakeBar({RGB(9, 9, 9), RGB(8, 8, 8)}, RGB(9, 9, 9), nullptr, nullptr, u"Document", {RGB(9, 9, 9)});
  CColorButton* documentCell = nullptr;
  for (int i = 0; i < both->GetButtonCount(); ++i) {
    if (auto* e = Entry(*both, i); e && e->isDocumentColor && !e->isLabel) documentCell = e;
  }
  ASSERT_TRUE(documentCell);
  EXPECT_TRUE(Entry(*both, 0)->selected);
  EXPECT_FALSE(documentCell->selected);
  both->SetColor(RGB(8, 8, 8));
  both->SetColor(RGB(9, 9, 9));
  EXPECT_TRUE(Entry(*both, 0)->selected);
  EXPECT_TRUE(documentCell->selected);
  both->DestroyWindow();
}

// The bar's tips come from its entries: a cell's colour name or hex value,
// an entry's text, and nothing for a disabled entry (not even the
// ordinary tip of its text).
TEST_F(ColorBar, TipsNameTheColourOrGiveItsHexValueAndDisabledEntriesHaveNone) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kSky = RGB(0, 128, 255), kTeal = RGB(0, 128, 128);
  CMVSColorMenuButton::NameColor(kSky, u"Sky");
  CMVSColorMenuButton::NameColor(kTeal, u"");
  auto bar = MakeBar({kRed, kSky, kTeal}, CMVSColorBar::kAutomatic, u"Automatic", u"More colours...");
  const auto tip = [&](COLORREF color, BOOL CColorButton::*kind) -> std::pair<std::u16string, INT_PTR> {
    for (int i = 0; i < bar->GetButtonCount(); ++i) {
      CColorButton* e = Entry(*bar, i);
      if (!e || e->isCustomBox || e->isLabel || (kind ? !(e->*kind) : (!e->IsCell() || e->color != color)))
        continue;
      TOOLINFOW info{};
      info.cbSize = sizeof info;
      const INT_PTR hit = bar->OnToolHitTest(e->rect.CenterPoint(), &info);
      if (hit < 0) return {u"(none)", hit};
      EXPECT_EQ(CRect(info.rect), e->rect);
      EXPECT_EQ(info.hwnd, bar->GetSafeHwnd());
      std::u16string text = info.lpszText;
      std::free(info.lpszText);
      return {text, hit};
    }
    ADD_FAILURE() << "no such entry";
    return {};
  };
  struct Case {
    COLORREF color;
    BOOL CColorButton::*kind;
    const char16_t* text;
  } cases[] = {{kRed, nullptr, u"Hex={FF,00,00}"},
               {kSky, nullptr, u"Sky"},
               {kTeal, nullptr, u"(none)"},  // named with an empty name
               {0, &CColorButton::isAutomatic, u"Automatic"},
               {0, &CColorButton::isOther, u"More colours..."}};
  for (const Case& c : cases) EXPECT_EQ(tip(c.color, c.kind).first, c.text);
  // Cells share the bar's command; each is a tool of its own all the same,
  // so the tip changes as the pointer moves from cell to cell.
  EXPECT_NE(tip(kRed, nullptr).second, tip(kSky, nullptr).second);

  for (int i = 0; i < bar->GetButtonCount(); ++i) bar->GetButton(i)->style |= TBBS_DISABLED;
  for (const Case& c : cases) EXPECT_EQ(tip(c.color, c.kind).first, u"(none)");
  bar->DestroyWindow();
}

// The colour menu button opens its popup; a click on a cell gives the
// colour to every button of the command and the command to the frame.
TEST_F(ColorBar, ColourPickedInThePopupReachesTheButtonsAndTheFrame) {
  CMVSToolBar toolbar;
  ASSERT_TRUE(toolbar.Create(&frame));
  toolbar.InsertButton(std::make_unique<CMVSColorMenuButton>(kBarLineColor, u"Line"));
  toolbar.InsertButton(std::make_unique<CMVSColorMenuButton>(kBarLineColor, u"Line"));
  frame.RecalcLayout();
  mv::PumpMessages();
  auto* button = dynamic_cast<CMVSColorMenuButton*>(toolbar.GetButton(0));
  auto* twin = dynamic_cast<CMVSColorMenuButton*>(toolbar.GetButton(1));
  ASSERT_TRUE(button && twin);

  ASSERT_TRUE(button->ShowPopup(&toolbar));
  mv::PumpMessages();
  auto* popup = dynamic_cast<CColorPopup*>(button->popup);
  ASSERT_NE(popup, nullptr);
  CMVSColorBar& bar = *popup->GetColorBar();
  EXPECT_EQ(bar.GetButtonCount(), 70);
  EXPECT_EQ(bar.command, kBarLineColor);
  ClickEntry(bar, *Entry(bar, 21));
  const COLORREF picked = CMVSColorMenuButton::DefaultPalette()[21];
  EXPECT_EQ(button->color, picked);
  EXPECT_EQ(twin->color, picked);
  EXPECT_EQ(CMVSColorMenuButton::GetCommandColor(kBarLineColor), picked);
  EXPECT_EQ(button->popup, nullptr) << "the popup closed";
  ASSERT_FALSE(frame.commands.empty());
  EXPECT_EQ(frame.commands.back(), kBarLineColor);
  toolbar.DestroyWindow();
}

// A standalone (torn-off) bar sends its command itself; the colour menu
// buttons of the command follow, and a button's choice reaches the bar.
TEST_F(ColorBar, StandaloneBarAndButtonsStayInStep) {
  CMVSToolBar toolbar;
  ASSERT_TRUE(toolbar.Create(&frame));
  toolbar.InsertButton(std::make_unique<CMVSColorMenuButton>(kBarLineColor, u"Line"));
  toolbar.InsertButton(std::make_unique<CMVSColorMenuButton>(kBarFillColor, u"Fill"));
  auto* line = dynamic_cast<CMVSColorMenuButton*>(toolbar.GetButton(0));
  auto* fill = dynamic_cast<CMVSColorMenuButton*>(toolbar.GetButton(1));
  auto bar = MakeBar(CMVSColorMenuButton::DefaultPalette(), CMVSColorBar::kAutomatic, nullptr, nullptr);
  bar->standalone = TRUE;
  bar->inPopup = FALSE;
  mv::PumpMessages();
  frame.commands.clear();

  ClickEntry(*bar, *Entry(*bar, 5));
  const COLORREF picked = CMVSColorMenuButton::DefaultPalette()[5];
  EXPECT_EQ(bar->GetColor(), picked);
  EXPECT_EQ(line->color, picked);
  EXPECT_EQ(fill->color, CMVSColorMenuButton::kNoColor);
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], kBarLineColor);

  line->SelectColor(CMVSColorMenuButton::DefaultPalette()[9]);
  EXPECT_EQ(bar->GetColor(), CMVSColorMenuButton::DefaultPalette()[9]);
  EXPECT_TRUE(Entry(*bar, 9)->selected);
  bar->DestroyWindow();
  toolbar.DestroyWindow();
}

// The other-colours entry opens the colour dialog: Escape sends nothing and
// keeps the colour; a colour chosen there is the bar's.
TEST_F(ColorBar, OtherColoursDialog) {
  auto bar = MakeBar(CMVSColorMenuButton::DefaultPalette(), RGB(255, 0, 0), nullptr, u"More colours...");
  mv::PumpMessages();
  frame.commands.clear();
  CColorButton* other = Find(*bar, &CColorButton::isOther);
  ASSERT_TRUE(other);
  mv::input::Key(VK_ESCAPE);
  EXPECT_TRUE(bar->OnButtonCommand(other));
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_EQ(bar->GetColor(), RGB(255, 0, 0));

  // Enter takes the dialog's colour, here the one it opened with.
  bar->SetColor(RGB(10, 20, 30));
  mv::input::Key(VK_RETURN);
  EXPECT_TRUE(bar->OnButtonCommand(other));
  EXPECT_EQ(bar->GetColor(), RGB(10, 20, 30));
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], kBarLineColor);
  EXPECT_TRUE(Find(*bar, &CColorButton::isCustomBox)->selected);
  bar->DestroyWindow();
}

TEST_F(ColorBar, PopupLooksAsBefore) {
  CMVSToolBar toolbar;
  ASSERT_TRUE(toolbar.Create(&frame));
  auto button = std::make_unique<CMVSColorMenuButton>(kBarLineColor, u"Line");
  button->ShowAutomaticEntry(u"Automatic", RGB(0, 0, 0));
  button->ShowOtherEntry(u"More colours...");
  button->SelectColor(RGB(10, 120, 200), FALSE);
  CMVSColorMenuButton* shown = button.get();
  toolbar.InsertButton(std::move(button));
  frame.RecalcLayout();
  mv::PumpMessages();
  ASSERT_TRUE(shown->ShowPopup(&toolbar));
  mvtest::ExpectScreenAsBefore("color_popup.png");
  shown->CancelPopup();
  toolbar.DestroyWindow();
}

TEST_F(ColorBar, StoredRecordRoundTripsAndRefusesAShortOne) {
  auto bar = MakeBar({RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}, RGB(4, 5, 6), u"Auto", u"Other");
  bar->columnsDockedVertically = 2;
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    bar->Serialize(out);
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CMVSColorBar restored;
  ASSERT_TRUE(restored.CreateColorBar(&frame, WS_CHILD | CBRS_ALIGN_TOP, 301));
  {
    CArchive archive(&file, CArchive::load);
    restored.Serialize(archive);
  }
  EXPECT_EQ(restored.palette, bar->palette);
  EXPECT_EQ(restored.columnsDockedVertically, 2);
  EXPECT_EQ(restored.automaticLabel, CString(u"Auto"));
  EXPECT_EQ(restored.otherLabel, CString(u"Other"));
  EXPECT_EQ(restored.command, kBarLineColor);
  EXPECT_EQ(restored.GetColor(), CMVSColorBar::kAutomatic) << "the colour is not stored";
  EXPECT_EQ(restored.GetButtonCount(), 1 + 3 + 1 + 2) << "the entries are rebuilt";

  // Cut short: the archive's end-of-file exception reaches the caller.
  CMemFile shortFile;
  shortFile.Write(bytes.data(), 20);
  shortFile.SeekToBegin();
  CMVSColorBar damaged;
  CArchive archive(&shortFile, CArchive::load);
  EXPECT_THROW(damaged.Serialize(archive), CArchiveException);
  restored.DestroyWindow();
  bar->DestroyWindow();
}

// The popup and the colour dialog on a virtual X server: screenshots for a look.
TEST(ColorOnDisplay, PopupAndDialog) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
  mvtest::ResetAll();
  ASSERT_TRUE(mv::StartX11Display(display));
  const auto shoot = [](const char* name) {
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot in %s\n", shot.c_str());
  };
  MVSMenuOptions::animationType = 0;
  {
    ColorBarFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Colours", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 400, nullptr,
                               nullptr));
    CMVSToolBar toolbar;
    ASSERT_TRUE(toolbar.Create(&frame));
    auto button = std::make_unique<CMVSColorMenuButton>(kBarLineColor, u"Line");
    button->ShowAutomaticEntry(u"Automatic", RGB(0, 0, 0));
    button->ShowOtherEntry(u"More colours...");
    CMVSColorMenuButton* shown = button.get();
    toolbar.InsertButton(std::move(button));
    frame.RecalcLayout();
    mvtest::SettleOnDisplay();
    ASSERT_TRUE(shown->ShowPopup(&toolbar));
    mvtest::SettleOnDisplay();
    shoot("color_popup.png");
    // The pointer resting on a cell: the tip names its colour.
    CMVSColorBar* cells = shown->popup ? static_cast<CColorPopup*>(shown->popup)->GetColorBar() : nullptr;
    ASSERT_NE(cells, nullptr);
    CMVSColorMenuButton::NameColor(RGB(255, 0, 0), u"Red");
    for (int i = 0; i < cells->GetButtonCount(); ++i) {
      auto* cell = dynamic_cast<CColorButton*>(cells->GetButton(i));
      if (!cell || !cell->IsCell() || cell->color != RGB(255, 0, 0)) continue;
      CPoint at = cell->rect.CenterPoint();
      cells->ClientToScreen(&at);
      ::SetCursorPos(at.x, at.y);  // where the tip places itself
      MSG move{cells->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {at.x, at.y}};
      cells->FilterToolTipMessage(&move);
    }
    mvtest::SettleOnDisplay();
    shoot("color_tooltip.png");
    shown->CancelPopup();
    CMVSColorDialog dialog(RGB(27, 90, 221), 0, &frame);
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    mvtest::SettleOnDisplay();
    shoot("color_dialog.png");
    dialog.DestroyWindow();
    toolbar.DestroyWindow();
    frame.DestroyWindow();
    mvtest::SettleOnDisplay();
  }
  mv::StopDisplay();
  mvtest::ResetAll();
}

}  // namespace
