// The shape properties sheet on its own, driven by scripted keys: the
// values each page shows for a fixture shape, which groups a mode leaves
// out, the list mappings, and the records Apply sends between the begin-
// and end-change commands.
#include "dialogs/object_prop_sheet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dialogs/behaviour_page.h"
#include "dialogs/dblclick_page.h"
#include "dialogs/fill_page.h"
#include "dialogs/info_page.h"
#include "dialogs/line_page.h"
#include "dialogs/object_prop_records.h"
#include "dialogs/style_combo_boxes.h"
#include "dialogs/tests/dialog_test_support.h"
#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "model/pictures/texture_images.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

struct ShownControl {
  std::u16string text;
  int item = -1;
  int count = 0;
  bool enabled = true;
};

// What was sent to the view: commands and the records' copies.
struct SentToView {
  std::vector<UINT> commands;
  std::vector<LinePageRecord> lines;
  std::vector<MV_COLOR_WA> lineColors;
  std::vector<FillShadowPageRecord> fills;
  std::vector<MV_COLOR_WA> fillColors;  // the colours the fill records carried, in field order
  std::vector<InformationPageRecord> infos;
  std::vector<std::u16string> infoNames;
};

// Records the active page's controls when the sheet closes and what its
// Apply sends a stand-in view.
class ShapeSheetProbe : public CMVObjectPropDlgSheet {
 public:
  ShapeSheetProbe(UINT startPage, std::uint32_t flags)
      : CMVObjectPropDlgSheet(u"Shape Properties", nullptr, startPage, flags) {
    m_sink.CreateEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    m_sink.sent = &sent;
    SetApplyTarget(m_sink.GetSafeHwnd());
  }
  ~ShapeSheetProbe() override { m_sink.DestroyWindow(); }

  void OnOK() override {
    Record();
    CMVObjectPropDlgSheet::OnOK();
  }
  void OnCancel() override {
    Record();
    CMVObjectPropDlgSheet::OnCancel();
  }

  std::map<int, ShownControl> shown;
  int helpId = -1;
  SentToView sent;

 private:
  class Sink : public CWnd {
   public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
      if (message == WM_COMMAND) {
        sent->commands.push_back(static_cast<UINT>(wParam));
      } else if (message == RegisterWindowMessageW(u"Command With Data") && wParam == kLinePageRecordCode) {
        const auto& record = *reinterpret_cast<const LinePageRecord*>(lParam);
        sent->commands.push_back(kLinePageRecordCode);
        sent->lines.push_back(record);
        if (record.color != nullptr) sent->lineColors.push_back(*record.color);
      } else if (message == RegisterWindowMessageW(u"Command With Data") && wParam == kInformationPageRecordCode) {
        const auto& record = *reinterpret_cast<const InformationPageRecord*>(lParam);
        sent->commands.push_back(kInformationPageRecordCode);
        sent->infos.push_back(record);
        sent->infoNames.push_back(record.name != nullptr ? record.name : u"(none)");
      } else if (message == RegisterWindowMessageW(u"Command With Data") && wParam == kFillPageRecordCode) {
        const auto& record = *reinterpret_cast<const FillShadowPageRecord*>(lParam);
        sent->commands.push_back(kFillPageRecordCode);
        sent->fills.push_back(record);
        for (const MV_COLOR_WA* color :
             {record.fillPatColor, record.fillColor, record.shadowPatColor, record.shadowColor})
          if (color != nullptr) sent->fillColors.push_back(*color);
      } else {
        return CWnd::OnWndMsg(message, wParam, lParam, result);
      }
      *result = 0;
      return TRUE;
    }
    SentToView* sent = nullptr;
  };

  void Record() {
    helpId = GetHelpId();
    HWND page = GetActivePage()->GetSafeHwnd();
    for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char16_t text[128] = {};
      ::GetWindowTextW(child, text, 128);
      ShownControl& control = shown[::GetDlgCtrlID(child)];
      control.text = text;
      control.item = static_cast<int>(::SendMessageW(child, CB_GETCURSEL, 0, 0));
      control.count = static_cast<int>(::SendMessageW(child, CB_GETCOUNT, 0, 0));
      control.enabled = ::IsWindowEnabled(child) != FALSE;
    }
  }

  Sink m_sink;
};

class ShapeSheet : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_document.SetMeasurementUnit(8);  // millimetres
    CMVPage& page = m_document.AddPage(u"Page-1");
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(m_document.NewObjectId()), 0, 0);
    shape->AddRectangleGeometry(0, 0, 400, 200);
    m_shape = &static_cast<CMVShape&>(m_document.AddObject(std::move(shape), page, -1, nullptr));
    m_shape->SetLinePattern(nullptr, 3);
    m_shape->SetLineWeight(nullptr, 16);
    m_shape->SetLineColor(nullptr, MV_COLOR(4));
    m_shape->SetLineAlpha(nullptr, 40);
    m_shape->SetLineBegin(nullptr, 5);
    m_shape->SetLineEnd(nullptr, 2);
    m_shape->SetLineEndsSize(nullptr, 3);
    m_shape->SetCornersRounding(nullptr, 25);
  }

  CMVDocument m_document;
  CMVShape* m_shape = nullptr;
};

TEST(StyleLists, ItemsMapToValuesAndBack) {
  struct WeightCase {
    int item, weight;
  };
  for (const WeightCase& c :
       {WeightCase{0, 0}, WeightCase{1, 1}, WeightCase{2, 4}, WeightCase{4, 12}, WeightCase{8, 28}}) {
    EXPECT_EQ(CLineWidthComboBox::WeightOfItem(c.item), c.weight);
    EXPECT_EQ(CLineWidthComboBox::ItemOfWeight(c.weight), c.item);
  }
  for (int odd : {2, 5, 30, 13})
    EXPECT_EQ(CLineWidthComboBox::ItemOfWeight(odd), CLineWidthComboBox::kCustomItem) << odd;
  EXPECT_EQ(CLineWidthComboBox::WeightOfItem(CLineWidthComboBox::kCustomItem), -1);
  // Patterns 39 to 49 are not offered.
  EXPECT_EQ(CFillPatComboBox::PatternOfItem(38), 38);
  EXPECT_EQ(CFillPatComboBox::PatternOfItem(39), 50);
  EXPECT_EQ(CFillPatComboBox::PatternOfItem(40), 51);
  EXPECT_EQ(CFillPatComboBox::ItemOfPattern(51), 40);
  EXPECT_EQ(CFillPatComboBox::ItemOfPattern(12), 12);
}

TEST_F(ShapeSheet, LinePageShowsTheShapesValuesAndOkWithoutChangeSendsOnlyTheBracket) {
  ShapeSheetProbe sheet(0, 0);
  sheet.FillPages(&m_document, m_shape);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kLineColorId].item, 4);
  EXPECT_EQ(sheet.shown[kLinePatternId].item, 3);
  EXPECT_EQ(sheet.shown[kLineWeightId].item, 5);  // weight 16
  EXPECT_EQ(sheet.shown[kLineBeginId].item, 5);
  EXPECT_EQ(sheet.shown[kLineEndId].item, 2);
  EXPECT_EQ(sheet.shown[kLineEndsSizeId].item, 3);
  EXPECT_EQ(sheet.shown[kLineEndsSizeId].count, 5);
  EXPECT_EQ(sheet.shown[kLineRoundingId].text, u"2.5 mm");
  EXPECT_TRUE(sheet.shown[kLineRoundingId].enabled);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kLinePageTemplateId));
  EXPECT_EQ(sheet.LinePage()->GetValues().lineColor.GetTransparency(), 40);

  sheet.ApplyAll();
  EXPECT_EQ(sheet.sent.commands, (std::vector<UINT>{kCmdBeginSheetApply, kCmdEndSheetApply}));
}

TEST_F(ShapeSheet, LinePageWithoutTheEndsGroupLeavesItsListsEmptyAndDisabled) {
  ShapeSheetProbe sheet(0, 0x77735);  // line page: line group and rounding only
  sheet.FillPages(&m_document, m_shape);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  for (int id : {kLineBeginId, kLineEndId, kLineEndsSizeId}) {
    EXPECT_FALSE(sheet.shown[id].enabled) << id;
    EXPECT_EQ(sheet.shown[id].count, 0) << id;
  }
  EXPECT_TRUE(sheet.shown[kLineColorId].enabled);
}

TEST_F(ShapeSheet, ChangedLineValuesTravelInOneRecordAndOthersKeepTheirMarkers) {
  ShapeSheetProbe sheet(0, 0);
  sheet.FillPages(&m_document, m_shape);
  mv::input::Key(VK_DOWN);  // colour 4 to 5
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_UP);    // weight 16 to 12
  mv::input::Key(VK_UP);    // and on to 8
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.LinePage()->ChangedMask(), CMVLinePage::kColor | CMVLinePage::kWeight);
  sheet.ApplyAll();
  ASSERT_EQ(sheet.sent.lines.size(), 1u);
  EXPECT_EQ(sheet.sent.commands,
            (std::vector<UINT>{kCmdBeginSheetApply, kLinePageRecordCode, kCmdEndSheetApply}));
  const LinePageRecord& record = sheet.sent.lines[0];
  EXPECT_EQ(record.weight, 8);
  ASSERT_EQ(sheet.sent.lineColors.size(), 1u);
  EXPECT_EQ(sheet.sent.lineColors[0].GetCode(), 5u);
  EXPECT_EQ(sheet.sent.lineColors[0].GetTransparency(), 40) << "the alpha travels with the colour";
  EXPECT_EQ(record.pattern, -1);
  EXPECT_EQ(record.begin, -1);
  EXPECT_EQ(record.end, -1);
  EXPECT_EQ(record.size, -1);
  EXPECT_EQ(record.rounding, -1.0);
}

TEST_F(ShapeSheet, NothingSelectedShowsTheDocumentDefaults) {
  m_document.LookDefaults().line.SetWidth(24);
  m_document.LookDefaults().line.SetColor(MV_COLOR(7));
  m_document.LookDefaults().lineEnd = 4;
  ShapeSheetProbe sheet(0, 0);
  sheet.FillPages(&m_document, nullptr);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.shown[kLineWeightId].item, 7);
  EXPECT_EQ(sheet.shown[kLineColorId].item, 7);
  EXPECT_EQ(sheet.shown[kLineEndId].item, 4);
  EXPECT_FALSE(sheet.shown[kLineRoundingId].enabled) << "no rounding without a shape";
}

TEST_F(ShapeSheet, FillPageShowsPatternsPastTheGapAndSendsOnlyTheShadowColour) {
  m_shape->SetFillPattern(nullptr, 51);
  m_shape->SetFillColor(nullptr, MV_COLOR(6));
  m_shape->SetShadowPattern(nullptr, 2);
  m_shape->SetShadowColor(nullptr, MV_COLOR(8));
  m_shape->SetShadowAlpha(nullptr, 90);
  ShapeSheetProbe sheet(CMVObjectPropDlgSheet::kFillPageIndex, 0);
  sheet.FillPages(&m_document, m_shape);
  for (int i = 0; i < 3; ++i) mv::input::Key(VK_TAB);  // fill colour, pattern colour, pattern: the shadow colour
  mv::input::Key(VK_DOWN);                             // 8 to 9
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kFillPatternId].item, 40) << "pattern 51";
  EXPECT_EQ(sheet.shown[kFillPatternId].count, CFillPatComboBox::kFillItemCount);
  EXPECT_EQ(sheet.shown[kShadowPatternId].count, CFillPatComboBox::kShadowItemCount);
  EXPECT_EQ(sheet.shown[kFillColorId].item, 6);
  EXPECT_EQ(sheet.shown[kShadowPatternId].item, 2);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kFillPageTemplateId));
  EXPECT_EQ(sheet.FillPage()->ChangedMask(), CMVFillPage::kShadowColor);

  sheet.ApplyAll();
  ASSERT_EQ(sheet.sent.fills.size(), 1u);
  const FillShadowPageRecord& record = sheet.sent.fills[0];
  EXPECT_EQ(record.fillPattern, -1);
  EXPECT_EQ(record.shadowPattern, -1);
  EXPECT_EQ(record.fillColor, nullptr);
  EXPECT_EQ(record.fillPatColor, nullptr);
  EXPECT_EQ(record.shadowPatColor, nullptr);
  ASSERT_EQ(sheet.sent.fillColors.size(), 1u);
  EXPECT_EQ(sheet.sent.fillColors[0].GetCode(), 9u);
  EXPECT_EQ(sheet.sent.fillColors[0].GetTransparency(), 90);
  EXPECT_TRUE(sheet.sent.lines.empty()) << "the line page was never shown";
}

TEST_F(ShapeSheet, FillColourTextureEntryRegistersTheChosenTextureAndSendsItsCode) {
  mv::InstallTextureImageReader();
  const std::filesystem::path textures = mvtest::MakeTexturesFolder();
  std::filesystem::remove_all(textures / "Stone");  // Wood's Oak is the first picture
  std::filesystem::remove(textures / "Wood" / ".png");
  ShapeSheetProbe sheet(CMVObjectPropDlgSheet::kFillPageIndex, 0);
  sheet.FillPages(&m_document, m_shape);
  mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kOk);
  mvtest::TextureGalleryScript::thenOk = true;
  mv::input::Key(VK_END);  // the fill colour list's last entry: the texture gallery
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.shown[kFillColorId].count, CCommonColorComboBox::kEntryCount + 1);
  EXPECT_EQ(sheet.shown[kFillPatColorId].count, CCommonColorComboBox::kEntryCount) << "only the fill colour";
  EXPECT_EQ(sheet.shown[kFillColorId].item, CCommonColorComboBox::kTextureEntry);
  sheet.ApplyAll();
  ASSERT_EQ(sheet.sent.fillColors.size(), 1u);
  const std::uint32_t code = sheet.sent.fillColors[0].GetCode();
  EXPECT_EQ(code & kColorKindMask, kColorTexture);
  const CMVTextureEntry* texture =
      m_document.GetIndexDecoder().FindTexture(static_cast<std::int32_t>(code & CMVTextureEntry::kIdMask));
  ASSERT_NE(texture, nullptr) << "registered in the document before the record went out";
  EXPECT_EQ(texture->GetWidth(), 16);
  std::filesystem::remove_all(textures);
}

TEST_F(ShapeSheet, FillPageWithTheShadowGroupOnlyLeavesTheFillListsEmpty) {
  ShapeSheetProbe sheet(CMVObjectPropDlgSheet::kFillPageIndex, 0x77727);
  sheet.FillPages(&m_document, m_shape);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  for (int id : {kFillColorId, kFillPatColorId, kFillPatternId}) {
    EXPECT_FALSE(sheet.shown[id].enabled) << id;
    EXPECT_EQ(sheet.shown[id].count, 0) << id;
  }
  EXPECT_TRUE(sheet.shown[kShadowPatternId].enabled);
}

constexpr UINT kInfoPageIndex = CMVObjectPropDlgSheet::kInfoPageIndex;

TEST_F(ShapeSheet, InformationPageShowsTheShapeAndReadsAnAngleInDegrees) {
  m_shape->SetName(nullptr, u"Pump");
  m_shape->SetDescription(nullptr, u"Feeds the tank");
  ShapeSheetProbe sheet(kInfoPageIndex, 0);
  sheet.FillPages(&m_document, m_shape);
  for (int i = 0; i < 4; ++i) mv::input::Key(VK_TAB);  // name, layer, width, height: the angle
  mv::input::Key(VK_END);
  for (int i = 0; i < 10; ++i) mv::input::Key(VK_BACK);
  mv::input::Text(u"90");
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kInfoPageTemplateId));
  const std::string id = std::to_string(m_shape->GetObjectIdValue());
  EXPECT_EQ(sheet.shown[kInfoIdId].text, std::u16string(id.begin(), id.end()));
  EXPECT_EQ(sheet.shown[kInfoNameId].text, u"Pump");
  EXPECT_EQ(sheet.shown[kInfoDescriptionId].text, u"Feeds the tank");
  EXPECT_EQ(sheet.shown[kInfoTypeId].text, u"Shape");
  EXPECT_EQ(sheet.shown[kInfoWidthId].text, u"40.0 mm");
  EXPECT_EQ(sheet.shown[kInfoHeightId].text, u"20.0 mm");
  EXPECT_NEAR(sheet.InfoPage()->GetValues().angle, 3.1415926535 / 2, 1e-9);
  EXPECT_EQ(sheet.InfoPage()->ChangedMask(), CMVInfoPage::kAngle);

  sheet.ApplyAll();
  ASSERT_EQ(sheet.sent.infos.size(), 1u);
  EXPECT_EQ(sheet.sent.infos[0].mask, CMVInfoPage::kAngle);
  EXPECT_EQ(sheet.sent.infoNames[0], u"(none)") << "an unchanged name travels as no text";
}

TEST_F(ShapeSheet, InformationPageRefusesAWidthOfNothingAndIgnoresWords) {
  struct Case {
    const char16_t* typed;
    bool refused;
    std::uint32_t mask;
  };
  for (const Case& c : {Case{u"0", true, CMVInfoPage::kWidth}, Case{u"-3 mm", true, CMVInfoPage::kWidth},
                        Case{u"wide", false, 0}, Case{u"5 cm", false, CMVInfoPage::kWidth}}) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    m_boxes.clear();
    ShapeSheetProbe sheet(kInfoPageIndex, 0);
    sheet.FillPages(&m_document, m_shape);
    mv::input::Key(VK_TAB);
    mv::input::Key(VK_TAB);  // the width
    mv::input::Key(VK_END);
    for (int i = 0; i < 10; ++i) mv::input::Key(VK_BACK);
    mv::input::Text(c.typed);
    mv::input::Key(VK_RETURN);
    if (c.refused) mv::input::Key(VK_ESCAPE);  // the sheet stayed
    sheet.DoModal();
    EXPECT_EQ(m_boxes.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(m_boxes[0].text, u"The number is not valid!");
    }
    EXPECT_EQ(sheet.InfoPage()->ChangedMask(), c.mask);
    if (!c.refused && c.mask != 0) {
      EXPECT_DOUBLE_EQ(sheet.InfoPage()->GetValues().width, 500);
    }
    if (c.mask == 0) {
      EXPECT_DOUBLE_EQ(sheet.InfoPage()->GetValues().width, 400) << "a word leaves the width";
    }
  }
}

TEST_F(ShapeSheet, BehaviourPageShowsTheLocksAndBuildsTheResizeByte) {
  ASSERT_TRUE(m_shape->SetLockWidth(nullptr, true));
  ShapeSheetProbe sheet(CMVObjectPropDlgSheet::kBehaviourPageIndex, 0);
  sheet.FillPages(&m_document, m_shape);
  const auto alt = [](UINT key) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key(key);
    mv::input::KeyUp(VK_MENU);
  };
  alt('W');  // width protection off and on again: unchanged, but touched
  alt('W');
  alt('R');  // reposition only
  alt('U');  // use the group's setting
  alt('I');  // and keep the initial scale
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kBehaviourPageTemplateId));
  EXPECT_EQ(sheet.shown[kBehaviourLockWidthId].text, u"&Width");
  EXPECT_FALSE(sheet.shown[kBehaviourGroupTextId].enabled) << "a plain shape has no group behaviour";
  EXPECT_FALSE(sheet.shown[kBehaviourGroupOnlyId].enabled);
  EXPECT_TRUE(sheet.shown[kBehaviourLockYId].enabled);
  const BehaviourPageRecord record = sheet.BehaviourPage()->GetRecord();
  EXPECT_EQ(record.lockWidth, 1);
  EXPECT_EQ(record.resize, 6);
  EXPECT_EQ(record.printable, 1);
  EXPECT_EQ(record.mask, CMVBihaviorPage::kLockWidth | CMVBihaviorPage::kResize);
}

TEST_F(ShapeSheet, DoubleClickPageWithoutActionsOffersNoActionAndSendsTheModeOnce) {
  m_shape->SetDoubleClick(nullptr, 1);
  ShapeSheetProbe sheet(CMVObjectPropDlgSheet::kDblClickPageIndex, 0);
  sheet.FillPages(&m_document, m_shape);
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('V');  // OLE verb
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.helpId, static_cast<int>(kDblClickPageTemplateId));
  EXPECT_FALSE(sheet.shown[kDblClickActionId].enabled);
  EXPECT_FALSE(sheet.shown[kDblClickActionListId].enabled);
  EXPECT_TRUE(sheet.shown[kDblClickOleId].enabled);
  sheet.ApplyAll();
  const auto oleVerb = static_cast<UINT>(MAKEWPARAM(kCmdDblClickMode, kDblClickOleId));
  EXPECT_EQ(sheet.sent.commands, (std::vector<UINT>{kCmdBeginSheetApply, oleVerb, kCmdEndSheetApply}));
  sheet.sent.commands.clear();
  sheet.ApplyAll();
  EXPECT_EQ(sheet.sent.commands, (std::vector<UINT>{kCmdBeginSheetApply, kCmdEndSheetApply})) << "applied once";
}

// The sheet on the X display of display_shot.sh, modal as the view shows
// it, with a screenshot of each page.
TEST_F(ShapeSheet, OnDisplay) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("MV_SHOT_DIR");
  if (display == nullptr || folder == nullptr) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
  mv::ResetWindowSystem();
  ASSERT_TRUE(mv::StartX11Display(display));
  InitCommonControls();
  constexpr UINT kRunScript = WM_APP + 12;
  // The real display takes no scripted keys: the sheet posts itself its script.
  class SelfShooting : public CMVObjectPropDlgSheet {
   public:
    using CMVObjectPropDlgSheet::CMVObjectPropDlgSheet;
    BOOL OnInitDialog() override {
      const BOOL result = CMVObjectPropDlgSheet::OnInitDialog();
      PostMessage(kRunScript, 0, 0);
      return result;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
      if (message != kRunScript) return CMVObjectPropDlgSheet::OnWndMsg(message, wParam, lParam, result);
      for (int page = 0; page < GetPageCount(); ++page) {
        SetActivePage(page);
        for (int i = 0; i < 20; ++i) {
          MSG msg;
          while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
          }
          ::usleep(25000);
        }
        const std::string shot = folder + "/shape_sheet_" + std::to_string(page) + ".png";
        if (std::system(("import -window root '" + shot + "'").c_str()) == 0) ++shots;
      }
      PressButton(PSBTN_CANCEL);
      *result = 0;
      return TRUE;
    }
    std::string folder;
    int shots = 0;
  };
  SelfShooting sheet(u"Shape Properties", nullptr, 0, 0);
  sheet.folder = folder;
  sheet.FillPages(&m_document, m_shape);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.shots, sheet.GetPageCount());
}

}  // namespace
