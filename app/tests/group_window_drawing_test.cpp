// New shapes in a group's own window, made as a user makes them: drawn with
// the drawing and connector tools, inserted as a picture or an object, and
// taken from a library by a drag, a double click or the stamp. Each becomes
// a member of the edited group where the pointer (or the window's middle)
// put it in that window, for a group as grouped, turned and mirrored; it
// shows in the group's window and on its page, and one Ctrl+Z takes it out
// again. On the headless screen, and on the X display of display_shot.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/file_drag.h"
#include "app/tests/group_window.h"
#include "core/util/clipboard_writer.h"
#include "core/util/raster_library.h"
#include "fileformat/binary/library_file.h"
#include "library/lib_content_window.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_picture.h"
#include "platform/base/utf16.h"
#include "view/commands/selection_commands.h"
#include "view/commands/text_format_commands.h"

namespace {

using mv::apptest::GroupWindow;
using mv::apptest::PixelReader;

constexpr UINT kTextTool = 35193;
constexpr UINT kDirectConnectorTool = 35191;
constexpr UINT kInsertPicture = 35290;
constexpr UINT kInsertObject = 35291;
constexpr UINT kPaste = 57637;
// How far (pixels) a made shape may lie from where it was asked for: the
// pointer snaps to the grid and to other shapes.
constexpr int kSnapReach = 12;

// How the group stands on its page.
struct PlacementCase {
  const char* name;
  GroupWindow::Placement place;
};

const std::vector<PlacementCase>& Placements() {
  static const std::vector<PlacementCase> cases = {
      {"the group as grouped", {}},
      {"the group turned", [](CMVGroup& group) { (void)group.RotateBy(nullptr, 0.5); }},
      {"the group mirrored and turned",
       [](CMVGroup& group) {
         group.FlipHorizontalAbout(group.GetPinX(), nullptr);
         (void)group.RotateBy(nullptr, -1.1);
       }},
  };
  return cases;
}

bool Near(POINT a, POINT b) { return std::abs(a.x - b.x) <= kSnapReach && std::abs(a.y - b.y) <= kSnapReach; }
std::string Text(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Each test runs once for every placement of the group (its parameter).
class GroupWindowDrawing : public GroupWindow, public ::testing::WithParamInterface<int> {
 protected:
  const PlacementCase& Placement() const { return Placements()[static_cast<std::size_t>(GetParam())]; }

  void TearDown() override {
    mv::SetPictureFileChooser(nullptr);
    mv::SetObjectFileChooser(nullptr);
    mv::SetRasterLibraryFolder(u"");
    GroupWindow::TearDown();
  }

  // Where the group's own coordinates hold no member: the middle of the
  // corner that the blue box leaves above the orange box's right side.
  MVDPoint EmptyMiddle() {
    CMVPaint* orange = Member(0);
    CMVPaint* blue = Member(1);
    return MVDPoint{blue->GetPinX(), orange->GetPinY()};
  }
  MVDPoint Offset(const MVDPoint& p, double dx, double dy) { return MVDPoint{p.x + dx, p.y + dy}; }

  POINT OnScreen(const MVDPoint& page) { return ScreenAt(*m_groupView, page.x, page.y); }

  // The screen corners of a member's frame.
  std::vector<POINT> FrameOnScreen(CMVPaint& member) {
    const MVQuad quad = member.RectToWorldQuad(MVDRect(0, 0, member.GetWidth(), member.GetHeight()));
    std::vector<POINT> corners;
    for (int i = 0; i < 4; ++i) corners.push_back(OnScreen(quad[i]));
    return corners;
  }

  // The member lies between the page points `a` and `b` in the group's
  // window: a line-like one from `a` to `b`, a box-like one with its frame
  // on the window's axes over the box they span.
  void ExpectBetween(CMVPaint& member, const MVDPoint& a, const MVDPoint& b) {
    const POINT from = OnScreen(a), to = OnScreen(b);
    if (member.IsOneDimensional()) {
      EXPECT_TRUE(Near(OnScreen(member.GetBeginPoint()), from))
          << "begins at " << Text(OnScreen(member.GetBeginPoint())) << ", pressed at " << Text(from);
      EXPECT_TRUE(Near(OnScreen(member.GetEndPoint()), to))
          << "ends at " << Text(OnScreen(member.GetEndPoint())) << ", released at " << Text(to);
      return;
    }
    const POINT boxCorners[] = {{std::min(from.x, to.x), std::min(from.y, to.y)},
                                {std::max(from.x, to.x), std::min(from.y, to.y)},
                                {std::max(from.x, to.x), std::max(from.y, to.y)},
                                {std::min(from.x, to.x), std::max(from.y, to.y)}};
    for (POINT corner : FrameOnScreen(member))
      EXPECT_TRUE(std::any_of(std::begin(boxCorners), std::end(boxCorners), [&](POINT c) { return Near(corner, c); }))
          << "a frame corner at " << Text(corner) << " is no corner of the box from " << Text(from) << " to "
          << Text(to);
  }

  // The member's frame is centred on the page point, on the window's axes.
  void ExpectCentredAt(CMVPaint& member, const MVDPoint& centre) {
    const std::vector<POINT> corners = FrameOnScreen(member);
    const POINT middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    EXPECT_TRUE(Near(middle, OnScreen(centre))) << "centred at " << Text(middle) << ", not " << Text(OnScreen(centre));
    for (int i = 0; i < 4; ++i) {
      const POINT next = corners[(i + 1) % 4];
      EXPECT_TRUE(std::abs(corners[i].x - next.x) <= 1 || std::abs(corners[i].y - next.y) <= 1)
          << "an edge from " << Text(corners[i]) << " to " << Text(next) << " is askew in the window";
    }
  }

  // The page point under the middle of the group's window.
  MVDPoint WindowMiddle() {
    const RECT client = m_groupView->GetClientArea();
    return m_groupView->GetTool().DeviceToDoc(POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2},
                                              true);
  }

  // How many pixels of the screen rectangle spanned by `a` and `b` (grown by
  // a few pixels) differ between two pictures of the screen.
  static int ChangedPixels(const PixelReader& before, const PixelReader& after, POINT a, POINT b) {
    int changed = 0;
    for (int x = std::min(a.x, b.x) - 3; x <= std::max(a.x, b.x) + 3; ++x)
      for (int y = std::min(a.y, b.y) - 3; y <= std::max(a.y, b.y) + 3; ++y)
        if (before(x, y) != after(x, y)) ++changed;
    return changed;
  }

  // `make` adds one shape; it must be a new member of the group, shown, one
  // undo step, and gone again with Ctrl+Z. `check` looks at the new member.
  void ExpectOneNewMember(const std::function<void()>& make, const std::function<void(CMVPaint&)>& check,
                          POINT shownFrom, POINT shownTo) {
    const std::vector<CMVPaint*> members = m_group->GetMembers();
    const std::size_t pageObjects = Page().GetMembers().size();
    const std::int32_t steps = m_doc->GetModel().GetUndoManager().GetPosition();
    const PixelReader before = Screen();
    make();
    ASSERT_EQ(m_group->GetMembers().size(), members.size() + 1) << "the new shape is a member of the group";
    EXPECT_EQ(Page().GetMembers().size(), pageObjects) << "nothing new on the page";
    CMVPaint* made = m_group->GetMembers().back();
    EXPECT_EQ(made->GetOwner(), static_cast<CMVPaintOwner*>(m_group));
    check(*made);
    EXPECT_GT(ChangedPixels(before, Screen(), shownFrom, shownTo), 20) << "the group's window shows it";
    EXPECT_EQ(m_doc->GetModel().GetUndoManager().GetPosition(), steps + 1) << "one undo step";
    Keys({VK_CONTROL, 'Z'});
    EXPECT_EQ(m_group->GetMembers(), members) << "Ctrl+Z takes it out";
  }

  void DrawWithEveryTool();
  void InsertPictureAndObject();
  void TakeMastersFromTheLibrary();
  void ThePageWindowShowsTheNewMember();
};

// A drawing tool, chosen by its key (Ctrl and a digit) or, without one, by
// its command as a menu or toolbar sends it, and where the stroke runs.
struct ToolCase {
  const char* name;
  char digit;
  UINT command;
  bool boxToBox;  // from the orange box's middle to the blue box's, else across the empty corner
  bool shift = false;  // Shift held through the stroke
};

const std::vector<ToolCase>& Tools() {
  static const std::vector<ToolCase> cases = {
      {"rectangle (Ctrl+7)", '7', 0, false},
      {"square (Ctrl+7, Shift held)", '7', 0, false, true},
      {"ellipse (Ctrl+8)", '8', 0, false},
      {"line (Ctrl+3)", '3', 0, false},
      {"arc (Ctrl+4)", '4', 0, false},
      {"elliptic arc (Ctrl+5)", '5', 0, false},
      {"freeform curve (Ctrl+6)", '6', 0, false},
      {"text tool", 0, kTextTool, false},
      {"smart connector (Ctrl+9)", '9', 0, false},
      {"direct connector", 0, kDirectConnectorTool, false},
      {"smart connector from box to box", '9', 0, true},
  };
  return cases;
}

void GroupWindowDrawing::DrawWithEveryTool() {
  SCOPED_TRACE(Placement().name);
  OpenGroupWindow(Placement().place);
  if (HasFatalFailure()) return;
  {
    for (const ToolCase& tool : Tools()) {
      SCOPED_TRACE(tool.name);
      // Never twice at one place: two presses there would be a double click.
      const double step = 8.0 * static_cast<double>(&tool - Tools().data());
      const MVDPoint middle = Offset(EmptyMiddle(), step - 40, step - 40);
      const MVDPoint a = m_group->LocalToWorld(
          tool.boxToBox ? MVDPoint{Member(0)->GetPinX(), Member(0)->GetPinY()} : Offset(middle, -110, -60));
      const MVDPoint b = m_group->LocalToWorld(
          tool.boxToBox ? MVDPoint{Member(1)->GetPinX(), Member(1)->GetPinY()} : Offset(middle, 110, 60));
      CMVPaint* orange = Member(0);
      CMVPaint* blue = Member(1);
      ExpectOneNewMember(
          [&] {
            if (tool.digit != 0) Keys({VK_CONTROL, static_cast<UINT>(tool.digit)});
            else ChooseMenuCommand(tool.command);
            if (tool.shift) Key(VK_SHIFT, true);
            DragOnScreen(OnScreen(a), OnScreen(b));
            if (tool.shift) {
              Key(VK_SHIFT, false);
              Settle();
            }
            // The text tool goes on editing the new block's text.
            if (mv::ActiveTextEditor(*m_groupView) != nullptr) Keys({VK_ESCAPE});
            Keys({VK_CONTROL, '1'});
          },
          [&](CMVPaint& made) {
            if (tool.shift) {
              // A square on the window's axes, from the press towards the pointer.
              const std::vector<POINT> corners = FrameOnScreen(made);
              const POINT from = OnScreen(a);
              EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](POINT c) { return Near(c, from); }));
              const int width = std::abs(corners[1].x - corners[0].x) + std::abs(corners[1].y - corners[0].y);
              const int height = std::abs(corners[2].x - corners[1].x) + std::abs(corners[2].y - corners[1].y);
              EXPECT_NEAR(width, height, 3) << "a square";
              EXPECT_TRUE(std::abs(corners[1].x - corners[0].x) <= 1 || std::abs(corners[1].y - corners[0].y) <= 1)
                  << "on the window's axes";
              return;
            }
            if (!tool.boxToBox) {
              ExpectBetween(made, a, b);
              return;
            }
            // Glued to both boxes: its ends lie on their outlines.
            MVDRect from = orange->GetBoundsIn(nullptr), to = blue->GetBoundsIn(nullptr);
            from.Normalize();
            to.Normalize();
            const auto inside = [](const MVDRect& r, MVDPoint p) {
              return p.x >= r.left - 1 && p.x <= r.right + 1 && p.y >= r.top - 1 && p.y <= r.bottom + 1;
            };
            EXPECT_TRUE(inside(from, made.GetBeginPoint())) << "the begin is on the orange box";
            EXPECT_TRUE(inside(to, made.GetEndPoint())) << "the end is on the blue box";
          },
          OnScreen(a), OnScreen(b));
      if (HasFatalFailure()) return;
    }
  }
}

TEST_P(GroupWindowDrawing, EveryDrawingToolDrawsAMemberWhereThePointerWent) { DrawWithEveryTool(); }

// A packed DIB of 16 x 8 dark grey pixels, as another program copies a picture.
std::vector<std::uint8_t> GreyDib() {
  constexpr std::uint32_t kWidth = 16, kHeight = 8;
  std::vector<std::uint8_t> dib(40, 0);
  const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put32(0, 40);
  put32(4, kWidth);
  put32(8, kHeight);
  dib[12] = 1;   // planes
  dib[14] = 32;  // bits per pixel
  for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) dib.insert(dib.end(), {60, 60, 60, 255});
  return dib;
}

// Insert > Picture, Insert > Object and a picture pasted from another
// program put the new member in the middle of the group's window.
void GroupWindowDrawing::InsertPictureAndObject() {
  mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
  const std::filesystem::path picture = std::filesystem::path(MV_TEST_DATA_DIR) / "picture_8x4.png";
  const std::filesystem::path note = m_dir / "minutes.txt";
  std::ofstream(note) << "decided: ship on Friday";
  struct InsertCase {
    const char* name;
    UINT command;
    int typeCode;
    bool dibOnClipboard;
  };
  SCOPED_TRACE(Placement().name);
  OpenGroupWindow(Placement().place);
  if (HasFatalFailure()) return;
  // The files the dialogs would choose (the program's own dialogs are set
  // as it starts).
  mv::SetPictureFileChooser([&] { return std::optional<std::u16string>(mv::Utf8ToUtf16(picture.string())); });
  mv::SetObjectFileChooser([&] { return std::optional<std::u16string>(mv::Utf8ToUtf16(note.string())); });
  {
    for (const InsertCase& c : {InsertCase{"Insert > Picture", kInsertPicture, CMVRasterPicture::kTypeCode, false},
                                InsertCase{"Insert > Object", kInsertObject, CMVOlePaint::kTypeCode, false},
                                InsertCase{"Edit > Paste of a picture", kPaste, CMVRasterPicture::kTypeCode, true}}) {
      SCOPED_TRACE(c.name);
      if (c.dibOnClipboard) {
        const std::vector<std::uint8_t> dib = GreyDib();
        ClipboardWriter clipboard;
        ASSERT_TRUE(clipboard.Open(nullptr) && clipboard.Empty() && clipboard.SetData(CF_DIB, dib.data(), dib.size()));
      }
      const MVDPoint middle = WindowMiddle();
      const POINT shown = OnScreen(middle);
      ExpectOneNewMember([&] { ChooseMenuCommand(c.command); },
                         [&](CMVPaint& made) {
                           EXPECT_EQ(made.GetTypeCode(), c.typeCode);
                           ExpectCentredAt(made, middle);
                           EXPECT_EQ(SelectedInGroup(), &made) << "it is selected";
                         },
                         POINT{shown.x - 4, shown.y - 2}, POINT{shown.x + 4, shown.y + 2});
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(m_messages.empty());
  }
}

TEST_P(GroupWindowDrawing, InsertedPicturesAndObjectsAreMembersInTheWindowsMiddle) { InsertPictureAndObject(); }

// A picture file dragged from the file manager and dropped in the group's
// window becomes a member centred where it was dropped (the platform's drag
// loop, on the headless screen only).
TEST_P(GroupWindowDrawing, ADroppedPictureFileIsAMemberWhereItWasDropped) {
  SCOPED_TRACE(Placement().name);
  OpenGroupWindow(Placement().place);
  if (HasFatalFailure()) return;
  mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
  const std::filesystem::path picture = std::filesystem::path(MV_TEST_DATA_DIR) / "picture_8x4.png";
  const MVDPoint target = m_group->LocalToWorld(EmptyMiddle());
  const POINT at = OnScreen(target);
  // The drag starts on the status bar, at the foot of the main window.
  RECT frame{};
  ::GetWindowRect(m_app->m_pMainWnd->GetSafeHwnd(), &frame);
  const POINT from{(frame.left + frame.right) / 2, frame.bottom - 6};
  ExpectOneNewMember(
      [&] {
        const apptest::FileDragResult drop = apptest::DragFiles(from, at, {picture}, nullptr);
        EXPECT_TRUE(drop.dropped);
        Settle();
      },
      [&](CMVPaint& made) {
        EXPECT_EQ(made.GetTypeCode(), CMVRasterPicture::kTypeCode);
        ExpectCentredAt(made, target);
      },
      POINT{at.x - 4, at.y - 2}, POINT{at.x + 4, at.y + 2});
}

// A library's master taken into the group's window: dragged from the
// library and dropped, double-clicked there (the window's middle), or
// stamped with a drag after a click on it.
void GroupWindowDrawing::TakeMastersFromTheLibrary() {
  CMVLibrary library;
  (void)library.SetTitle(u"Shapes");
  auto master = std::make_unique<CMVMasterObject>(&library);
  master->SetName(u"Card");
  auto shape = CMVShape::CreateAtPoint(master.get(), 1, 0, 0);
  shape->AddRectangleGeometry(0, 0, 160, 80);
  master->SetShape(std::move(shape));
  library.AddMaster(std::move(master));
  const std::string libraryPath = (m_dir / "shapes.mvl").string();
  ASSERT_TRUE(mv::SaveLibraryFile(library, libraryPath).ok());

  enum class Way { kDrop, kDoubleClick, kStamp };
  SCOPED_TRACE(Placement().name);
  m_alsoOpen = {libraryPath};
  OpenGroupWindow(Placement().place);
  if (HasFatalFailure()) return;
  {
    CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(CLibraryBar::GetActiveLibrary());
    ASSERT_NE(bar, nullptr) << "the library is shown";
    CLibContentWindow& cells = bar->ContentWindow();
    RECT client{};
    ::GetClientRect(cells.GetSafeHwnd(), &client);
    const RECT cell = cells.Grid().CellRect(client.right, 0, 0);
    POINT card{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ::ClientToScreen(cells.GetSafeHwnd(), &card);
    for (const Way way : {Way::kDrop, Way::kDoubleClick, Way::kStamp}) {
      SCOPED_TRACE(way == Way::kDrop ? "dropped" : way == Way::kDoubleClick ? "double-clicked" : "stamped");
      // Each way presses the master's cell at a place of its own: presses
      // at one place would make a double click.
      const int aside = way == Way::kDrop ? 0 : way == Way::kDoubleClick ? -8 : 8;
      const POINT at{card.x + aside, card.y + aside};
      const MVDPoint middle = EmptyMiddle();
      const MVDPoint a = m_group->LocalToWorld(Offset(middle, -100, -60));
      const MVDPoint b = m_group->LocalToWorld(Offset(middle, 100, 60));
      const MVDPoint centre = way == Way::kDoubleClick ? WindowMiddle() : m_group->LocalToWorld(middle);
      const POINT shown = OnScreen(centre);
      ExpectOneNewMember(
          [&] {
            switch (way) {
              case Way::kDrop:
                MoveTo(at);
                Button(true);
                MoveTo(POINT{at.x + 6, at.y + 6});
                MoveTo(POINT{shown.x - 2, shown.y - 2});
                MoveTo(shown);
                Button(false);
                Settle();
                break;
              case Way::kDoubleClick:
                ClickAt(at);
                ClickAt(at);
                Settle();
                break;
              case Way::kStamp:
                ClickAt(at);
                Settle();
                DragOnScreen(OnScreen(a), OnScreen(b));
                break;
            }
          },
          [&](CMVPaint& made) {
            if (way == Way::kStamp) ExpectBetween(made, a, b);
            else ExpectCentredAt(made, centre);
          },
          POINT{shown.x - 20, shown.y - 10}, POINT{shown.x + 20, shown.y + 10});
      if (HasFatalFailure()) return;
    }
  }
}

TEST_P(GroupWindowDrawing, LibraryMastersDroppedPlacedOrStampedAreMembers) { TakeMastersFromTheLibrary(); }

// With the page's window beside the group's, a shape drawn in the group's
// window shows on the page at once, where the group stands.
void GroupWindowDrawing::ThePageWindowShowsTheNewMember() {
  OpenGroupWindow(Placement().place);
  if (HasFatalFailure()) return;
  CFrameWnd* pageFrame = m_view->GetParentFrame();
  CFrameWnd* groupFrame = m_groupView->GetParentFrame();
  groupFrame->ShowWindow(SW_RESTORE);
  RECT area{};
  ::GetClientRect(::GetParent(groupFrame->GetSafeHwnd()), &area);
  pageFrame->MoveWindow(0, 0, area.right / 2, area.bottom);
  groupFrame->MoveWindow(area.right / 2, 0, area.right - area.right / 2, area.bottom);
  Settle();
  m_groupView->FitToGroup();
  m_groupView->RedrawAll();
  // The page's window shows the group in its middle.
  const MVDPoint groupPin = m_group->GetPinWorld();
  m_view->CenterOnDocPoint(groupPin);
  Settle();
  const MVDPoint middle = EmptyMiddle();
  const MVDPoint a = m_group->LocalToWorld(Offset(middle, -110, -70));
  const MVDPoint b = m_group->LocalToWorld(Offset(middle, 110, 70));
  const POINT onPageFrom = ScreenAt(*m_view, a.x, a.y), onPageTo = ScreenAt(*m_view, b.x, b.y);
  RECT pageClient{};
  ::GetClientRect(m_view->GetSafeHwnd(), &pageClient);
  POINT corner{0, 0};
  ::ClientToScreen(m_view->GetSafeHwnd(), &corner);
  ::OffsetRect(&pageClient, corner.x, corner.y);
  ASSERT_TRUE(::PtInRect(&pageClient, onPageFrom) && ::PtInRect(&pageClient, onPageTo))
      << "the page's window shows the place";
  const PixelReader before = Screen();
  Keys({VK_CONTROL, '7'});
  DragOnScreen(OnScreen(a), OnScreen(b));
  ASSERT_EQ(m_group->GetMembers().size(), 3u);
  EXPECT_GT(ChangedPixels(before, Screen(), onPageFrom, onPageTo), 20) << "the page's window shows the new member";
}

TEST_P(GroupWindowDrawing, ThePagesWindowShowsTheNewMember) { ThePageWindowShowsTheNewMember(); }

std::string PlacementName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"AsGrouped", "Turned", "MirroredAndTurned"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Placements, GroupWindowDrawing, ::testing::Range(0, 3), PlacementName);

// The same on the X display, with its own pointer and keys.
using GroupWindowDrawingOnDisplay = mv::apptest::OnXDisplayScreen<GroupWindowDrawing>;

TEST_P(GroupWindowDrawingOnDisplay, EveryDrawingToolDrawsAMemberWhereThePointerWent) { DrawWithEveryTool(); }
TEST_P(GroupWindowDrawingOnDisplay, InsertedPicturesAndObjectsAreMembersInTheWindowsMiddle) {
  InsertPictureAndObject();
}
TEST_P(GroupWindowDrawingOnDisplay, LibraryMastersDroppedPlacedOrStampedAreMembers) { TakeMastersFromTheLibrary(); }
TEST_P(GroupWindowDrawingOnDisplay, ThePagesWindowShowsTheNewMember) { ThePageWindowShowsTheNewMember(); }

INSTANTIATE_TEST_SUITE_P(Placements, GroupWindowDrawingOnDisplay, ::testing::Range(0, 3), PlacementName);

}  // namespace
