// Copy, Cut and Paste within the program: shapes come back centred on the
// window or where they were, text goes into the selected shape or becomes
// a text shape, and nothing is deleted by Cut unless it reached the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "platform/user/clipboard.h"
#include "view/commands/clipboard_commands.h"
#include "view/commands/editing_command_ids.h"
#include "view/input/mouse_dispatch.h"

namespace cmdtests {
namespace {

using ClipboardCommands = CommandsFixture;

void PutText(HWND owner, const std::u16string& text) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ASSERT_TRUE(::EmptyClipboard());
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  ASSERT_TRUE(mv::SetClipboardBytes(CF_UNICODETEXT, bytes));
  ::CloseClipboard();
}

MVDPoint CentreOf(CMVPaint& p) {
  const MVDRect r = p.GetBoundsIn(nullptr);
  return MVDPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(ClipboardCommands, CopyOffersShapesPictureAndText) {
  CMVShape& box = Box(100, 100, 500, 300, u"Hello");
  EXPECT_FALSE(Update(mv::cmd::kCopy).enabled);
  Select({&box});
  EXPECT_TRUE(Update(mv::cmd::kCopy).enabled);
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CClipboardCommands::ObjectFormat()));
  auto dib = mv::GetClipboardBytes(CF_DIB);
  auto words = mv::GetClipboardBytes(CF_UNICODETEXT);
  ::CloseClipboard();
  ASSERT_TRUE(dib && dib->size() > 40);
  // 400 x 200 units at 96 dots per inch, with a margin.
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::int32_t>((*dib)[at] | ((*dib)[at + 1] << 8) | ((*dib)[at + 2] << 16) | ((*dib)[at + 3] << 24));
  };
  const std::int32_t width = le32(4), height = -le32(8);
  EXPECT_NEAR(width, 400 * 96.0 / 254, 8);
  ASSERT_EQ(dib->size(), 40u + 4u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The fill, the blue frame and the dark text all show.
  int fill = 0, frame = 0, text = 0;
  for (std::size_t i = 40; i + 3 < dib->size(); i += 4) {
    const int b = (*dib)[i], g = (*dib)[i + 1], r = (*dib)[i + 2];
    if (r > 230 && g > 180 && b < 80) ++fill;
    if (b > 150 && r < 80) ++frame;
    if (r < 60 && g < 60 && b < 60) ++text;
  }
  EXPECT_GT(fill, width * height / 2);
  EXPECT_GT(frame, width);
  EXPECT_GT(text, 10) << "the shape's text is in the picture";
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ((*words)[0], 'H');
  EXPECT_TRUE(Update(mv::cmd::kPaste).enabled);
  EXPECT_TRUE(Update(mv::cmd::kPasteInPlace).enabled);
}

TEST_F(ClipboardCommands, PasteCentresOnTheWindowAndPasteInPlacePutsBack) {
  CMVShape& box = Box(100, 100, 500, 300);
  const MVDPoint where = CentreOf(box);
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  (void)m_view->DeselectAll();

  ASSERT_TRUE(Run(mv::cmd::kPaste));
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVPaint* pasted = Members(Page()).back();
  EXPECT_EQ(m_view->GetFirstSelected(), pasted);
  const MVDPoint windowCentre = m_view->GetTool().DeviceToDoc(POINT{kClientWidth / 2, kClientHeight / 2}, true);
  EXPECT_NEAR(CentreOf(*pasted).x, windowCentre.x, 5);
  EXPECT_NEAR(CentreOf(*pasted).y, windowCentre.y, 5);
  EXPECT_NE(pasted->GetObjectIdValue(), box.GetObjectIdValue());

  ASSERT_TRUE(Run(mv::cmd::kPasteInPlace));
  ASSERT_EQ(Members(Page()).size(), 3u);
  EXPECT_NEAR(CentreOf(*Members(Page()).back()).x, where.x, 1e-6);
  EXPECT_NEAR(CentreOf(*Members(Page()).back()).y, where.y, 1e-6);

  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
}

// Each pasted shape runs its script once, after the paste; a script that
// deletes another pasted shape leaves that one unrun.
TEST_F(ClipboardCommands, PastedShapesRunTheirScripts) {
  CMVShape& first = Box(100, 100, 300, 200);
  CMVShape& second = Box(400, 100, 600, 200);
  Select({&first, &second});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  std::vector<std::uint32_t> ran;
  bool deleteOther = false;
  mv::SetShapeScriptRunner([&](CMVPaint& paint) {
    ran.push_back(paint.GetObjectIdValue());
    // The first pasted shape's script deletes the second, the last member.
    if (CMVPaint* last = Members(Page()).back(); deleteOther && last != &paint)
      Model().RemoveObjectFrom(*last, Page(), Model().GetRecordingUndo());
  });
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  const std::vector<CMVPaint*> members = Members(Page());
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(ran, (std::vector<std::uint32_t>{members[2]->GetObjectIdValue(), members[3]->GetObjectIdValue()}));

  ran.clear();
  deleteOther = true;
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  EXPECT_EQ(ran.size(), 1u) << "the shape the first script deleted ran nothing";
  mv::SetShapeScriptRunner({});
}

TEST_F(ClipboardCommands, CutRemovesOnlyWhatReachedTheClipboard) {
  CMVShape& box = Box(100, 100, 500, 300);
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kCut));
  EXPECT_TRUE(Members(Page()).empty());
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  EXPECT_EQ(Members(Page()).size(), 1u);

  // With the clipboard held by another window nothing may be lost.
  CMVShape& other = Box(600, 100, 700, 200);
  Select({&other});
  ASSERT_TRUE(::OpenClipboard(m_host.GetSafeHwnd()));
  ASSERT_TRUE(Run(mv::cmd::kCut));
  ::CloseClipboard();
  EXPECT_EQ(Members(Page()).size(), 2u);
}

TEST_F(ClipboardCommands, TextGoesIntoTheSelectedShapeOrBecomesATextShape) {
  CMVShape& box = Box(100, 100, 500, 300, u"old");
  PutText(m_view->GetSafeHwnd(), u"new words");
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  EXPECT_EQ(Members(Page()).size(), 1u) << "no new object";
  ASSERT_NE(box.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"new words");
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"old");

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVText* made = Members(Page()).back()->GetTextBlockIfAny();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetString(), u"new words");
}

TEST_F(ClipboardCommands, PasteWithAConnectionModeJoinsToTheSelectedShape) {
  CMVShape& anchor = Box(100, 100, 300, 200);
  CMVShape& copied = Box(600, 600, 700, 700);
  Select({&copied});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  m_view->m_connectionMode = 2;
  Select({&anchor});
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  const std::vector<CMVPaint*> all = Members(Page());
  ASSERT_EQ(all.size(), 4u);
  CMVConnectCells* glue = all[3]->GetConnectCellsIfAny();
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(glue->objBegin.GetLong(), static_cast<std::int32_t>(anchor.GetObjectIdValue()));
  EXPECT_EQ(glue->objEnd.GetLong(), static_cast<std::int32_t>(all[2]->GetObjectIdValue()));
}

TEST_F(ClipboardCommands, APictureFromElsewherePastesAsARasterPicture) {
  // 4 x 2 pixels, 32 bits, top down.
  std::vector<std::uint8_t> dib(40, 0);
  dib[0] = 40;
  dib[4] = 4;
  dib[8] = 0xFE;
  dib[9] = dib[10] = dib[11] = 0xFF;
  dib[12] = 1;
  dib[14] = 32;
  dib.resize(40 + 4 * 4 * 2, 0x80);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ASSERT_TRUE(::EmptyClipboard());
  ASSERT_TRUE(mv::SetClipboardBytes(CF_DIB, dib));
  ::CloseClipboard();
  EXPECT_TRUE(Update(mv::cmd::kPaste).enabled);
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  ASSERT_EQ(Members(Page()).size(), 1u);
  CMVPaint* picture = Members(Page()).front();
  EXPECT_EQ(picture->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_NEAR(picture->GetWidth(), 4 * 254.0 / 96, 1e-6);
  EXPECT_EQ(m_view->GetFirstSelected(), picture);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_TRUE(Members(Page()).empty());
}

TEST_F(ClipboardCommands, DamagedShapesOnTheClipboardChangeNothing) {
  Box(100, 100, 300, 200);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ASSERT_TRUE(::EmptyClipboard());
  ASSERT_TRUE(mv::SetClipboardBytes(CClipboardCommands::ObjectFormat(), {1, 2, 3, 4, 5, 6, 7, 8}));
  ::CloseClipboard();
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  EXPECT_EQ(Members(Page()).size(), 1u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

}  // namespace
}  // namespace cmdtests
