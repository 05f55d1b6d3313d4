// The drawing view's double clicks, context menus, drags and keys inside
// the running program: mouse and keys go through the program's message
// loop, its pre-translation and the drawing window's accelerators, as a
// user's would. Documents are set up through the model; everything the
// tests look at afterwards was done by the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "library/library_bar.h"
#include "library/search_edit.h"
#include "core/hyperlink_book.h"
#include "core/util/shell_open.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint_rows.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/base/utf16.h"
#include "platform/user/display.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_menu_page.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"
#include "view/input/context_menu.h"
#include "view/input/text_editor_view.h"

namespace gestures_window {

constexpr UINT kGroupCommand = 35130;
constexpr UINT kTextBoxTool = 35194;
constexpr UINT kVertexTool = 35197;
constexpr UINT kConvertToVectorPicture = 35144;
constexpr UINT kConvertPictureToGroup = 35143;
constexpr UINT kFirstAction = 36567;
constexpr UINT kCut = 57635;
constexpr UINT kBold = 35155;
constexpr UINT kCopy = 35292;
constexpr int kVectorPictureType = 66;

// The box most tests act on, in page units.
constexpr double kLeft = 1000, kTop = 800, kRight = 2600, kBottom = 1600;

// A menu the view would have shown: its items and where.
struct ShownMenu {
  std::vector<UINT> ids;
  POINT at{-1, -1};
  bool Has(UINT id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

class DrawingGestures : public mv::apptest::ProgramWindow {
 protected:
  void TearDown() override {
    Stop();
    ProgramWindow::TearDown();
  }

  // Ends the program a test started, before another start.
  void Stop() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    m_view = nullptr;
    m_doc = nullptr;
  }

  // The program on a new drawing whose window fills the frame.
  void Start() {
    Stop();
    m_messages.clear();
    StartWithNewDrawing();
  }

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }

  // A filled box with `text` (none when empty) on top of the first page.
  CMVShape& AddBox(double x0, double y0, double x1, double y1, std::u16string_view text = u"") {
    Model().BeginChange(false);
    CMVShape& box = apptest::Box(Model(), Page(), x0, y0, x1, y1, RGB(250, 220, 150));
    if (!text.empty()) {
      CMVPlaceObject* block = box.EnsureTextBlock();
      block->AsText()->SetTextString(text.data(), static_cast<std::int32_t>(text.size()));
    }
    (void)Model().EndChange(false);
    (void)Model().RefreshViews();
    RunLoop();
    return box;
  }

  POINT BoxCentre() { return ScreenAt((kLeft + kRight) / 2, (kTop + kBottom) / 2); }
  // A click that selects the box away from its centre and its pin, where
  // the gestures start: two presses at one place make a double click.
  void SelectBox() { Click(ScreenAt(kLeft + 200, kTop + 200)); }

  // The menus the view shows are recorded instead of tracked.
  void RecordMenus() {
    auto* menus = m_view->FindExtension<CContextMenus>();
    ASSERT_NE(menus, nullptr);
    menus->SetMenuTracker([this](HMENU menu, int x, int y) {
      ShownMenu shown;
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) shown.ids.push_back(::GetMenuItemID(menu, i));
      shown.at = POINT{x, y};
      m_menus.push_back(shown);
      m_lastMenu = menu;
      // What a tracked menu does first: the frame brings its items up to date.
      m_app->m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
      m_menuStates.clear();
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        m_menuStates.push_back(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
    });
  }
  CTextEditorView& Editor() { return *m_view->FindExtension<CTextEditorView>(); }
  std::u16string StatusText() {
    auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    return bar ? std::u16string(bar->GetPaneText(0).GetString()) : u"";
  }

  std::vector<ShownMenu> m_menus;
  std::vector<UINT> m_menuStates;
  HMENU m_lastMenu = nullptr;
};

// ---------------------------------------------------------------------------
// Double click

TEST_F(DrawingGestures, EachDoubleClickBehaviourHasItsEffect) {
  struct Case {
    const char* name;
    std::uint8_t behaviour;
    bool grouped;
  };
  const Case cases[] = {
      {"1 edits the text", 1, false},      {"2 opens the group", 2, true},
      {"2 refuses a shape", 2, false},     {"3 shows the table", 3, false},
      {"4 follows the link", 4, false},    {"9 runs the action", 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    if (HasFatalFailure()) return;
    CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Box");
    CMVPaint* target = &box;
    if (c.grouped) {
      (void)AddBox(kRight + 200, kTop, kRight + 800, kBottom);
      Press({VK_CONTROL, 'A'});
      ChooseMenuCommand(kGroupCommand);
      ASSERT_EQ(m_view->GetSelection().size(), 1u);
      target = m_view->GetSelection().front().shape->AsPaint();
      ASSERT_NE(target, nullptr);
      ASSERT_NE(target->AsGroup(), nullptr);
      Click(ScreenAt(200, 200));  // nothing selected
    }
    CMVPage& second = Model().AddPage(u"Second");
    (void)Model().RefreshViews();
    const std::int32_t firstPage = Page().GetId();
    if (c.behaviour == 4) {
      CMVHyperLink link;
      link.SetPageTarget(second.GetId(), -1);
      target->SetHyperlink(Model().GetHyperlinkBook()->AddLink(link), nullptr);
    }
    if (c.behaviour == 9) {
      ASSERT_EQ(target->AddAction(nullptr, 0), 0);
      ASSERT_TRUE(target->SetCellFormula(nullptr, &target->GetActionAt(0)->action, 102,
                                         u"_SETF(\"Width\";\"777\")", true, false));
    }
    target->DblClickCell().SetByte(c.behaviour);
    const double width = target->GetWidth();

    DoubleClick(BoxCentre());
    switch (c.behaviour) {
      case 1:
        ASSERT_TRUE(Editor().IsEditing());
        EXPECT_EQ(Editor().GetEditedText(), box.GetTextBlockIfAny());
        break;
      case 2:
        if (c.grouped) {
          EXPECT_EQ(m_doc->GetEditGroupViews(target).size(), 1u) << "the group's window opened";
          EXPECT_TRUE(m_messages.empty());
        } else {
          EXPECT_TRUE(m_doc->GetEditGroupViews(nullptr).empty());
          ASSERT_EQ(m_messages.size(), 1u);
          EXPECT_EQ(m_messages[0], u"This object is not a group.");
        }
        EXPECT_FALSE(Editor().IsEditing());
        break;
      case 3:
        EXPECT_EQ(m_doc->GetTableViews(target).size(), 1u);
        break;
      case 4:
        EXPECT_EQ(m_view->GetShownPageId(), second.GetId()) << "the link's page shows";
        EXPECT_NE(m_view->GetShownPageId(), firstPage);
        EXPECT_FALSE(Editor().IsEditing());
        break;
      case 9:
        EXPECT_DOUBLE_EQ(target->GetWidth(), 777);
        Press({VK_CONTROL, 'Z'});
        EXPECT_DOUBLE_EQ(target->GetWidth(), width) << "one undo step takes the action back";
        break;
      default:
        break;
    }
  }
}

// A link to an address: the double click opens it with the desktop (the
// launcher is the test's), and the pointer over the shape shows the hand
// and the address in the status bar, "Ready" again once it leaves.
TEST_F(DrawingGestures, HyperlinkedShapeFollowsItsLinkAndShowsItsAddress) {
  std::vector<std::string> launched;
  mv::ScopedShellLauncher launcher([&launched](const std::string& target) {
    launched.push_back(target);
    return true;
  });
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Site");
  CMVHyperLink link;
  link.SetUrlTarget(u"https://example.org/plans");
  box.SetHyperlink(Model().GetHyperlinkBook()->AddLink(link), nullptr);
  ASSERT_EQ(box.GetDoubleClick(), CMVPaint::kDblClickHyperlink);

  const POINT centre = BoxCentre();
  mv::input::MoveTo(centre.x, centre.y);
  RunLoop();
  EXPECT_EQ(m_view->m_currentCursor, 3030) << "the pointing hand";
  EXPECT_EQ(StatusText(), u"https://example.org/plans");
  const POINT away = ScreenAt(300, 300);
  mv::input::MoveTo(away.x, away.y);
  RunLoop();
  EXPECT_EQ(StatusText(), u"Ready");

  DoubleClick(centre);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "https://example.org/plans");
  EXPECT_FALSE(Editor().IsEditing()) << "following is not editing";
}

// A double click on a linked word of the edited text follows that link.
TEST_F(DrawingGestures, LinkInTheEditedTextIsFollowed) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Go");
  CMVPage& second = Model().AddPage(u"Second");
  CMVHyperLink link;
  link.SetPageTarget(second.GetId(), -1);
  const std::int32_t id = Model().GetHyperlinkBook()->AddLink(link);
  DoubleClick(BoxCentre());
  ASSERT_TRUE(Editor().IsEditing());
  TextEditTracker& tracker = Editor().GetTextEditTracker();
  tracker.SetSelection(0, 2, true);
  ASSERT_TRUE(tracker.SetHyperlink(id, 0, 2));
  ASSERT_EQ(box.GetTextBlockIfAny()->GetHyperlinkAt(0), id);
  // A place on the linked word.
  CMVText* text = box.GetTextBlockIfAny();
  std::optional<MVDPoint> word;
  for (int i = 1; i < 40 && !word; ++i)
    for (int j = 1; j < 40 && !word; ++j) {
      MVDPoint at{text->GetWidth() * i / 40, text->GetHeight() * j / 40};
      text->LocalToWorldPt(at, &m_view->GetTool());
      if (text->GetHyperlinkAtPoint(at, &m_view->GetTool()) == id) word = at;
    }
  ASSERT_TRUE(word.has_value()) << "the word lies in the block";
  DoubleClick(ScreenAt(word->x, word->y));
  EXPECT_EQ(m_view->GetShownPageId(), second.GetId());
  EXPECT_FALSE(Editor().IsEditing());
}

// ---------------------------------------------------------------------------
// Context menus

TEST_F(DrawingGestures, RightButtonAndMenuKeysOpenTheViewsMenus) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Box");
  RecordMenus();

  Click(BoxCentre(), 1);
  ASSERT_EQ(m_menus.size(), 1u) << "a right click on a shape";
  EXPECT_TRUE(m_menus[0].Has(kCut));
  EXPECT_FALSE(m_menus[0].Has(kBold));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetFirstSelected(), &box);

  Click(ScreenAt(300, 300), 1);
  ASSERT_EQ(m_menus.size(), 2u) << "a right click on the page";
  EXPECT_TRUE(m_view->GetSelection().empty());

  Click(BoxCentre());
  // Keys in the order they go down (true) and up (false).
  struct KeyCase {
    const char* name;
    std::vector<std::pair<UINT, bool>> keys;
  };
  const KeyCase keyCases[] = {
      {"the menu key", {{VK_APPS, true}, {VK_APPS, false}}},
      {"Shift+F10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}},
      {"Shift+F10, Shift let go first", {{VK_SHIFT, true}, {VK_F10, true}, {VK_SHIFT, false}, {VK_F10, false}}},
  };
  for (const KeyCase& c : keyCases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = m_menus.size();
    for (const auto& [key, down] : c.keys) down ? mv::input::KeyDown(key) : mv::input::KeyUp(key);
    RunLoop();
    ASSERT_EQ(m_menus.size(), before + 1);
    const POINT centre = BoxCentre();
    EXPECT_NEAR(m_menus.back().at.x, centre.x, 1);
    EXPECT_NEAR(m_menus.back().at.y, centre.y, 1);
  }

  DoubleClick(BoxCentre());
  ASSERT_TRUE(Editor().IsEditing());
  Click(BoxCentre(), 1);
  ASSERT_FALSE(m_menus.empty());
  EXPECT_TRUE(m_menus.back().Has(kBold)) << "the text-edit menu on the edited text";
  EXPECT_TRUE(Editor().IsEditing());
}

// The customize sheet offers the view's menus: an item dragged off the
// preview of "Shape" is gone from the menu the right button opens, in this
// run and the next.
TEST_F(DrawingGestures, ContextMenusEditedOnTheCustomizeSheetAreTheOnesShown) {
  Start();
  if (HasFatalFailure()) return;
  (void)AddBox(kLeft, kTop, kRight, kBottom, u"Box");
  ChooseMenuCommand(CMavelinApp::kCmdCustomize);
  CMVSToolbarCustomize* sheet = CMVSToolbarCustomize::openCustomizeSheet;
  ASSERT_NE(sheet, nullptr);
  CMVSMenuPage* page = sheet->GetMenuPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(page));
  RunLoop();
  HWND combo = ::GetDlgItem(page->GetSafeHwnd(), mv::customize::kMenuContextCombo);
  EXPECT_TRUE(::IsWindowVisible(combo));
  EXPECT_TRUE(::IsWindowEnabled(combo));
  std::vector<std::u16string> names;
  for (int row = 1; row < static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)); ++row) {
    char16_t name[64] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Shape", u"Text Editing"}));

  const auto row = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Shape"));
  ASSERT_GT(row, 0);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(mv::customize::kMenuContextCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  RunLoop();
  CMVSPopupMenu* preview = page->GetContextPopup();
  ASSERT_NE(preview, nullptr);
  CMVSPopupMenuBar& items = *preview->GetMenuBar();
  const int cut = items.CommandToIndex(kCut);
  ASSERT_GE(cut, 0);
  CRect rect = items.GetButton(cut)->rect;
  items.ClientToScreen(&rect);
  const POINT from = rect.CenterPoint();
  CRect previewRect;
  preview->GetWindowRect(&previewRect);
  const POINT to{previewRect.right + 300, from.y};  // well off the preview
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  mv::input::MoveTo(from.x, from.y + 30);
  mv::input::MoveTo(to.x, to.y);
  mv::input::Release();
  RunLoop();
  ASSERT_LT(items.CommandToIndex(kCut), 0) << "Cut left the preview";
  sheet->DestroyWindow();
  RunLoop();

  RecordMenus();
  Click(BoxCentre(), 1);
  ASSERT_FALSE(m_menus.empty());
  EXPECT_FALSE(m_menus.back().Has(kCut)) << "the menu shown is the edited one";
  EXPECT_TRUE(m_menus.back().Has(kCopy));

  // Closing stores the edit with the window layout; the next start has it.
  m_doc->SetModifiedFlag(FALSE);
  m_app->m_pMainWnd->SendMessage(WM_CLOSE);
  RunLoop();
  Start();
  if (HasFatalFailure()) return;
  (void)AddBox(kLeft, kTop, kRight, kBottom, u"Box");
  m_menus.clear();
  RecordMenus();
  Click(BoxCentre(), 1);
  ASSERT_FALSE(m_menus.empty());
  EXPECT_FALSE(m_menus.back().Has(kCut)) << "the edit came back";
  EXPECT_TRUE(m_menus.back().Has(kCopy));
}

// The real popup opens at a right click: a menu loop runs (Esc, queued
// after the click, closes it).
TEST_F(DrawingGestures, RightClickTracksARealPopup) {
  Start();
  if (HasFatalFailure()) return;
  (void)AddBox(kLeft, kTop, kRight, kBottom);
  static int menuMessages = 0;
  menuMessages = 0;
  HHOOK hook = ::SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == MSGF_MENU) ++menuMessages;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, 0);
  const POINT at = BoxCentre();
  mv::input::Click(at.x, at.y, 1);
  mv::input::Key(VK_ESCAPE);
  RunLoop();
  ::UnhookWindowsHookEx(hook);
  EXPECT_GT(menuMessages, 0) << "a popup menu was tracked";
}

// ---------------------------------------------------------------------------
// Shape actions

TEST_F(DrawingGestures, DisabledActionsAreGreyedAndDoNotRun) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(box.AddAction(nullptr, i), i);
  ASSERT_TRUE(box.SetCellFormula(nullptr, &box.GetActionAt(0)->action, 102, u"_SETF(\"Width\";\"700\")", true, false));
  ASSERT_TRUE(box.SetCellFormula(nullptr, &box.GetActionAt(1)->action, 102, u"_SETF(\"Width\";\"900\")", true, false));
  box.GetActionAt(0)->menu.SetText(u"Narrow");
  box.GetActionAt(1)->menu.SetText(u"Wide");
  box.GetActionAt(1)->disabled.SetBool(true);
  box.GetActionAt(0)->checked.SetBool(true);
  Click(BoxCentre());
  RecordMenus();
  auto* menus = m_view->FindExtension<CContextMenus>();
  HMENU menu = LoadViewMenu(CContextMenus::kActionsMenu);
  ASSERT_NE(menu, nullptr);
  menus->TrackViewPopupMenu(::GetSubMenu(menu, 0), 10, 10);
  ASSERT_GE(m_menuStates.size(), 3u);
  EXPECT_EQ(m_menuStates[0] & (MF_GRAYED | MF_CHECKED), UINT(MF_CHECKED)) << "the first: enabled, ticked";
  EXPECT_NE(m_menuStates[1] & MF_GRAYED, 0u) << "the disabled one";
  EXPECT_NE(m_menuStates[2] & MF_GRAYED, 0u) << "an action the shape lacks";
  ::DestroyMenu(menu);

  const double width = box.GetWidth();
  ChooseMenuCommand(kFirstAction + 1);
  EXPECT_DOUBLE_EQ(box.GetWidth(), width) << "the disabled action did not run";
  ChooseMenuCommand(kFirstAction);
  EXPECT_DOUBLE_EQ(box.GetWidth(), 700);
}

// A Ctrl-drag copy of a shape whose custom property is marked Verify opens
// the prompt for it (Esc, queued behind the release, closes it); without
// the mark no prompt opens. The copy stays and one undo takes it back.
TEST_F(DrawingGestures, CtrlDragCopyAsksForVerifiedProperties) {
  static int dialogMessages = 0;
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify ? "marked Verify" : "not marked");
    Start();
    if (HasFatalFailure()) return;
    CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom);
    ASSERT_GE(box.AddCustomProp(nullptr, 0), 0);
    box.GetCustomPropAt(0)->SetVerify(verify);
    SelectBox();
    const std::size_t members = Page().GetMembers().size();
    dialogMessages = 0;
    HHOOK hook = ::SetWindowsHookExW(
        WH_MSGFILTER,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (code == MSGF_DIALOGBOX) ++dialogMessages;
          return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, 0);
    const POINT from = BoxCentre();
    const POINT to = ScreenAt((kLeft + kRight) / 2 + 400, (kTop + kBottom) / 2 + 900);
    mv::input::KeyDown(VK_CONTROL);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    for (int step = 1; step <= 4; ++step)
      mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    mv::input::Release();
    mv::input::KeyUp(VK_CONTROL);
    if (verify) mv::input::Key(VK_ESCAPE);
    RunLoop();
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(dialogMessages > 0, verify) << "the prompt opened";
    ASSERT_EQ(Page().GetMembers().size(), members + 1) << "a copy";
    EXPECT_NE(Page().GetMembers().back(), &box);
    Press({VK_CONTROL, 'Z'});
    EXPECT_EQ(Page().GetMembers().size(), members);
  }
}

// ---------------------------------------------------------------------------
// Drags and keys

TEST_F(DrawingGestures, TextBoxToolMovesTheTextBlockAsOneUndoStep) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Label");
  CMVText* text = box.GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  ChooseMenuCommand(kTextBoxTool);
  SelectBox();
  ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the click selects the box";
  ASSERT_EQ(Page().GetMembers().size(), 1u);
  const MVDRect boxBounds = box.GetBoundsIn(nullptr);
  const MVDPoint textPin = text->GetPinWorld();
  // Inside the box, away from its pin (whose handle the tool shows) and from the selecting click.
  const POINT from = ScreenAt(2100, 1350), to = ScreenAt(2500, 1550);
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  RunLoop();
  EXPECT_EQ(m_view->GetMouseOperation(), 17) << "a text-block move, hit " << m_view->m_hitStart.hitKind;
  for (int step = 1; step <= 4; ++step)
    mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
  RunLoop();
  EXPECT_EQ(m_view->GetMouseOperation(), 47);
  mv::input::Release();
  RunLoop();
  EXPECT_NEAR(text->GetPinWorld().x - textPin.x, 400, 15);
  EXPECT_NEAR(text->GetPinWorld().y - textPin.y, 200, 15);
  // The box stays where it was; its text may make it taller.
  EXPECT_NEAR(box.GetBoundsIn(nullptr).left, boxBounds.left, 1e-6) << "the shape stays";
  EXPECT_NEAR(box.GetBoundsIn(nullptr).top, boxBounds.top, 1e-6);
  Press({VK_CONTROL, 'Z'});
  EXPECT_NEAR(text->GetPinWorld().x, textPin.x, 1e-6);
  EXPECT_NEAR(text->GetPinWorld().y, textPin.y, 1e-6);
}

// A shape that is nothing but its text (no line, no fill, the text over
// its whole frame) moves as a whole under the text-box tool: its text stays
// over it.
TEST_F(DrawingGestures, TextBoxToolMovesATextOnlyShapeWhole) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Label");
  Model().BeginChange(false);
  box.GetTextBlockIfAny()->NormaliseFormatCounts(nullptr);  // shown, so that it takes clicks
  box.SetLinePattern(nullptr, 0);
  box.SetFillPattern(nullptr, 0);
  (void)Model().EndChange(false);
  RunLoop();
  ASSERT_TRUE(box.TextFillsFrame());
  CMVText* text = box.GetTextBlockIfAny();
  ChooseMenuCommand(kTextBoxTool);
  // Only the text takes clicks: the press goes on its letters, a little
  // beside the selecting click.
  const MVDRect letters = text->GetTextBounds();
  const MVDPoint middle = text->LocalToWorld(MVDPoint{(letters.left + letters.right) / 2, (letters.top + letters.bottom) / 2});
  const POINT centre = ScreenAt(middle.x, middle.y);
  Click(centre);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  const MVDRect boxBounds = box.GetBoundsIn(nullptr);
  const MVDPoint textPin = text->GetPinWorld();
  const POINT from{centre.x + 6, centre.y};
  Drag(from, POINT{from.x + 120, from.y + 60});
  const MVDPoint moved{box.GetBoundsIn(nullptr).left - boxBounds.left, box.GetBoundsIn(nullptr).top - boxBounds.top};
  const MVDPoint dragged{m_view->GetTool().DeviceToDocX(120), m_view->GetTool().DeviceToDocY(60)};
  EXPECT_NEAR(moved.x, dragged.x, 15) << "the shape moved";
  EXPECT_NEAR(moved.y, dragged.y, 15);
  EXPECT_NEAR(text->GetPinWorld().x - textPin.x, box.GetBoundsIn(nullptr).left - boxBounds.left, 1e-6);
  EXPECT_TRUE(box.TextFillsFrame()) << "the text stays over the shape";
  Press({VK_CONTROL, 'Z'});
  EXPECT_NEAR(box.GetBoundsIn(nullptr).left, boxBounds.left, 1e-6);
}

// With the text-box tool the handles drawn are the text block's: a side
// handle resizes the block, a corner turns it, the pin moves its centre of
// turning; the shape keeps its place, size and angle, and one undo takes
// the gesture back.
TEST_F(DrawingGestures, TextBoxToolHandlesEditTheTextBlock) {
  struct Case {
    const char* name;
    MVDPoint grab;  // page point of the handle
    MVDPoint move;
    int pressed;  // the mouse operation of the press
  };
  // The block is half as wide as the box, about the same centre.
  constexpr double midY = (kTop + kBottom) / 2, midX = (kLeft + kRight) / 2;
  constexpr double blockRight = midX + (kRight - kLeft) / 4;
  const Case cases[] = {
      {"right side: resize", {blockRight, midY}, {400, 0}, 19},
      {"corner: rotate", {blockRight, kBottom}, {-300, 500}, 20},
      {"pin: move the centre", {midX, midY}, {300, -200}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    if (HasFatalFailure()) return;
    CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Label");
    CMVText* text = box.GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    Model().BeginChange(false);
    ASSERT_TRUE(text->SetWidth(nullptr, (kRight - kLeft) / 2));
    (void)Model().EndChange(false);
    (void)Model().RefreshViews();
    ASSERT_NEAR(text->GetBoundsIn(nullptr).right, blockRight, 1e-6);
    ChooseMenuCommand(kTextBoxTool);
    SelectBox();
    ASSERT_EQ(m_view->GetSelection().size(), 1u);
    const MVDRect boxBounds = box.GetBoundsIn(nullptr);
    const double boxAngle = box.GetAngle();
    const double width = text->GetWidth(), angle = text->GetAngle();
    const MVDPoint pin = text->GetPinWorld();
    const MVDRect textBounds = text->GetBoundsIn(nullptr);
    const POINT from = ScreenAt(c.grab.x, c.grab.y), to = ScreenAt(c.grab.x + c.move.x, c.grab.y + c.move.y);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    RunLoop();
    EXPECT_EQ(m_view->GetMouseOperation(), c.pressed)
        << "hit " << m_view->m_hitStart.hitKind << " flags " << m_view->m_hitStart.handle.flags;
    for (int step = 1; step <= 4; ++step)
      mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    mv::input::Release();
    RunLoop();
    const MVDRect nowBounds = box.GetBoundsIn(nullptr);
    EXPECT_NEAR(nowBounds.left, boxBounds.left, 1e-6) << "the shape stays";
    EXPECT_NEAR(nowBounds.right, boxBounds.right, 1e-6);
    EXPECT_NEAR(nowBounds.top, boxBounds.top, 1e-6);
    EXPECT_NEAR(box.GetAngle(), boxAngle, 1e-9);
    if (c.pressed == 19) {
      EXPECT_NEAR(text->GetWidth() - width, c.move.x, 15) << "the block is wider";
      EXPECT_NEAR(text->GetBoundsIn(nullptr).left, textBounds.left, 1) << "its other side stays";
    } else if (c.pressed == 20) {
      EXPECT_GT(std::fabs(text->GetAngle() - angle), 0.1) << "the block turned";
      EXPECT_NEAR(text->GetWidth(), width, 1e-6);
    } else {
      EXPECT_NEAR(text->GetPinWorld().x - pin.x, c.move.x, 15) << "the pin moved";
      EXPECT_NEAR(text->GetPinWorld().y - pin.y, c.move.y, 15);
      const MVDRect now = text->GetBoundsIn(nullptr);
      EXPECT_NEAR(now.left, textBounds.left, 1e-6) << "the block stays where it was";
      EXPECT_NEAR(now.top, textBounds.top, 1e-6);
    }
    Press({VK_CONTROL, 'Z'});
    EXPECT_NEAR(text->GetWidth(), width, 1e-6) << "one undo step";
    EXPECT_NEAR(text->GetAngle(), angle, 1e-9);
    EXPECT_NEAR(text->GetPinWorld().x, pin.x, 1e-6);
    EXPECT_NEAR(text->GetPinWorld().y, pin.y, 1e-6);
  }
}

// The arrow keys move the picked vertex of a drawn shape, not the shape.
TEST_F(DrawingGestures, ArrowKeysNudgeAPickedVertex) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom);
  Click(BoxCentre());
  ChooseMenuCommand(kVertexTool);
  // A click on the top-right corner picks that vertex.
  Click(ScreenAt(kRight, kTop));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  ASSERT_EQ(m_view->GetSelection().front().subItems.size(), 1u) << "one vertex picked";
  const MVDRect before = box.GetBoundsIn(nullptr);
  // The key held: its repeats are one series.
  for (int i = 0; i < 10; ++i) mv::input::KeyDown(VK_RIGHT);
  mv::input::KeyUp(VK_RIGHT);
  RunLoop();
  const MVDRect after = box.GetBoundsIn(nullptr);
  EXPECT_GT(after.right, before.right + 1) << "the corner went right";
  EXPECT_NEAR(after.left, before.left, 1e-6) << "the other corners stayed";
  Press({VK_CONTROL, 'Z'});
  EXPECT_NEAR(box.GetBoundsIn(nullptr).right, before.right, 1e-6) << "the series is one undo step";
}

// A rotation that comes within 2 degrees of another shape's angle takes
// that angle when snapping to objects is on, and only then.
TEST_F(DrawingGestures, RotationSnapsToAnotherShapesAngle) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& turned = AddBox(kLeft, kTop, kRight, kBottom);
  CMVShape& other = AddBox(4000, 3000, 4600, 3400);
  Model().SetSnapFlags(Model().GetSnapFlags() & ~CMVDocument::kSnapObjects);
  Press({VK_CONTROL, '2'});  // the rotate tool
  const MVDPoint pin = turned.GetPinWorld();
  const MVDPoint corner = turned.LocalToWorld(MVDPoint{turned.GetWidth(), 0}, &m_view->GetTool());
  // The corner turned 40 degrees about the pin.
  const double turn = 40 * 3.14159265358979 / 180;
  const MVDPoint arm{corner.x - pin.x, corner.y - pin.y};
  const MVDPoint to{pin.x + arm.x * std::cos(turn) - arm.y * std::sin(turn),
                    pin.y + arm.x * std::sin(turn) + arm.y * std::cos(turn)};
  const auto turn40 = [&] {
    SelectBox();
    const POINT from = ScreenAt(corner.x, corner.y), end = ScreenAt(to.x, to.y);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    RunLoop();
    EXPECT_EQ(m_view->GetMouseOperation(), 20) << "a press on the rotation handle, hit " << m_view->m_hitStart.hitKind
                                               << " flags " << m_view->m_hitStart.handle.flags << " tool "
                                               << m_view->GetToolMode();
    for (int step = 1; step <= 4; ++step)
      mv::input::MoveTo(from.x + (end.x - from.x) * step / 4, from.y + (end.y - from.y) * step / 4);
    mv::input::Release();
    RunLoop();
  };
  turn40();
  const double free = turned.GetAngle();
  ASSERT_GT(std::fabs(free), 0.5) << "the drag turned the shape";
  Press({VK_CONTROL, 'Z'});
  ASSERT_NEAR(turned.GetAngle(), 0, 1e-9);

  // The other shape lies 1.5 degrees past where the drag ends.
  const double target = free + (free > 0 ? 1.5 : -1.5) * 3.14159265358979 / 180;
  ASSERT_TRUE(other.RotateBy(nullptr, target));
  turn40();
  EXPECT_NEAR(turned.GetAngle(), free, 1e-9) << "no snapping to objects: the drag's own angle";
  Press({VK_CONTROL, 'Z'});
  Model().SetSnapFlags(Model().GetSnapFlags() | CMVDocument::kSnapOn | CMVDocument::kSnapObjects);
  turn40();
  EXPECT_NEAR(turned.GetAngle(), other.GetAngle(), 1e-9) << "the other shape's angle";
  Press({VK_CONTROL, 'Z'});
  EXPECT_NEAR(turned.GetAngle(), 0, 1e-9) << "one undo step";
}

// A smart connector's route segment moves sideways with the select tool;
// with the connector tool an inner route point goes where the pointer goes.
TEST_F(DrawingGestures, RouteSegmentsFollowTheDrag) {
  struct Case {
    const char* name;
    bool segment;
  };
  for (const Case c : {Case{"route segment", true}, Case{"connector segment", false}}) {
    SCOPED_TRACE(c.name);
    Start();
    if (HasFatalFailure()) return;
    (void)AddBox(1000, 800, 1800, 1600);
    (void)AddBox(3400, 2800, 4200, 3600);
    Press({VK_CONTROL, '9'});
    Drag(ScreenAt(1400, 1200), ScreenAt(3800, 3200));
    ASSERT_EQ(m_view->GetSelection().size(), 1u);
    auto* connector = dynamic_cast<CMVSmartConnector*>(m_view->GetFirstSelected());
    ASSERT_NE(connector, nullptr) << "a smart connector was drawn";
    std::vector<MVDPoint> route;
    for (MVDPoint p; connector->GetRouteHandlePosition(mv::HandleHit{CMVSmartConnector::kHandleRoutePoint,
                                                                      static_cast<int>(route.size())}, p);)
      route.push_back(p);
    std::string points;
    for (const MVDPoint& p : route) points += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    SCOPED_TRACE("route" + points);
    ASSERT_GE(route.size(), 4u) << "an elbow route";
    if (c.segment) Press({VK_CONTROL, '1'});
    // The segment after the first route point, or the upper inner point,
    // which lies well inside the window.
    const std::size_t i = c.segment ? 1 : (route[1].y < route[2].y ? 1 : 2);
    const bool upright = std::fabs(route[i].x - route[i + 1].x) < 1e-6;
    const MVDPoint grab = c.segment ? MVDPoint{(route[i].x + route[i + 1].x) / 2, (route[i].y + route[i + 1].y) / 2}
                                    : route[i];
    const MVDPoint move = upright ? MVDPoint{300, 0} : MVDPoint{0, 300};
    const POINT from = ScreenAt(grab.x, grab.y), to = ScreenAt(grab.x + move.x, grab.y + move.y);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    RunLoop();
    const int pressed = m_view->GetMouseOperation();
    const int flags = m_view->m_hitStart.handle.flags;
    EXPECT_EQ(pressed, c.segment ? 28 : 27) << "the press on the handle, flags " << flags;
    for (int step = 1; step <= 4; ++step)
      mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    mv::input::Release();
    RunLoop();
    MVDPoint moved;
    ASSERT_TRUE(connector->GetRouteHandlePosition(
        mv::HandleHit{CMVSmartConnector::kHandleRoutePoint, static_cast<int>(i)}, moved));
    EXPECT_NEAR(moved.x - route[i].x, move.x, 15);
    EXPECT_NEAR(moved.y - route[i].y, move.y, 15);
    Press({VK_CONTROL, 'Z'});
    ASSERT_TRUE(connector->GetRouteHandlePosition(
        mv::HandleHit{CMVSmartConnector::kHandleRoutePoint, static_cast<int>(i)}, moved));
    EXPECT_NEAR(moved.x, route[i].x, 1e-6) << "one undo step";
    EXPECT_NEAR(moved.y, route[i].y, 1e-6);
  }
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(DrawingGestures, ConvertCommandsTurnAShapeIntoAPictureAndBack) {
  Start();
  if (HasFatalFailure()) return;
  (void)AddBox(kLeft, kTop, kRight, kBottom);
  Click(BoxCentre());
  ChooseMenuCommand(kConvertToVectorPicture);
  ASSERT_EQ(Page().GetMembers().size(), 1u);
  CMVPaint* picture = Page().GetMembers().front();
  EXPECT_EQ(picture->GetTypeCode(), kVectorPictureType);
  EXPECT_EQ(m_view->GetFirstSelected(), picture) << "the new picture is selected";
  ChooseMenuCommand(kConvertPictureToGroup);
  ASSERT_EQ(Page().GetMembers().size(), 1u);
  EXPECT_NE(Page().GetMembers().front()->AsGroup(), nullptr);
  Press({VK_CONTROL, 'Z'});
  Press({VK_CONTROL, 'Z'});
  ASSERT_EQ(Page().GetMembers().size(), 1u);
  EXPECT_NE(Page().GetMembers().front()->AsShape(), nullptr) << "two undo steps: the shape is back";
}

TEST_F(DrawingGestures, F2StartsAndEndsEditingTheSelectedShapesText) {
  Start();
  if (HasFatalFailure()) return;
  CMVShape& box = AddBox(kLeft, kTop, kRight, kBottom, u"Box");
  Click(BoxCentre());
  Press({VK_F2});
  ASSERT_TRUE(Editor().IsEditing());
  EXPECT_EQ(Editor().GetEditedText(), box.GetTextBlockIfAny());
  Press({VK_F2});
  EXPECT_FALSE(Editor().IsEditing());
}

// Keys typed into the library search box edit the box: Ctrl+A selects the
// box's text, not the drawing's shapes, and Delete deletes no shape. In the
// drawing the same keys act on the shapes.
TEST_F(DrawingGestures, EditingKeysInTheLibrarySearchBoxStayInTheBox) {
  Start();
  if (HasFatalFailure()) return;
  (void)AddBox(kLeft, kTop, kRight, kBottom);
  m_app->m_pMainWnd->SendMessage(WM_COMMAND, CMavelinApp::kCmdNewLibrary, 0);
  RunLoop();
  ASSERT_FALSE(m_app->LibraryBars().empty());
  CSearchEdit& box = m_app->LibraryBars().front()->GetSearchBox();
  // The box opens for typing once a search index exists; none is built here.
  box.EnableWindow(TRUE);
  box.SetFocus();
  RunLoop();
  ASSERT_EQ(::GetFocus(), box.GetSafeHwnd());
  Press({'F'});
  Press({'L'});
  EXPECT_EQ(box.GetWindowText(), CString(u"fl"));
  Press({VK_CONTROL, 'A'});
  int from = -1, to = -1;
  box.GetSel(from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 2) << "the box's text is selected";
  EXPECT_TRUE(m_view->GetSelection().empty()) << "no shape is selected";
  Press({VK_DELETE});
  EXPECT_EQ(box.GetWindowText(), CString(u""));
  EXPECT_EQ(Page().GetPaintCount(), 1) << "the shape stays";

  // Back in the drawing, Ctrl+A selects the shapes.
  m_view->SetFocus();
  RunLoop();
  Press({VK_CONTROL, 'A'});
  EXPECT_EQ(m_view->GetSelection().size(), 1u);
}

}  // namespace gestures_window
