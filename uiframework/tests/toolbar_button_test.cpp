// Toolbar buttons: image binding through the shared command maps, size
// measurement, customisability of commands and the stored record.
#include "uiframework/mvs_toolbar_button.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_mem_file.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

class ToolbarButton : public ::testing::Test {
 protected:
  void SetUp() override { mvtest::ResetAll(); }
  void TearDown() override { mvtest::ResetAll(); }
};

TEST_F(ToolbarButton, ConstructionBindsOrTakesTheCommandImage) {
  CMVSToolbarButton first(500, 7);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(500, FALSE), 7);
  CMVSToolbarButton second(500, -1);
  EXPECT_EQ(second.imageIndex, 7) << "takes the image already bound";
  EXPECT_TRUE(second.showImage);

  CMVSToolbarButton locked(501, 3, nullptr, FALSE, TRUE);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(501, FALSE), -1) << "locked buttons stay out of the map";
  EXPECT_EQ(locked.imageIndex, 3);

  CMVSToolbarButton noImage(502, -1, u"Text");
  EXPECT_FALSE(noImage.showImage);
  EXPECT_TRUE(noImage.showText) << "a button without an image shows its text";
}

TEST_F(ToolbarButton, ReloadedImageFollowsTheKindOfImageBound) {
  CMVSToolBar::SetCommandImage(600, 4, TRUE);  // a user image only
  CMVSToolbarButton button;
  button.command = 600;
  button.userImage = FALSE;
  button.AssignImage(-1);
  EXPECT_TRUE(button.userImage) << "no standard image: the user image is shown";
  EXPECT_EQ(button.EffectiveImage(), 4);

  CMVSToolbarButton textOnly;
  textOnly.command = 601;
  textOnly.userImage = TRUE;
  textOnly.AssignImage(-1);
  EXPECT_FALSE(textOnly.userImage);
  EXPECT_FALSE(textOnly.showImage);
  EXPECT_TRUE(textOnly.showText);
}

TEST_F(ToolbarButton, CommandKeepsTheKindOfItsFirstImage) {
  CMVSToolBar::SetCommandImage(700, 2, FALSE);
  CMVSToolBar::SetCommandImage(700, 9, TRUE);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(700, TRUE), -1) << "a standard image blocks a user image";
  CMVSToolBar::SetCommandImage(700, 5, FALSE);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(700, FALSE), 5) << "same map: overwritten";
  CMVSToolBar::SetCommandImage(0, 1, FALSE);
  EXPECT_EQ(CMVSToolBar::GetCommandImage(0, FALSE), -1);
  CMVSToolBar::SetCommandImage(701, 1, TRUE);
  EXPECT_TRUE(CMVSToolBar::ForgetUserImage(701));
  EXPECT_FALSE(CMVSToolBar::ForgetUserImage(701));
}

TEST_F(ToolbarButton, MeasuresSeparatorsAndText) {
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  CMVSToolbarButton separator;
  separator.style = TBBS_SEPARATOR;
  separator.imageIndex = 0;
  EXPECT_EQ(CSize(separator.ComputeSize(&dc, {23, 22}, TRUE)), CSize(8, 22));
  EXPECT_EQ(CSize(separator.ComputeSize(&dc, {23, 22}, FALSE)), CSize(23, 8));
  separator.imageIndex = 12;
  EXPECT_EQ(CSize(separator.ComputeSize(&dc, {23, 22}, TRUE)), CSize(12, 22));

  CMVSToolbarButton plain(800, 0);
  EXPECT_EQ(CSize(plain.ComputeSize(&dc, {23, 22}, TRUE)), CSize(23, 22));
  plain.text = u"&Open";
  plain.showText = TRUE;
  SIZE open{};
  GetTextExtentPoint32W(dc.GetSafeHdc(), u"Open", 4, &open);
  EXPECT_EQ(plain.ComputeSize(&dc, {23, 22}, TRUE).cx, 23 + open.cx + 9) << "measured without the '&'";
  EXPECT_EQ(plain.ComputeSize(&dc, {23, 22}, FALSE).cy, 22 + open.cx + 9);
  ::DeleteDC(dc.Detach());
}

TEST_F(ToolbarButton, NonCustomizableCommands) {
  for (UINT command : {57616u, 57631u, 61440u, 61935u, 57872u, 57887u, 65280u}) {
    EXPECT_TRUE(CMVSToolbarButton::IsNonCustomizableCommand(command)) << command;
  }
  for (UINT command : {57615u, 57632u, 61439u, 61936u, 65279u}) {
    EXPECT_FALSE(CMVSToolbarButton::IsNonCustomizableCommand(command)) << command;
  }
  EXPECT_TRUE(CMVSToolbarButton::IsNonCustomizableCommand(0x7FFFFFFF));
  EXPECT_FALSE(CMVSToolbarButton::IsNonCustomizableCommand(0xFFFFFFFF)) << "-1 as a signed value";
}

TEST_F(ToolbarButton, RecordLayoutAndRoundTrip) {
  CMVSToolbarButton button(0x1234, 3, u"Ab");
  button.showText = TRUE;
  button.style = TBBS_CHECKED;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    button.Serialize(ar);
  }
  const std::vector<BYTE> want = {
      0x34, 0x12, 0, 0,        // command
      0, 0, 1, 0,              // style
      3, 0, 0, 0,              // image
      0xFF, 0xFE, 0xFF, 2,     // UTF-16 string of 2 units
      'A', 0, 'b', 0,          //
      0, 0, 0, 0,              // userImage
      0, 0, 0, 0,              // fromCommandList
      1, 0, 0, 0,              // showText
      1, 0, 0, 0,              // showImage
  };
  ASSERT_EQ(file.GetLength(), want.size());
  EXPECT_EQ(std::vector<BYTE>(file.GetData(), file.GetData() + want.size()), want);

  file.SeekToBegin();
  CMVSToolbarButton loaded;
  {
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  EXPECT_EQ(loaded.command, 0x1234u);
  EXPECT_EQ(loaded.style, TBBS_CHECKED);
  EXPECT_EQ(loaded.imageIndex, 3);
  EXPECT_EQ(loaded.text, CString(u"Ab"));
  EXPECT_TRUE(loaded.showText);
  EXPECT_TRUE(loaded.showImage);

  CMemFile truncated;
  truncated.Write(want.data(), 10);
  truncated.SeekToBegin();
  CArchive ar(&truncated, CArchive::load);
  CMVSToolbarButton broken;
  EXPECT_THROW(broken.Serialize(ar), CArchiveException);
}

TEST_F(ToolbarButton, AssignFromCopiesWhatTheBarNeeds) {
  CMVSToolbarButton source(900, 2, u"Go");
  source.style = TBBS_DISABLED;
  source.showText = TRUE;
  source.fromCommandList = TRUE;
  CMVSToolbarButton copy;
  copy.fromCommandList = TRUE;
  copy.AssignFrom(source);
  EXPECT_EQ(copy.command, 900u);
  EXPECT_EQ(copy.imageIndex, 2);
  EXPECT_EQ(copy.text, CString(u"Go"));
  EXPECT_EQ(copy.style, TBBS_DISABLED);
  EXPECT_TRUE(copy.showText);
  EXPECT_FALSE(copy.fromCommandList);
}

}  // namespace
