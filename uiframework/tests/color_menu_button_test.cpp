// Colour menu buttons: the colour of a command shared by its buttons, and
// the stored record with and without the docked-layout fields.
#include "uiframework/mvs_color_menu_button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr UINT kLineColor = 5001, kFillColor = 5002;

class ColorButton : public ::testing::Test {
 protected:
  void SetUp() override { mvtest::ResetAll(); }
  void TearDown() override {
    MVSStateVersion::major = 4;
    MVSStateVersion::minor = 72;
    mvtest::ResetAll();
  }
};

TEST_F(ColorButton, ChosenColourBelongsToTheCommand) {
  mvtest::RegisterTestResources();
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CMVSToolBar one, two;
  ASSERT_TRUE(one.Create(&frame));
  ASSERT_TRUE(two.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  EXPECT_EQ(CMVSColorMenuButton(kLineColor, u"Line").color, CMVSColorMenuButton::kNoColor)
      << "a command never chosen has no colour";
  one.InsertButton(std::make_unique<CMVSColorMenuButton>(kLineColor, u"Line"));
  two.InsertButton(std::make_unique<CMVSColorMenuButton>(kLineColor, u"Line"));
  two.InsertButton(std::make_unique<CMVSColorMenuButton>(kFillColor, u"Fill"));
  auto* first = dynamic_cast<CMVSColorMenuButton*>(one.GetButton(0));
  auto* second = dynamic_cast<CMVSColorMenuButton*>(two.GetButton(0));
  auto* fill = dynamic_cast<CMVSColorMenuButton*>(two.GetButton(1));
  ASSERT_TRUE(first && second && fill);
  EXPECT_EQ(first->colors.size(), 70u);
  EXPECT_TRUE(first->hasMenuArrow);

  first->SelectColor(RGB(255, 0, 0));
  EXPECT_EQ(second->color, RGB(255, 0, 0)) << "the other button of the command follows";
  EXPECT_EQ(fill->color, CMVSColorMenuButton::kNoColor) << "other commands do not";
  EXPECT_EQ(CMVSColorMenuButton(kLineColor, u"Line").color, RGB(255, 0, 0)) << "new buttons start from the table";
  first->SelectColor(RGB(0, 0, 255), FALSE);
  EXPECT_EQ(second->color, RGB(255, 0, 0)) << "without notify only this button changes";
  ASSERT_TRUE(first->ShowPopup(&one)) << "the colour popup opens";
  first->CancelPopup();
  mv::PumpMessages();

  first->ShowOtherEntry(u"More Colors...", TRUE, FALSE);
  EXPECT_FALSE(first->otherEnabled);
  EXPECT_TRUE(first->otherText.IsEmpty()) << "a disabled entry keeps its old text";
  first->ShowOtherEntry(u"More Colors...", FALSE);
  EXPECT_TRUE(first->otherEnabled);
  EXPECT_TRUE(first->standardColorDialog);
  frame.DestroyWindow();
}

TEST_F(ColorButton, RecordWithAndWithoutDockedLayout) {
  CMVSColorMenuButton button(kLineColor, u"Line");
  button.colors = {RGB(1, 2, 3), RGB(4, 5, 6)};
  button.columns = 2;
  button.dockedVerticalColumns = 1;
  button.dockedHorizontalRows = 3;
  button.ShowAutomaticEntry(u"Automatic", RGB(9, 9, 9));
  button.ShowExtraEntry(u"Textures...");
  for (const bool newer : {true, false}) {
    SCOPED_TRACE(newer ? "4.71" : "4.70");
    MVSStateVersion::minor = newer ? 71 : 70;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(&button);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CMVSColorMenuButton)));
    auto* loaded = dynamic_cast<CMVSColorMenuButton*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->colors, button.colors);
    EXPECT_EQ(loaded->columns, 2);
    EXPECT_EQ(loaded->dockedVerticalColumns, newer ? 1 : -1);
    EXPECT_EQ(loaded->dockedHorizontalRows, newer ? 3 : -1);
    EXPECT_TRUE(loaded->automaticEnabled);
    EXPECT_EQ(loaded->automaticColor, RGB(9, 9, 9));
    EXPECT_EQ(loaded->automaticText, CString(u"Automatic"));
    EXPECT_EQ(loaded->extraText, CString(u"Textures..."));
  }
}

TEST_F(ColorButton, DamagedColourCountIsRefused) {
  CMVSColorMenuButton button(kLineColor, u"Line");
  button.colors.clear();
  button.columns = 0x12345678;  // a marker right after the colour count
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&button);
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  const BYTE marker[] = {0x78, 0x56, 0x34, 0x12};
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, bytes.end());
  const std::size_t count = static_cast<std::size_t>(at - bytes.begin()) - 4;
  const BYTE huge[] = {0xFF, 0xFF, 0xFF, 0x7F};
  std::copy(std::begin(huge), std::end(huge), bytes.begin() + static_cast<std::ptrdiff_t>(count));
  CMemFile damaged;
  damaged.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  damaged.SeekToBegin();
  CArchive ar(&damaged, CArchive::load);
  bool refused = false;
  try {
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CMVSColorMenuButton)));
  } catch (const CArchiveException&) {
    refused = true;
  }
  EXPECT_TRUE(refused) << "the count runs into the end of the data";
}

}  // namespace
