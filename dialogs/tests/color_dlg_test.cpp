// The program's colour dialog: the colour field, the RGB and CMYK rows,
// scheme changes, the none bit, and what the dialog hands back.
#include "dialogs/mv_color_dlg.h"

#include "dialogs/common_color_combo_box.h"
#include "dialogs/mv_dialog.h"

#include <gtest/gtest.h>

#include "core/mv_color.h"
#include "dialogs/tests/dialog_test_support.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"

namespace {

using ColorDialog = mvtest::DialogTest;

int Pos(CMVColorDlg& d, UINT id) { return static_cast<int>(d.SendDlgItemMessage(id, TBM_GETPOS)); }
bool Visible(CMVColorDlg& d, UINT id) {
  return (::GetWindowLongPtr(d.GetDlgItem(id)->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}
// Chooses a colour scheme as the user does: 0 RGB, 1 CMYK.
void ChooseScheme(CMVColorDlg& d, int scheme) {
  d.SendDlgItemMessage(1274, CB_SETCURSEL, scheme);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(1274, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.GetDlgItem(1274)->GetSafeHwnd()));
}
int Scheme(CMVColorDlg& d) { return static_cast<int>(d.SendDlgItemMessage(1274, CB_GETCURSEL)); }

TEST(ColorField, HuesAcrossGreysAtTheRightEdge) {
  // In a field 100 pixels high the grey column is white down to 20 and
  // black below 90.
  const int w = 200, h = 100;
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 199, 20), kColorRgb | 0xFFFFFF);
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 199, 91), kColorRgb);
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 199, 55), kColorRgb | 0x7F7F7F);
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 0, 50), kColorRgb | 0x0000FF) << "pure red at the middle row";
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 0, 0), kColorRgb | 0xFFFFFF) << "white at the top";
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 0, 100), kColorRgb) << "black at the bottom";
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 64, 50), kColorRgb | 0x00FF00) << "green at x32";
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, -1, 50), kColorRgb);
  EXPECT_EQ(CMVColorDlg::FieldColor(w, h, 200, 50), kColorRgb);
}

TEST_F(ColorDialog, CmykColourOpensInTheCmykScheme) {
  MV_COLOR cmyk;
  cmyk.SetCMYK(10, 20, 30, 40);
  CMVColorDlg dialog(cmyk);
  ASSERT_TRUE(dialog.Create(CMVColorDlg::kTemplateId));
  EXPECT_EQ(Scheme(dialog), 1);
  EXPECT_TRUE(Visible(dialog, 1264));
  EXPECT_EQ(Pos(dialog, 1264), 40);
  EXPECT_EQ(dialog.GetDlgItemText(1268), CString(u"40"));
  EXPECT_FALSE(Visible(dialog, 1273)) << "no transparency row in CMYK";
  dialog.DestroyWindow();
}

TEST_F(ColorDialog, RgbRowsSchemeChangesAndTheResult) {
  CMVColorDlg dialog(MV_COLOR_WA(kColorRgb | 0x0000FF, 30));
  ASSERT_TRUE(dialog.Create(CMVColorDlg::kTemplateId));
  EXPECT_EQ(Scheme(dialog), 0);
  EXPECT_FALSE(Visible(dialog, 1264));
  EXPECT_TRUE(Visible(dialog, 1273));
  EXPECT_EQ(Pos(dialog, 1273), 30) << "the transparency of the colour given";

  // Switching red to CMYK and back loses a step: 100 x 2.55 truncates.
  ChooseScheme(dialog, 1);
  EXPECT_EQ(dialog.GetColor().GetCode(), [] {
    MV_COLOR c;
    c.SetCMYK(0, 100, 100, 0);
    return c.GetCode();
  }());
  ChooseScheme(dialog, 0);
  EXPECT_EQ(dialog.GetColor().GetCode(), kColorRgb | 0x0101FF);

  // 300 typed into R: slider and colour take 255, the edit keeps the text.
  dialog.SetDlgItemText(1265, u"300");
  EXPECT_EQ(Pos(dialog, 1261), 255);
  EXPECT_EQ(dialog.GetColor().GetRed(), 255);
  EXPECT_EQ(dialog.GetDlgItemText(1265), CString(u"300"));
  dialog.SetDlgItemText(1266, u"12");
  dialog.SetDlgItemText(1276, u"45");
  const MV_COLOR_WA chosen = dialog.GetColor();
  EXPECT_EQ(chosen.GetCode(), kColorRgb | 0x010CFF);
  EXPECT_EQ(chosen.GetTransparency(), 45);
  EXPECT_EQ(dialog.GetColorRef(), 0x010CFFu);

  // The old swatch gives the opening colour back.
  dialog.TakeOldColor();
  EXPECT_EQ(dialog.GetColor().GetCode(), kColorRgb | 0x0000FF);
  EXPECT_EQ(Pos(dialog, 1261), 255);
  EXPECT_EQ(Pos(dialog, 1262), 0);
  dialog.DestroyWindow();
}

TEST_F(ColorDialog, NoneBitSurvivesEveryChange) {
  CMVColorDlg dialog(MV_COLOR(kColorNone | kColorRgb | 0x203040));
  ASSERT_TRUE(dialog.Create(CMVColorDlg::kTemplateId));
  dialog.SetDlgItemText(1265, u"99");
  EXPECT_TRUE(dialog.GetColor().IsNone());
  ChooseScheme(dialog, 1);
  EXPECT_TRUE(dialog.GetColor().IsNone());
  dialog.TakeFieldColor(CMVColorDlg::FieldColor(100, 100, 0, 50));
  EXPECT_TRUE(dialog.GetColor().IsNone());
  EXPECT_TRUE(dialog.GetColor().IsCMYK()) << "a CMYK colour takes the field's colour as CMYK";
  dialog.DestroyWindow();
}

// Modal, scripted: a click in the colour field and OK.
TEST_F(ColorDialog, ModalRunReturnsThePickedColour) {
  mv::SetScreenSize(480, 360);
  CMVColorDlg dialog(MV_COLOR(kColorRgb | 0x808080));
  // The dialog is centred; its field's top-left is at dialog-unit (5, 5).
  ASSERT_TRUE(dialog.Create(CMVColorDlg::kTemplateId));
  CRect field;
  ::GetWindowRect(dialog.GetDlgItem(1256)->GetSafeHwnd(), &field);
  dialog.DestroyWindow();
  mv::PumpMessages();
  const CPoint at(field.left + 1, field.top + field.Height() / 2);
  mv::input::Click(at.x, at.y);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor().GetCode(), CMVColorDlg::FieldColor(field.Width(), field.Height(), 1, field.Height() / 2));
}

// The colour lists' entry for other colours opens the dialog; its colour
// and transparency come back with the change flags.
TEST_F(ColorDialog, OtherColoursEntryOfTheColourListOpensIt) {
  mv::SetScreenSize(480, 420);
  CMVDialog page(522);
  ASSERT_TRUE(page.Create(522));
  CCommonColorComboBox box;
  ASSERT_TRUE(box.Bind(&page, 1216));
  box.SetColor(MV_COLOR_WA(3, 10));
  CRect field;
  {
    CMVColorDlg probe(MV_COLOR(3), 0, &page);
    ASSERT_TRUE(probe.Create(CMVColorDlg::kTemplateId, &page));
    ::GetWindowRect(probe.GetDlgItem(1256)->GetSafeHwnd(), &field);
    probe.DestroyWindow();
  }
  mv::PumpMessages();
  page.SendDlgItemMessage(1216, CB_SETCURSEL, CCommonColorComboBox::kOtherColorEntry);
  mv::input::Click(field.left + 1, field.top + field.Height() / 2);
  mv::input::Key(VK_RETURN);
  box.OnUserSelection();
  EXPECT_EQ(box.GetColor().GetCode(), CMVColorDlg::FieldColor(field.Width(), field.Height(), 1, field.Height() / 2));
  EXPECT_EQ(box.GetColor().GetTransparency(), 10);
  EXPECT_EQ(box.GetChangeFlags(), CCommonColorComboBox::kCodeChanged);

  // Cancel changes nothing.
  const MV_COLOR_WA before = box.GetColor();
  page.SendDlgItemMessage(1216, CB_SETCURSEL, CCommonColorComboBox::kOtherColorEntry);
  mv::input::Key(VK_ESCAPE);
  box.OnUserSelection();
  EXPECT_EQ(box.GetColor().GetCode(), before.GetCode());
  EXPECT_EQ(box.GetChangeFlags(), 0);
  page.DestroyWindow();
}

}  // namespace
