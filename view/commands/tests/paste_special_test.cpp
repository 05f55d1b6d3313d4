// Paste Special: the dialog offers the clipboard's pasteable formats, the
// chosen one pastes (text into the selected shape or as a new shape, a
// picture, the program's shapes), and Repeat Paste Special pastes the
// remembered format again without asking.
#include "view/commands/paste_special.h"

#include <gtest/gtest.h>

#include <string>

#include "commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "platform/user/clipboard.h"
#include "platform/user/headless.h"
#include "view/commands/clipboard_commands.h"
#include "view/commands/command_services.h"
#include "view/commands/editing_command_ids.h"
#include "view/input/text_clipboard.h"

namespace cmdtests {
namespace {

std::vector<std::uint8_t> Utf16Bytes(const std::u16string& text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// 4 x 2 pixels, 32 bits, top down.
std::vector<std::uint8_t> SmallDib() {
  std::vector<std::uint8_t> dib(40, 0);
  dib[0] = 40;
  dib[4] = 4;
  dib[8] = 0xFE;
  dib[9] = dib[10] = dib[11] = 0xFF;
  dib[12] = 1;
  dib[14] = 32;
  dib.resize(40 + 4 * 4 * 2, 0x80);
  return dib;
}

class PasteSpecial : public CommandsFixture {
 protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    mv::RememberedPasteObjectFormat() = -1;
    mv::RememberedPasteTextFormat() = -1;
  }

  // Replaces the clipboard's contents with these formats.
  void Put(std::initializer_list<std::pair<UINT, std::vector<std::uint8_t>>> formats) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ASSERT_TRUE(::EmptyClipboard());
    for (const auto& [format, bytes] : formats) ASSERT_TRUE(mv::SetClipboardBytes(format, bytes));
    ::CloseClipboard();
  }

  // Paste Special with the list moved `downs` entries from the first, then
  // OK (or Escape).
  void Choose(int downs, bool ok = true) {
    for (int i = 0; i < downs; ++i) mv::input::Key(VK_DOWN);
    mv::input::Key(ok ? VK_RETURN : VK_ESCAPE);
    ASSERT_TRUE(Run(mv::cmd::kPasteSpecial));
  }

  MVDPoint WindowCentre() { return m_view->GetTool().DeviceToDoc(POINT{kClientWidth / 2, kClientHeight / 2}, true); }
};

TEST_F(PasteSpecial, TheDialogOffersWhatTheClipboardHoldsAndTheDrawingCanTake) {
  Put({});
  EXPECT_FALSE(Update(mv::cmd::kPasteSpecial).enabled);
  EXPECT_FALSE(Update(mv::cmd::kRepeatPasteSpecial).enabled) << "nothing remembered";
  Put({{CF_UNICODETEXT, Utf16Bytes(u"words")}, {CF_DIB, SmallDib()}, {::RegisterClipboardFormatW(u"Unknown"), {1, 2}}});
  EXPECT_TRUE(Update(mv::cmd::kPasteSpecial).enabled);
  std::vector<UINT> offered;
  for (const CMVPSDlg::Choice& choice : CPasteSpecialCommands::PasteableFormats()) offered.push_back(choice.format);
  // The clipboard gives CF_TEXT from CF_UNICODETEXT.
  EXPECT_EQ(offered, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, CF_DIB}));
}

TEST_F(PasteSpecial, APictureChosenPastesAtTheCentreAndRepeatPastesItAgain) {
  CMVShape& box = Box(100, 100, 300, 200);
  Select({&box});
  Put({{CF_UNICODETEXT, Utf16Bytes(u"words")}, {CF_DIB, SmallDib()}});
  Choose(2);  // Unicode text, Text, Picture
  ASSERT_EQ(Members(Page()).size(), 2u) << "a picture, not text into the selected box";
  CMVPaint* picture = Members(Page()).back();
  EXPECT_EQ(picture->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_EQ(m_view->GetFirstSelected(), picture);
  const MVDRect r = picture->GetBoundsIn(nullptr);
  EXPECT_NEAR((r.left + r.right) / 2, WindowCentre().x, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, WindowCentre().y, 1);
  EXPECT_EQ(mv::RememberedPasteObjectFormat(), static_cast<std::int32_t>(CF_DIB));
  EXPECT_EQ(mv::RememberedPasteTextFormat(), -1);

  // Text on the clipboard would go into the selected picture: a picture
  // alone is pasted again.
  Put({{CF_DIB, SmallDib()}});
  EXPECT_TRUE(Update(mv::cmd::kRepeatPasteSpecial).enabled);
  ASSERT_TRUE(Run(mv::cmd::kRepeatPasteSpecial));
  ASSERT_EQ(Members(Page()).size(), 3u);
  EXPECT_EQ(Members(Page()).back()->GetTypeCode(), CMVRasterPicture::kTypeCode);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
}

TEST_F(PasteSpecial, TextChosenGoesIntoTheSelectedShapeAndRepeatMakesATextShape) {
  CMVShape& box = Box(100, 100, 300, 200, u"old");
  Select({&box});
  Put({{CF_UNICODETEXT, Utf16Bytes(u"new words")}});
  Choose(0);
  EXPECT_EQ(Members(Page()).size(), 1u) << "no new object";
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"new words");
  EXPECT_EQ(mv::RememberedPasteTextFormat(), static_cast<std::int32_t>(CF_UNICODETEXT));
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"old");

  // The repeated text is a shape of its own, the selection left alone.
  ASSERT_TRUE(Run(mv::cmd::kRepeatPasteSpecial));
  ASSERT_EQ(Members(Page()).size(), 2u);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"old");
  CMVText* made = Members(Page()).back()->GetTextBlockIfAny();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetString(), u"new words");
}

TEST_F(PasteSpecial, RichTextKeepsItsWordsAsANewTextShape) {
  const std::string rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 plain {\b bold}\par})";
  Put({{mv::RtfClipboardFormat(), std::vector<std::uint8_t>(rtf.begin(), rtf.end())}});
  const std::vector<CMVPSDlg::Choice> offered = CPasteSpecialCommands::PasteableFormats();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front().format, mv::RtfClipboardFormat());
  Choose(0);
  ASSERT_EQ(Members(Page()).size(), 1u);
  CMVText* made = Members(Page()).front()->GetTextBlockIfAny();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetString().find(u"plain bold"), std::u16string::npos);
  EXPECT_EQ(mv::RememberedPasteTextFormat(), static_cast<std::int32_t>(mv::RtfClipboardFormat()));
}

TEST_F(PasteSpecial, ShapesChosenPasteCentredAndCancelChangesNothing) {
  CMVShape& box = Box(100, 100, 300, 200, u"label");
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  Choose(1, false);
  EXPECT_EQ(Members(Page()).size(), 1u);
  EXPECT_EQ(mv::RememberedPasteObjectFormat(), -1) << "a cancelled choice is not remembered";
  EXPECT_EQ(mv::RememberedPasteTextFormat(), -1);

  Choose(0);  // the program's shapes come first
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVPaint* pasted = Members(Page()).back();
  const MVDRect r = pasted->GetBoundsIn(nullptr);
  EXPECT_NEAR((r.left + r.right) / 2, WindowCentre().x, 5);
  EXPECT_NEAR((r.top + r.bottom) / 2, WindowCentre().y, 5);
  EXPECT_EQ(mv::RememberedPasteObjectFormat(), static_cast<std::int32_t>(CClipboardCommands::ObjectFormat()));
  // Repeat with a shape selected: the clipboard's text goes into it.
  ASSERT_TRUE(box.GetTextBlockIfAny()->SetText(u"changed", nullptr));
  Select({&box});
  ASSERT_TRUE(Run(mv::cmd::kRepeatPasteSpecial));
  EXPECT_EQ(Members(Page()).size(), 2u);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"label");
}

}  // namespace
}  // namespace cmdtests
