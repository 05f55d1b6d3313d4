// The grid and ruler dialog: reading typed lengths, the spacing presets,
// the values shown, wrong entries refused, and Apply writing the touched
// groups (the ruler origin with the drawing moved, as one undo step).
#include "dialogs/grid_ruler_dialog.h"

#include <gtest/gtest.h>

#include <map>

#include "dialogs/tests/dialog_test_support.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"

namespace {

constexpr int kMillimetres = 8, kCentimetres = 7, kInches = 4, kFeetFractional = 3, kMetres = 6;

TEST(LengthEntry, ReadsNumberAndUnitAndChecksTheRange) {
  using mv::LengthEntry;
  struct Case {
    const char16_t* text;
    LengthEntry kind;
    int unit;
    int result;
    double length;
  };
  const Case cases[] = {
      {u"2 in", LengthEntry::kRulerX, kMillimetres, mv::kLengthValid, 508},
      {u"  25.4MM ", LengthEntry::kRulerY, kInches, mv::kLengthValid, 254},
      {u"-1", LengthEntry::kRulerX, kMillimetres, mv::kLengthValid, -10},
      {u"-1", LengthEntry::kGridY, kMillimetres, mv::kGridOriginOutOfRange, -10},
      {u"3201 mm", LengthEntry::kSpacingX, kCentimetres, mv::kSpacingOutOfRange, 32010},
      {u"0", LengthEntry::kSpacingY, kMillimetres, mv::kSpacingOutOfRange, 0},
      {u"320 mm", LengthEntry::kSpacingY, kMillimetres, mv::kLengthValid, 3200},
      {u"12 pt", LengthEntry::kRulerX, kCentimetres, mv::kLengthValid, 1200},  // not a length unit
      {u"1-2", LengthEntry::kGridX, kMillimetres, mv::kLengthValid, 10},
      {u"2 ft", LengthEntry::kRulerX, kMillimetres, mv::kRulerOriginOutOfRange, 6096},
      {u"abc", LengthEntry::kGridX, kMillimetres, mv::kLengthNotANumber, 0},
      {u"", LengthEntry::kGridX, kMillimetres, mv::kLengthNotANumber, 0},
      {u"12345678901234567890", LengthEntry::kGridX, kMillimetres, mv::kLengthNotANumber, 0},
      {u"1 miles", LengthEntry::kGridX, kMillimetres, mv::kLengthNotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    double length = 0;
    EXPECT_EQ(mv::ParseLengthEntry(c.text, length, c.kind, c.unit), c.result);
    EXPECT_NEAR(length, c.length, 1e-9);
  }
}

TEST(GridSpacingPresets, ListsOfTheInchAndFootUnits) {
  EXPECT_DOUBLE_EQ(mv::GridSpacingPresets::FirstPreset(kInches), 25.4);      // 0.1 in
  EXPECT_DOUBLE_EQ(mv::GridSpacingPresets::FirstPreset(0), 254);             // yards start with 1 in
  EXPECT_DOUBLE_EQ(mv::GridSpacingPresets::FirstPreset(kMetres), 10000);     // no list: one whole unit
  EXPECT_TRUE(mv::GridSpacingPresets::IsPreset(381, kFeetFractional));       // 1.5 in
  EXPECT_TRUE(mv::GridSpacingPresets::IsPreset(31.75, 5));                   // 1/8 in
  EXPECT_FALSE(mv::GridSpacingPresets::IsPreset(30, kInches));
  EXPECT_TRUE(mv::GridSpacingPresets::IsPreset(30, kMillimetres));           // units above 5 take anything
  EXPECT_FALSE(mv::GridSpacingPresets::IsPreset(254, -1));
}

class GridAndRuler : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    m_document.SetMeasurementUnit(kMillimetres);
    CMVPage& page = m_document.AddPage(u"Page-1");
    auto box = std::make_unique<CMVDrawPaint>(&page, m_document.NewObjectId(), MVDPoint{500, 300}, 200, 100);
    box->Init();
    m_box = &static_cast<CMVDrawPaint&>(m_document.AddObject(std::move(box), page, -1, nullptr));
  }

  CMVDocument m_document;
  CMVDrawPaint* m_box = nullptr;
};

// Records the texts and enabling of the length edits when the dialog opens
// and when it is cancelled, and which control had the focus then.
class RulerProbe : public CMVRulerDlg {
 public:
  using CMVRulerDlg::CMVRulerDlg;
  struct Field {
    CString text;
    bool enabled;
  };
  BOOL OnInitDialog() override {
    const BOOL result = CMVRulerDlg::OnInitDialog();
    opened = Read();
    return result;
  }
  void OnCancel() override {
    atCancel = Read();
    focusAtCancel = ::GetDlgCtrlID(::GetFocus());
    CMVRulerDlg::OnCancel();
  }
  std::map<int, Field> opened, atCancel;
  int focusAtCancel = 0;

 private:
  std::map<int, Field> Read() const {
    std::map<int, Field> fields;
    for (int id : {kRulerOriginXId, kRulerOriginYId, kGridOriginXId, kGridOriginYId, kFixedSpacingXId,
                   kFixedSpacingYId}) {
      CString text;
      EditOf(id)->GetText(text);
      fields[id] = {text, EditOf(id)->IsEnabled()};
    }
    return fields;
  }
};

TEST_F(GridAndRuler, ShowsTheStoredValuesInTheDocumentUnit) {
  m_document.SetRulerOrigin(MVDPoint{100, -50}, nullptr);
  CMVDocument::GridSettings grid;
  grid.kindX = 3;
  grid.fixedSpacing = MVDPoint{50, 70};
  grid.origin = MVDPoint{25, 0};
  m_document.SetGridSettings(grid);
  RulerProbe dialog(&m_document);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.opened[kRulerOriginXId].text, CString(u"10 mm"));
  EXPECT_EQ(dialog.opened[kRulerOriginYId].text, CString(u"-5 mm"));
  EXPECT_EQ(dialog.opened[kGridOriginXId].text, CString(u"2.5 mm"));
  EXPECT_EQ(dialog.opened[kFixedSpacingXId].text, CString(u"5 mm"));
  EXPECT_TRUE(dialog.opened[kFixedSpacingXId].enabled);
  EXPECT_FALSE(dialog.opened[kFixedSpacingYId].enabled);  // normal spacing
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(GridAndRuler, AWrongEntryIsRefusedTheStoredValuePutBackAndNothingWritten) {
  RulerProbe dialog(&m_document);
  mv::input::Text(u"abc");  // the ruler origin x has the focus, its text selected
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"The value is not valid.");
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(dialog.atCancel[kRulerOriginXId].text, CString(u"0 mm"));
  EXPECT_EQ(dialog.focusAtCancel, kRulerOriginXId);
  EXPECT_EQ(m_document.GetRulerOrigin().x, 0);
  EXPECT_FALSE(m_document.GetUndoManager().CanUndo());
}

TEST_F(GridAndRuler, OutOfRangeMessagesNameTheLimitInTheDocumentUnit) {
  EXPECT_EQ(mv::LengthEntryMessage(mv::kSpacingOutOfRange, kMillimetres),
            u"The value of GridSpacing is not valid.\nPlease enter the number between 0 and 320 mm.");
  EXPECT_EQ(mv::LengthEntryMessage(mv::kRulerOriginOutOfRange, kInches),
            u"The value of RulerOrigin is not valid.\nPlease enter the number between -12.598 and 12.598 in.");
  // Typed into the grid origin, a negative length is refused with its own text.
  RulerProbe dialog(&m_document);
  for (int i = 0; i < 4; ++i) mv::input::Key(VK_TAB);  // past the ruler and kinds; the spacings are disabled
  mv::input::Text(u"-1");
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text,
            u"The value of GridOrigin is not valid.\nPlease enter the number between 0 and 320 mm.");
  EXPECT_EQ(dialog.focusAtCancel, kGridOriginXId);
}

TEST_F(GridAndRuler, MovingTheRulerOriginMovesTheDrawingAndOneUndoTakesBothBack) {
  RulerProbe dialog(&m_document);
  mv::input::Text(u"1 cm");
  mv::input::Key(VK_RETURN);  // rewrites the entry, then Apply (the default button)
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.atCancel[kRulerOriginXId].text, CString(u"10 mm"));
  EXPECT_EQ(m_document.GetRulerOrigin().x, 100);
  EXPECT_DOUBLE_EQ(m_box->GetPinX(), 400);
  EXPECT_DOUBLE_EQ(m_box->GetPinY(), 300);
  EXPECT_TRUE(m_document.IsModified());
  EXPECT_TRUE(m_boxes.empty());

  ASSERT_TRUE(m_document.Undo());
  EXPECT_EQ(m_document.GetRulerOrigin().x, 0);
  EXPECT_DOUBLE_EQ(m_box->GetPinX(), 500);
  EXPECT_FALSE(m_document.GetUndoManager().CanUndo());
}

TEST_F(GridAndRuler, ChoosingFixedSpacingOffersAPresetAndApplyWritesOnlyTheSpacing) {
  m_document.SetMeasurementUnit(kInches);
  CMVDocument::GridSettings grid;
  grid.fixedSpacing = MVDPoint{30, 30};  // not an inch preset
  m_document.SetGridSettings(grid);
  m_document.SetRulerOrigin(MVDPoint{254, 0}, nullptr);
  int applied = 0;
  RulerProbe dialog(&m_document);
  dialog.SetAppliedCallback([&applied] { ++applied; });
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);  // the horizontal kind
  mv::input::Key(VK_END);  // fixed
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.atCancel[kFixedSpacingXId].text, CString(u"0.1 in"));
  EXPECT_TRUE(dialog.atCancel[kFixedSpacingXId].enabled);
  EXPECT_EQ(m_document.GetGridSettings().kindX, 3);
  EXPECT_DOUBLE_EQ(m_document.GetGridSettings().fixedSpacing.x, 25.4);
  EXPECT_EQ(m_document.GetGridSettings().kindY, 0);
  EXPECT_EQ(m_document.GetRulerOrigin().x, 254);  // untouched group
  EXPECT_DOUBLE_EQ(m_box->GetPinX(), 500);
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(m_document.GetUndoManager().CanUndo());  // grid settings carry no undo
}

TEST_F(GridAndRuler, WithoutADocumentTheFieldsStayEmptyAndNothingHappens) {
  RulerProbe dialog(nullptr);
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.opened[kRulerOriginXId].text, CString(u""));
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
