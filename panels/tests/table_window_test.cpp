// The shape table window on a box of a drawing: the sections and values it
// shows, editing a cell through the Formula Bar with undo, refusing a text
// that does not compile, the text export, closing with its shape, and how
// it looks (the headless screen, saved and checked).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "core/mv_property.h"
#include "dialogs/dialog_resources.h"
#include "model/text/text_object.h"
#include "core/undo_manager.h"
#include "docwindows/doc_manager.h"
#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "panels/grid_frame.h"
#include "panels/grid_view.h"
#include "panels/table_apply.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/message_box.h"
#include "platform/user/clipboard.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;
namespace kind = mv::table_kind;

constexpr std::string_view kResources = R"(
strings
  259 "Compiling Error"
  300 "Table Test"
  394 "Can't save file: %s"
  395 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
  401 "\nMavel\nMavelin"
end

menu 300
  popup "&File"
    item "&New" 0xE100
  end
end

menu 395
  popup "&File"
    item "&New" 0xE100
  end
end

menu 401
  popup "&Edit"
    item "&Undo" 57643
  end
end
)";

class TableApp : public CWinApp {
 public:
  TableApp() : CWinApp(u"Table Test") {}
};

class TableWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CMVText::RegisterTextBlockMaker();
  }
  static void TearDownTestSuite() { mv::RegisterTextBlockMaker(nullptr); }

  // The headless screen; a real display for the look on a virtual X server.
  virtual void StartWindowSystem() { mv::SetScreenSize(1024, 768); }

  void SetUp() override {
    mv::ResetWindowSystem();
    StartWindowSystem();
    if (IsSkipped() || HasFatalFailure()) return;
    mv::ClearResources();
    const mv::ResourceBundle bundle{
        "table_test", std::span(reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()), {}};
    ASSERT_TRUE(mv::RegisterResources(bundle).ok());
    m_dir = fs::temp_directory_path() / ("mvtable-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    m_app.m_pDocManager = std::make_unique<CMavelDocManager>((m_dir / "Backup").u16string() + u"/");
    auto* frame = new CMDIFrameWnd;
    frame->m_bAutoDelete = TRUE;
    ASSERT_TRUE(frame->LoadFrame(300, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->MoveWindow(0, 0, 900, 700);
    frame->ShowWindow(SW_SHOW);
    m_app.m_pMainWnd = frame;
    m_frame = frame;
    m_app.AddDocTemplate(new CMavelDocumentTemplate(395, RUNTIME_CLASS(CMavelDoc), RUNTIME_CLASS(CPageFrame),
                                                    RUNTIME_CLASS(CPageView)));
    m_app.AddDocTemplate(new CEditGroupTemplate(CMavelDoc::kTableTemplate, RUNTIME_CLASS(CMavelDoc),
                                                RUNTIME_CLASS(CGridFrame), RUNTIME_CLASS(CGridView)));
    m_doc = dynamic_cast<CMavelDoc*>(static_cast<CMavelDocManager*>(m_app.m_pDocManager.get())->OnFileNew());
    ASSERT_NE(m_doc, nullptr);
    Model().GetDocProps().SetMeasureUnit(8);  // millimetres
    Model().GetDocProps().SetAngleUnit(14);   // degrees
    m_box = &Box(100, 100, 500, 300);
  }

  void TearDown() override {
    if (m_app.m_pDocManager) m_app.m_pDocManager->CloseAllDocuments(TRUE);
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_app.m_pDocManager.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }

  CMVShape& Box(double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    return static_cast<CMVShape&>(Model().AddObject(std::move(shape), Page(), -1, nullptr));
  }

  CGridView* Open() {
    auto* view = dynamic_cast<CGridView*>(m_doc->OpenTableWindow(*m_box));
    mv::PumpMessages();
    return view;
  }

  // The section of a kind and the position of the cell of a property number.
  static bool FindCell(const CGridView& view, int number, int& section, int& row, int& column) {
    const auto& sections = view.GetSections();
    for (section = 0; section < static_cast<int>(sections.size()); ++section)
      for (row = 1; row < sections[section]->GetRowCount(); ++row)
        for (column = 0; column < sections[section]->GetRow(row)->GetCellCount(); ++column)
          if (auto* cell = mv::TablePropertyCell(sections, section, row, column);
              cell && cell->GetPropertyNumber() == number)
            return true;
    return false;
  }

  TableApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  CMavelDoc* m_doc = nullptr;
  CMVShape* m_box = nullptr;
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
};

constexpr int kWidth = 1;
constexpr int kHeight = 2;

TEST_F(TableWindow, ShowsTheSectionsOfTheShapeWithTheirValues) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsTableView());
  EXPECT_EQ(view->GetTableObject(), m_box);
  auto* frame = dynamic_cast<CGridFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameKind(), kFrameTable);

  std::vector<std::uint32_t> kinds;
  for (const auto& s : view->GetSections()) kinds.push_back(s->GetKind());
  // The placement first, then the geometry, line and fill, in build order.
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), kind::kTransform);
  const auto at = [&](std::uint32_t k) { return std::find(kinds.begin(), kinds.end(), k) - kinds.begin(); };
  EXPECT_LT(at(kind::kTransform), at(kind::kGeometry));
  EXPECT_LT(at(kind::kGeometry), at(kind::kLine));
  EXPECT_LT(at(kind::kLine), at(kind::kFill));
  EXPECT_LT(at(kind::kFill), static_cast<std::ptrdiff_t>(kinds.size()));

  // Section 0 is current without a cell; the box's size in millimetres.
  EXPECT_EQ(view->GetCurrentSection(), 0);
  EXPECT_EQ(view->GetSections()[0]->GetCurrentRow(), -1);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  EXPECT_EQ(view->GetCellText(s, r, c, mv::kTextValueWithUnits), u"40.0 mm");
  EXPECT_EQ(view->GetCellText(s, r, c, mv::kTextReference), u"Width");
  ASSERT_TRUE(FindCell(*view, kHeight, s, r, c));
  EXPECT_EQ(view->GetCellText(s, r, c, mv::kTextValueWithUnits), u"20.0 mm");

  // The X cell of the first segment row (row 3, after the Visible row and
  // the column captions) of the first geometry section is named as
  // formulas name it; a caption cell gives its own text.
  const int geometry = static_cast<int>(at(kind::kGeometry));
  EXPECT_EQ(view->GetCellText(geometry, 3, 1, mv::kTextReference), u"Geometry1.X1");
  EXPECT_EQ(view->GetCellText(geometry, 3, 0, mv::kTextReference), u"1.Start");
  // Outside the table there is nothing.
  EXPECT_EQ(view->GetCellText(-1, 0, 0, mv::kTextValue), u"");
  EXPECT_EQ(view->GetCellText(geometry, 99, 0, mv::kTextValue), u"");
}

TEST_F(TableWindow, AFormulaTypedIntoTheBarChangesTheShapeAndUndoRestoresIt) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  EXPECT_EQ(view->GetFormulaText(), u"40.0 mm") << "the bar shows the current cell";
  EXPECT_FALSE(view->IsEditing());

  view->SetFormulaText(u"Height*3");
  EXPECT_TRUE(view->IsEditing()) << "typing into the bar marks the view as editing";
  view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_DOUBLE_EQ(m_box->GetWidth(), 600.0);
  EXPECT_FALSE(view->IsEditing());
  view->SendMessage(WM_COMMAND, mv::table_cmd::kFormulasMode);
  EXPECT_EQ(view->GetFormulaText(), u"Height*3") << "refreshed after the change";

  // The formula follows its cell.
  ASSERT_TRUE(FindCell(*view, kHeight, s, r, c));
  view->SelectCell(s, r, c);
  view->SetFormulaText(u"25 mm");
  view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
  EXPECT_DOUBLE_EQ(m_box->GetHeight(), 250.0);
  EXPECT_DOUBLE_EQ(m_box->GetWidth(), 750.0);

  // Each apply is one undo step.
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_DOUBLE_EQ(m_box->GetHeight(), 200.0);
  EXPECT_DOUBLE_EQ(m_box->GetWidth(), 600.0);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_DOUBLE_EQ(m_box->GetWidth(), 400.0);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  mv::PumpMessages();
  // The table shows the restored cell.
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  EXPECT_EQ(view->GetCellText(s, r, c, mv::kTextFormulaOrValue), u"400") << "no formula left";
  view->SendMessage(WM_COMMAND, mv::table_cmd::kValuesMode);
}

TEST_F(TableWindow, LockValueTogglesTheLeadingEqualsSignAndApplies) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  view->SetFormulaText(u"Height*0.5");
  view->SendMessage(WM_COMMAND, mv::table_cmd::kLockValue);
  EXPECT_DOUBLE_EQ(m_box->GetWidth(), 100.0);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kFormulasMode);
  EXPECT_EQ(view->GetFormulaText(), u"=Height*0.5");
  view->SendMessage(WM_COMMAND, mv::table_cmd::kLockValue);
  EXPECT_EQ(view->GetFormulaText(), u"Height*0.5");
  view->SendMessage(WM_COMMAND, mv::table_cmd::kValuesMode);
}

TEST_F(TableWindow, ABadFormulaIsRefusedWithItsMessageAndChangesNothing) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  CMVProperty* width = mv::TablePropertyCell(view->GetSections(), s, r, c)->GetCell();
  const bool hadFormula = width->HasFormula();

  for (const char16_t* bad : {u"Width*(", u"NoSuchCell+1", u"   "}) {
    SCOPED_TRACE(std::string(bad, bad + std::char_traits<char16_t>::length(bad)));
    m_boxes.clear();
    view->SetFormulaText(bad);
    view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], u"Compiling Error");
    EXPECT_EQ(view->GetFormulaText(), bad) << "the typed text stays for correcting";
    EXPECT_DOUBLE_EQ(m_box->GetWidth(), 400.0);
    EXPECT_EQ(width->HasFormula(), hadFormula);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo());
    EXPECT_FALSE(Model().IsModified());
  }
}

// Typed numbers get the document's units (millimetres, degrees here).
TEST(TableEntry, NumbersAreCompletedWithTheDocumentsUnits) {
  constexpr int mm = 8, deg = 14;
  constexpr int length = CMVTablePropertyCell::kLength, angle = CMVTablePropertyCell::kAngle;
  using Entry = mv::CellEntry;
  struct Case {
    const char16_t* typed;
    int kind;
    bool formulas;
    Entry expected;
  } cases[] = {
      {u"12", length, false, {Entry::kText, u"12.000000 mm"}},
      {u" 12 mm ", length, false, {Entry::kText, u"120.000000"}},  // in the document's unit: document units
      {u"1 in", length, false, {Entry::kText, u"1 in"}},           // another unit: as typed
      {u"12", length, true, {Entry::kText, u"12.000000"}},
      {u"90 deg", angle, false, {Entry::kText, u"1.570796313445772"}},  // six decimals would lose digits
      {u"2", angle, false, {Entry::kText, u"2.000000 deg"}},
      {u"2 rad", angle, true, {Entry::kText, u"2.000000"}},
      {u"3 mm", CMVTablePropertyCell::kPlain, false, {Entry::kText, u"3.000000"}},
      {u"0.1234567891", length, false, {Entry::kText, u"0.1234567891 mm"}},
      {u"Width*2", length, false, {Entry::kText, u"Width*2"}},  // no number first: as typed
      {u"Inflated", length, false, {Entry::kText, u"Inflated"}},  // "Inf" is a word here, not a number
      {u"12 apples", length, false, {Entry::kText, u"12 apples"}},
      {u"nan", length, false, {Entry::kUnreadable, {}}},
      {u"", length, false, {Entry::kUnreadable, {}}},
      // Numbers no cell holds, typed or reached through the unit's factor.
      {u"1e400", length, true, {Entry::kOutOfRange, {}}},
      {u"-1e400 mm", length, false, {Entry::kOutOfRange, {}}},
      {u"1e-400", CMVTablePropertyCell::kPlain, false, {Entry::kOutOfRange, {}}},
      {u"1e400*2", length, false, {Entry::kOutOfRange, {}}},  // would be compiled as typed
      {u"1.7e308 mm", length, false, {Entry::kOutOfRange, {}}},
      {u"inf", length, true, {Entry::kOutOfRange, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    const Entry got = mv::NormaliseCellEntry(c.typed, c.kind, c.formulas, mm, deg);
    EXPECT_EQ(got.outcome, c.expected.outcome);
    EXPECT_EQ(got.text, c.expected.text);
  }
}

// Every number a cell can hold is written so that it reads back as itself,
// however large, small or long.
TEST(TableEntry, EveryNumberACellHoldsReadsBackExactly) {
  for (const char* typed : {"1e200", "-1e200", "1e-7", "0.1234567891", "123456789012345678", "1.7976931348623157e308",
                            "4.9e-324", "2.2250738585072014e-308", "-0", "0.1"}) {
    SCOPED_TRACE(typed);
    const std::u16string text(typed, typed + std::strlen(typed));
    const mv::CellEntry got = mv::NormaliseCellEntry(text, CMVTablePropertyCell::kPlain, true, 8, 14);
    ASSERT_EQ(got.outcome, mv::CellEntry::kText);
    const std::string written(got.text.begin(), got.text.end());
    EXPECT_EQ(written.find_first_not_of("-0123456789."), std::string::npos) << written;
    EXPECT_EQ(std::strtod(written.c_str(), nullptr), std::strtod(typed, nullptr)) << written;
  }
}

TEST_F(TableWindow, NumbersBeyondACellAreRefusedAndOthersStoredExactly) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);

  for (const char16_t* tooLarge : {u"1e308 mm", u"1e400", u"-1e999 mm"}) {
    SCOPED_TRACE(std::string(tooLarge, tooLarge + std::char_traits<char16_t>::length(tooLarge)));
    m_boxes.clear();
    view->SetFormulaText(tooLarge);
    view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
    ASSERT_EQ(m_boxes.size(), 1u) << "refused with a message";
    EXPECT_NE(m_boxes[0].find(u"too large"), std::u16string::npos);
    EXPECT_EQ(view->GetFormulaText(), tooLarge) << "the typed text stays for correcting";
    EXPECT_DOUBLE_EQ(m_box->GetWidth(), 400.0);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  }

  // 1e200 itself fits; in millimetres it is a length of 1e201 tenths.
  struct Case {
    const char16_t* typed;
    bool formulas;
    double width;  // in tenths of a millimetre
  } const cases[] = {
      {u"1e200", false, 1e201},
      {u"0.123456789", false, 1.23456789},
      {u"1e-7", true, 1e-7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed, k.typed + std::char_traits<char16_t>::length(k.typed)));
    m_boxes.clear();
    view->SendMessage(WM_COMMAND, k.formulas ? mv::table_cmd::kFormulasMode : mv::table_cmd::kValuesMode);
    view->SetFormulaText(k.typed);
    view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_DOUBLE_EQ(m_box->GetWidth(), k.width);
  }
  view->SendMessage(WM_COMMAND, mv::table_cmd::kValuesMode);
}

TEST_F(TableWindow, TheTextExportWritesEverySectionAndReplacesTheFileWhole) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  // A hidden section is written too.
  std::uint32_t mask = view->GetVisibleSectionsMask() & ~kind::kFill;
  view->SetVisibleSectionsMask(mask);
  const std::string path = (m_dir / "box.txt").string();
  std::ofstream(path) << "old contents";
  ASSERT_TRUE(view->SaveTableAs(fs::path(path).u16string()));
  std::stringstream written;
  written << std::ifstream(path, std::ios::binary).rdbuf();
  std::stringstream expected;
  expected << std::ifstream(std::string(MV_TEST_DATA_DIR) + "/box_table.txt", std::ios::binary).rdbuf();
  EXPECT_EQ(written.str(), expected.str());
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(m_dir)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  // A folder that does not exist: the user is told, nothing is written.
  m_boxes.clear();
  EXPECT_FALSE(view->SaveTableAs((m_dir / "missing" / "box.txt").u16string()));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"missing"), std::u16string::npos);
}

TEST_F(TableWindow, TheWindowClosesWhenItsShapeIsDeleted) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  CMVShape& other = Box(600, 100, 700, 200);
  CGridView* otherView = dynamic_cast<CGridView*>(m_doc->OpenTableWindow(other));
  ASSERT_NE(otherView, nullptr);
  mv::PumpMessages();
  EXPECT_EQ(m_doc->GetTableViews(nullptr).size(), 2u);

  Model().BeginChange(true);
  ASSERT_TRUE(Model().RemoveObjectFrom(*m_box, Page(), Model().GetRecordingUndo()));
  (void)Model().EndChange(true);
  // Let go of the cells at once, closed on the next turn of the loop.
  mv::PumpMessages();
  const auto left = m_doc->GetTableViews(nullptr);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], otherView);
}

TEST_F(TableWindow, ArrowKeysWalkTheCellsAcrossSections) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int row = -1, column = -1;
  const CMVSITable& first = *view->GetSections()[0];
  ASSERT_TRUE(first.LastCell(false, row, column));
  view->SelectCell(0, row, column);
  ASSERT_TRUE(view->MoveCurrentCell(VK_RIGHT));
  EXPECT_EQ(view->GetCurrentSection(), 1) << "Right from the last cell enters the next section";
  int r = -1, c = -1;
  ASSERT_TRUE(view->GetSections()[1]->FirstCell(true, r, c));
  EXPECT_EQ(view->GetSections()[1]->GetCurrentRow(), r);
  EXPECT_EQ(view->GetSections()[1]->GetCurrentColumn(), c);
  ASSERT_TRUE(view->MoveCurrentCell(VK_LEFT));
  EXPECT_EQ(view->GetCurrentSection(), 0) << "and Left goes back to the last cell in row order";
  EXPECT_EQ(first.GetCurrentRow(), row);
  EXPECT_EQ(first.GetCurrentColumn(), column);
}

TEST_F(TableWindow, ClicksSelectCollapseAndScrollByTheWheel) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->MoveWindow(0, 0, 500, 300);
  mv::PumpMessages();
  ASSERT_EQ(view->GetCurrentSection(), 0);
  // The second section's title: the first click makes it current, the
  // second collapses it to its caption row.
  RECT title = view->CellRect(1, 0, -1);
  const CGridView::Hit hit = view->HitTest(title.left + 10, title.top + 5);
  EXPECT_EQ(hit.code, CGridView::kHitCollapse);
  EXPECT_EQ(hit.section, 1);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.left + 10, title.top + 5));
  EXPECT_EQ(view->GetCurrentSection(), 1);
  EXPECT_FALSE(view->GetSections()[1]->IsCollapsed());
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.left + 10, title.top + 5));
  EXPECT_TRUE(view->GetSections()[1]->IsCollapsed());
  EXPECT_EQ(view->GetSections()[1]->GetHeight(), CMVSITable::kRowHeight);
  const RECT under = view->CellRect(1, 1, 0);
  EXPECT_EQ(view->HitTest(under.left + 5, under.top + 5).section, 2) << "a collapsed section's cells are gone";

  // One notch scrolls one line step; half a notch nothing.
  ASSERT_GT(view->GetContentHeight(), 300);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(view->GetScrollY(), view->GetLineStepY());
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
  EXPECT_EQ(view->GetScrollY(), view->GetLineStepY());
}

TEST_F(TableWindow, AClickWhileTypingInsertsTheCellAltItsName) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  view->SetFormulaText(u"2*");
  ASSERT_TRUE(view->IsEditing());
  CTableEdit* edit = view->GetFormulaEdit();
  ASSERT_NE(edit, nullptr);
  edit->SetSel(2, 2);
  // With Alt held the X cell of the first geometry segment goes in by name.
  int geometry = 0;
  while (view->GetSections()[geometry]->GetKind() != kind::kGeometry) ++geometry;
  const RECT x1 = view->CellRect(geometry, 3, 1);
  mv::input::KeyDown(VK_MENU);
  mv::PumpMessages();
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1.left + 5, x1.top + 5));
  mv::input::KeyUp(VK_MENU);
  mv::PumpMessages();
  EXPECT_EQ(view->GetFormulaText(), u"2*Geometry1.X1");
  EXPECT_EQ(view->GetCurrentSection(), s) << "the current cell stays";
  EXPECT_TRUE(view->IsEditing());
  // Cancel puts the cell's own text back.
  view->SendMessage(WM_COMMAND, mv::table_cmd::kCancel);
  EXPECT_EQ(view->GetFormulaText(), u"40.0 mm");
  EXPECT_FALSE(view->IsEditing());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(TableWindow, TheVisibleSectionsMaskCarriesTheSectionsAndTheMode) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  const int fullHeight = view->GetContentHeight();
  view->SetVisibleSectionsMask(kind::kTransform | kind::kGeometry | CGridView::kFormulasBit);
  for (const auto& section : view->GetSections()) {
    EXPECT_EQ(section->IsVisible(), section->GetKind() == kind::kTransform || section->GetKind() == kind::kGeometry);
    EXPECT_TRUE(section->ShowsFormulas());
  }
  EXPECT_TRUE(view->IsFormulasMode());
  EXPECT_LT(view->GetContentHeight(), fullHeight);
  EXPECT_EQ(view->GetVisibleSectionsMask(), kind::kTransform | kind::kGeometry | CGridView::kFormulasBit);
  // A new window starts in the last mode chosen.
  auto* second = dynamic_cast<CGridView*>(m_doc->OpenTableWindow(*m_box));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsFormulasMode());
  second->SendMessage(WM_COMMAND, mv::table_cmd::kValuesMode);
  EXPECT_FALSE(CGridView::LastFormulasMode());
}

TEST_F(TableWindow, CopyPutsTheCurrentCellOnTheClipboard) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  view->SetFocus();
  const auto clipboard = [&] {
    std::u16string text;
    if (!::OpenClipboard(view->GetSafeHwnd())) return text;
    if (auto bytes = mv::GetClipboardBytes(CF_UNICODETEXT))
      text.assign(reinterpret_cast<const char16_t*>(bytes->data()), bytes->size() / 2 - 1);
    ::CloseClipboard();
    return text;
  };
  // Copy: the plain value in values mode, the formula in formulas mode.
  view->SendMessage(WM_COMMAND, mv::table_cmd::kCopy);
  EXPECT_EQ(clipboard(), u"400");
  view->SetFormulaText(u"Height*2");
  view->SendMessage(WM_COMMAND, mv::table_cmd::kApply);
  view->SetFocus();
  view->SendMessage(WM_COMMAND, mv::table_cmd::kFormulasMode);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kCopy);
  EXPECT_EQ(clipboard(), u"Height*2");
  // Copy cell: what the bar shows for it.
  view->SendMessage(WM_COMMAND, mv::table_cmd::kValuesMode);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kCopyCell);
  EXPECT_EQ(clipboard(), u"Height*2");
}

// The window as it shows on the headless screen: saved for a look, and the
// view's own colours checked where they must be.
TEST_F(TableWindow, LooksLikeATableWithItsCurrentCellFramed) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  // The page window, which opened first, out of the way.
  for (CView* other : m_doc->Views())
    if (other != view) other->GetParentFrame()->ShowWindow(SW_HIDE);
  frame->MoveWindow(0, 0, 700, 500);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  view->SelectCell(s, r, c);
  view->UpdateWindow();
  mv::PumpMessages();
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/test-output";
  fs::create_directories(out);
  ASSERT_TRUE(mv::SaveScreenPng(out + "/table_window.png").ok());

  POINT origin{0, 0};
  ::ClientToScreen(view->GetSafeHwnd(), &origin);
  mv::ScreenSnapshot screen;
  // The grey sheet between sections.
  EXPECT_EQ(screen.Pixel(origin.x + 2, origin.y + 2), RGB(128, 128, 128));
  // The blue focus frame 2 pixels inside the current cell.
  const RECT cell = view->CellRect(s, r, c);
  EXPECT_EQ(screen.Pixel(origin.x + cell.left + 2, origin.y + cell.top + 8), RGB(0, 0, 255));
  EXPECT_EQ(screen.Pixel(origin.x + cell.left + 50, origin.y + cell.top + 2), RGB(0, 0, 255));
  // The current section's title in the current-section colour.
  const RECT title = view->CellRect(s, 0, -1);
  EXPECT_EQ(screen.Pixel(origin.x + title.left + 95, origin.y + title.top + 3), RGB(61, 128, 223));
}

// ---------------------------------------------------------------------------
// Sections and rows

void TableAltKey(UINT vk) {
  mv::input::KeyDown(VK_MENU);
  mv::input::Key(vk);
  mv::input::KeyUp(VK_MENU);
}

std::vector<std::uint32_t> SectionKinds(const CGridView& view) {
  std::vector<std::uint32_t> kinds;
  for (const auto& s : view.GetSections()) kinds.push_back(s->GetKind());
  return kinds;
}

int IndexOfKind(const CGridView& view, std::uint32_t k, int nth = 0) {
  const auto& sections = view.GetSections();
  for (int i = 0; i < static_cast<int>(sections.size()); ++i)
    if (sections[i]->GetKind() == k && nth-- == 0) return i;
  return -1;
}

// The whole table as its text export writes it: every row of every section.
std::string TableText(const CGridView& view) { return mv::TableAsText(view.GetSections(), 8, 14); }

// What the menus ask of the view before they show a command.
bool Enabled(CGridView& view, UINT command) {
  struct Probe : CCmdUI {
    void Enable(BOOL on) override {
      enabled = on != FALSE;
      m_bEnableChanged = TRUE;
    }
    bool enabled = false;
  } ui;
  ui.m_nID = command;
  EXPECT_TRUE(view.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << command;
  return ui.enabled;
}

// Makes `row` of a section current, in the column of the section's first cell.
void SelectFirstCellOf(CGridView& view, int section, int row) {
  int firstRow = 0, column = 0;
  ASSERT_TRUE(view.GetSections()[section]->FirstCell(false, firstRow, column));
  view.SelectCell(section, row, column);
}

TEST_F(TableWindow, EverySectionInsertedThroughTheDialogShowsAndIsOneUndoStep) {
  ASSERT_TRUE(mv::RegisterDialogResources().ok());
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->InsertableEntries(), (std::array<bool, 7>{true, true, true, true, true, true, true}));
  EXPECT_TRUE(Enabled(*view, mv::table_cmd::kInsertSection));
  for (UINT key : {'G', 'N', 'C', 'V', 'A', 'P', 'T'}) TableAltKey(key);
  mv::input::Key(VK_RETURN);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kInsertSection);
  mv::PumpMessages();

  const std::vector<std::uint32_t> kinds = SectionKinds(*view);
  for (std::uint32_t k : {kind::kConnectionPoints, kind::kControlHandles, kind::kVariables, kind::kActions,
                          kind::kCustomProperties, kind::kCharacter, kind::kTabStops, kind::kTextFields}) {
    SCOPED_TRACE(k);
    const int at = IndexOfKind(*view, k);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(view->GetSections()[at]->IsVisible());
  }
  EXPECT_GE(IndexOfKind(*view, kind::kGeometry, 1), 0) << "a second geometry section";
  ASSERT_EQ(m_box->GetSectionCount(), 2);
  // The new section is the diagonal of the frame.
  const CMVGeometrySection& diagonal = *m_box->GetSection(1);
  ASSERT_EQ(diagonal.GetSegmentCount(), 2);
  EXPECT_DOUBLE_EQ(diagonal.GetSegment(1)->GetEndPoint().x, m_box->GetWidth());
  EXPECT_DOUBLE_EQ(diagonal.GetSegment(1)->GetEndPoint().y, m_box->GetHeight());
  // Connection and control points at the centre of the frame.
  ASSERT_EQ(m_box->GetConnectionPointCount(), 1);
  EXPECT_DOUBLE_EQ(m_box->GetConnectionPointAt(0)->x.GetDouble(), m_box->GetWidth() / 2);
  EXPECT_DOUBLE_EQ(m_box->GetConnectionPointAt(0)->y.GetDouble(), m_box->GetHeight() / 2);
  ASSERT_EQ(m_box->GetControlPointCount(), 1);
  EXPECT_DOUBLE_EQ(m_box->GetControlPointAt(0)->x.GetDouble(), m_box->GetWidth() / 2);
  EXPECT_EQ(m_box->GetVariableCount(), 1);
  EXPECT_EQ(m_box->GetActionCount(), 1);
  EXPECT_EQ(m_box->GetCustomPropCount(), 1);
  EXPECT_NE(m_box->GetTextBlockIfAny(), nullptr);
  // What exists now is added to row by row; only geometry can come again.
  EXPECT_EQ(view->InsertableEntries(), (std::array<bool, 7>{true, false, false, false, false, false, false}));

  // One undo step takes back the geometry and the rows.
  ASSERT_TRUE(m_doc->Undo());
  mv::PumpMessages();
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  EXPECT_EQ(m_box->GetSectionCount(), 1);
  EXPECT_EQ(m_box->GetConnectionPointCount() + m_box->GetControlPointCount() + m_box->GetVariableCount() +
                m_box->GetActionCount() + m_box->GetCustomPropCount(),
            0);
  EXPECT_EQ(IndexOfKind(*view, kind::kConnectionPoints), -1);
  EXPECT_EQ(IndexOfKind(*view, kind::kGeometry, 1), -1);
}

TEST_F(TableWindow, InsertingGeometryShowsEveryGeometrySectionAndNothingChosenChangesNothing) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  std::array<bool, 19> shown{};
  std::array<bool, 19> available{};
  view->GetShowEntries(available, shown);
  shown[1] = false;  // geometry hidden
  view->ShowSections(shown);
  ASSERT_FALSE(view->GetSections()[IndexOfKind(*view, kind::kGeometry)]->IsVisible());

  EXPECT_FALSE(view->InsertSections({}));
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "nothing added, nothing to undo";

  ASSERT_TRUE(view->InsertSections({true, false, false, false, false, false, false}));
  for (int nth : {0, 1}) {
    const int at = IndexOfKind(*view, kind::kGeometry, nth);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(view->GetSections()[at]->IsVisible()) << nth;
  }
}

TEST_F(TableWindow, SectionsHiddenAndShownAgainThroughTheDialog) {
  ASSERT_TRUE(mv::RegisterDialogResources().ok());
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  int s = 0, r = 0, c = 0;
  ASSERT_TRUE(FindCell(*view, kWidth, s, r, c));
  ASSERT_EQ(s, IndexOfKind(*view, kind::kTransform));
  view->SelectCell(s, r, c);
  const int height = view->GetContentHeight();

  // A box without text: its text entries cannot be ticked.
  std::array<bool, 19> available{}, shown{};
  view->GetShowEntries(available, shown);
  for (std::size_t text : {9u, 10u, 11u, 12u, 13u, 14u}) EXPECT_FALSE(available[text]) << text;
  EXPECT_TRUE(available[0] && shown[0] && available[1] && shown[1]);

  // Object transform off: the selection moves on to the next section shown.
  TableAltKey('O');
  mv::input::Key(VK_RETURN);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kShowSections);
  mv::PumpMessages();
  EXPECT_FALSE(view->GetSections()[s]->IsVisible());
  EXPECT_LT(view->GetContentHeight(), height);
  EXPECT_GT(view->GetCurrentSection(), s);
  EXPECT_TRUE(view->GetSections()[view->GetCurrentSection()]->IsVisible());
  EXPECT_GT(view->GetSections()[view->GetCurrentSection()]->GetCurrentRow(), 0);
  EXPECT_EQ(view->GetVisibleSectionsMask() & kind::kTransform, 0u);

  // Cancel changes nothing; on again restores the layout.
  TableAltKey('O');
  mv::input::Key(VK_ESCAPE);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kShowSections);
  EXPECT_FALSE(view->GetSections()[s]->IsVisible());
  TableAltKey('O');
  mv::input::Key(VK_RETURN);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kShowSections);
  EXPECT_TRUE(view->GetSections()[s]->IsVisible());
  EXPECT_EQ(view->GetContentHeight(), height);

  // Hiding every section leaves none current and stops the typing; showing
  // them again makes the first cell current.
  view->SetFormulaText(u"12");
  ASSERT_TRUE(view->IsEditing());
  view->ShowSections({});
  EXPECT_EQ(view->GetCurrentSection(), -1);
  EXPECT_FALSE(view->IsEditing());
  std::array<bool, 19> all;
  all.fill(true);
  view->ShowSections(all);
  ASSERT_EQ(view->GetCurrentSection(), 0);
  EXPECT_GT(view->GetSections()[0]->GetCurrentRow(), 0);
}

TEST_F(TableWindow, RowsOfTheListSectionsAreAddedAfterTheCurrentOneAndDeleted) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  // A row to add to must exist first: its section comes with one.
  ASSERT_TRUE(view->InsertSections({false, true, true, true, true, true, false}));
  struct Case {
    std::uint32_t kind;
    // A cell without formula that tells the rows apart, or none.
    CMVProperty* (*marker)(CMVShape&, int);
    int (*count)(const CMVShape&);
  };
  const Case cases[] = {
      {kind::kControlHandles,
       [](CMVShape& b, int i) -> CMVProperty* { return b.GetControlPointAt(i) ? &b.GetControlPointAt(i)->xBehaviour : nullptr; },
       [](const CMVShape& b) { return b.GetControlPointCount(); }},
      {kind::kConnectionPoints,
       [](CMVShape& b, int i) -> CMVProperty* { return b.GetConnectionPointAt(i) ? &b.GetConnectionPointAt(i)->x : nullptr; },
       [](const CMVShape& b) { return b.GetConnectionPointCount(); }},
      {kind::kVariables, [](CMVShape& b, int i) -> CMVProperty* { return b.GetVariableAt(i) ? &b.GetVariableAt(i)->x : nullptr; },
       [](const CMVShape& b) { return b.GetVariableCount(); }},
      {kind::kActions, nullptr, [](const CMVShape& b) { return b.GetActionCount(); }},
      {kind::kCustomProperties, nullptr, [](const CMVShape& b) { return b.GetCustomPropCount(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto section = [&] { return IndexOfKind(*view, c.kind); };
    ASSERT_GE(section(), 0);
    SelectFirstCellOf(*view, section(), 1);
    ASSERT_TRUE(Enabled(*view, mv::table_cmd::kAddRow));
    ASSERT_TRUE(Enabled(*view, mv::table_cmd::kDeleteRow));
    view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);  // appended after the only row
    ASSERT_EQ(c.count(*m_box), 2);
    if (c.marker) {
      c.marker(*m_box, 0)->SetDouble(7);  // the first row, told apart from the new ones
      c.marker(*m_box, 1)->SetDouble(9);
    }
    view->RebuildKeepingPosition();
    SelectFirstCellOf(*view, section(), 1);
    const std::string before = TableText(*view);
    view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);
    ASSERT_EQ(c.count(*m_box), 3);
    if (c.marker) {
      EXPECT_EQ(c.marker(*m_box, 0)->GetDouble(), 7);
      EXPECT_NE(c.marker(*m_box, 1)->GetDouble(), 9) << "the new row follows the current one";
      EXPECT_EQ(c.marker(*m_box, 2)->GetDouble(), 9);
    }
    EXPECT_EQ(view->GetCurrentSection(), section()) << "the current cell stays";
    ASSERT_TRUE(m_doc->Undo());
    mv::PumpMessages();
    EXPECT_EQ(TableText(*view), before) << "one undo step restores the rows";

    // Deleting the current row, one step again.
    SelectFirstCellOf(*view, section(), 2);
    view->SendMessage(WM_COMMAND, mv::table_cmd::kDeleteRow);
    ASSERT_EQ(c.count(*m_box), 1);
    if (c.marker) {
      EXPECT_EQ(c.marker(*m_box, 0)->GetDouble(), 7);
    }
    ASSERT_TRUE(m_doc->Undo());
    mv::PumpMessages();
    EXPECT_EQ(TableText(*view), before);
  }
  // Rows are added only to the list-like sections, and deleted only with a
  // current cell.
  view->SelectSection(IndexOfKind(*view, kind::kLine));
  EXPECT_FALSE(Enabled(*view, mv::table_cmd::kAddRow));
  view->SelectSection(IndexOfKind(*view, kind::kVariables));
  EXPECT_TRUE(Enabled(*view, mv::table_cmd::kAddRow));
  EXPECT_FALSE(Enabled(*view, mv::table_cmd::kDeleteRow));
  SelectFirstCellOf(*view, IndexOfKind(*view, kind::kLine), 1);
  EXPECT_FALSE(Enabled(*view, mv::table_cmd::kDeleteRow));
}

TEST_F(TableWindow, GeometryRowsFollowTheSegmentRules) {
  // Section 0: start, line, spline start, knot; section 1: start, spline
  // start, knot; section 2: start and one line.
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 0, 0);
  made->SetSectionStart(0, 0, 0);
  made->AppendLineTo(100, 0);
  made->AppendSplineStart(100, 0, 120, 10);
  made->AppendSplineTo(200, 50, 150, 40);
  made->AddEmptySection();
  made->AppendSplineStart(0, 0, 10, 10);
  made->AppendSplineTo(50, 50, 30, 30);
  made->AddEmptySection();
  made->AppendLineTo(30, 30);
  m_box = &static_cast<CMVShape&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
  Model().RecalculateAll();  // the spline rows' values from their formulas
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  const int first = IndexOfKind(*view, kind::kGeometry, 0);
  const int second = IndexOfKind(*view, kind::kGeometry, 1);
  const int third = IndexOfKind(*view, kind::kGeometry, 2);
  ASSERT_GE(third, 0);
  struct Case {
    int section, row;
    bool deletable;
  };
  const Case cases[] = {
      {first, 1, false},   // Visible and Filled
      {first, 3, false},   // the start
      {first, 4, true},    // a line
      {first, 5, false},   // a spline start
      {first, 6, true},    // the knot
      {second, 5, false},  // the knot of a section of three rows
      {third, 4, false},   // the only line of a two-row section
  };
  for (const Case& c : cases) {
    SelectFirstCellOf(*view, c.section, c.row);
    EXPECT_EQ(Enabled(*view, mv::table_cmd::kDeleteRow), c.deletable) << c.section << "/" << c.row;
    EXPECT_TRUE(Enabled(*view, mv::table_cmd::kAddRow));
  }

  // Deleting the only knot of a spline takes its spline start along, as
  // one undo step that restores both rows exactly.
  const std::string before = TableText(*view);
  SelectFirstCellOf(*view, first, 6);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kDeleteRow);
  ASSERT_EQ(m_box->GetSection(0)->GetSegmentCount(), 2);
  EXPECT_EQ(m_box->GetSection(0)->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kLine);
  EXPECT_EQ(view->GetSections()[first]->GetCurrentRow(), view->GetSections()[first]->GetRowCount() - 1)
      << "the last row becomes current";
  ASSERT_TRUE(m_doc->Undo());
  mv::PumpMessages();
  EXPECT_EQ(TableText(*view), before);

  // A row added on the line copies it right after it.
  SelectFirstCellOf(*view, first, 4);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);
  const CMVGeometrySection& section = *m_box->GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 5);
  EXPECT_EQ(section.GetSegment(2)->GetRowKind(), mv::IGeometryRow::kLine);
  EXPECT_DOUBLE_EQ(section.GetSegment(2)->GetEndPoint().x, section.GetSegment(1)->GetEndPoint().x);
  EXPECT_EQ(section.GetSegment(3)->GetRowKind(), mv::IGeometryRow::kSplineStart);
  ASSERT_TRUE(m_doc->Undo());
  mv::PumpMessages();
  EXPECT_EQ(TableText(*view), before);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(TableWindow, TabStopRowsAppendOneStepOnOrInsertHalfway) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->InsertSections({false, false, false, false, false, false, true}));
  CMVTextBlockProps& block = m_box->GetTextBlockIfAny()->EditTextBlock();
  const float step = block.defaultTabStop.GetFloat();
  block.AddTabStop().position.SetFloat(100);
  block.AddTabStop().position.SetFloat(300);
  block.GetTabStop(0).alignment.SetByte(2);
  view->RebuildKeepingPosition();
  const int tabs = IndexOfKind(*view, kind::kTabStops);
  ASSERT_GE(tabs, 0);
  ASSERT_EQ(view->GetSections()[tabs]->GetRowCount(), 5);  // caption, default, captions, two tabs

  // On the last tab: one default step after it, left aligned.
  SelectFirstCellOf(*view, tabs, 4);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);
  ASSERT_EQ(block.GetTabStopCount(), 3);
  EXPECT_FLOAT_EQ(block.GetTabStop(2).position.GetFloat(), 300 + step);
  EXPECT_EQ(block.GetTabStop(2).alignment.GetByte(), 0);
  // On an earlier tab: halfway to the next, aligned as the current one.
  SelectFirstCellOf(*view, tabs, 3);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);
  ASSERT_EQ(block.GetTabStopCount(), 4);
  EXPECT_FLOAT_EQ(block.GetTabStop(1).position.GetFloat(), 200);
  EXPECT_EQ(block.GetTabStop(1).alignment.GetByte(), 2);

  // Only tab rows are deleted.
  SelectFirstCellOf(*view, tabs, 1);
  EXPECT_FALSE(Enabled(*view, mv::table_cmd::kDeleteRow));
  SelectFirstCellOf(*view, tabs, 3);
  EXPECT_TRUE(Enabled(*view, mv::table_cmd::kDeleteRow));
  view->SendMessage(WM_COMMAND, mv::table_cmd::kDeleteRow);
  ASSERT_EQ(block.GetTabStopCount(), 3);
  EXPECT_FLOAT_EQ(block.GetTabStop(0).position.GetFloat(), 200);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(block.GetTabStopCount(), 4);
  EXPECT_FLOAT_EQ(block.GetTabStop(0).position.GetFloat(), 100);
}

TEST_F(TableWindow, NewWindowOpensAnotherTableOnTheSameShape) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Enabled(*view, mv::table_cmd::kNewWindow));
  view->SendMessage(WM_COMMAND, mv::table_cmd::kNewWindow);
  mv::PumpMessages();
  const std::vector<CBaseView*> tables = m_doc->GetTableViews(m_box);
  ASSERT_EQ(tables.size(), 2u);
  for (CBaseView* table : tables) {
    ASSERT_NE(dynamic_cast<CGridView*>(table), nullptr);
    EXPECT_EQ(table->GetTableObject(), m_box);
  }
}

// The table with every insertable section added, on a real display: a
// screenshot for a look.
class TableWindowOnDisplay : public TableWindow {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    TableWindow::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(TableWindowOnDisplay, NewSectionsInTheTable) {
  CGridView* view = Open();
  ASSERT_NE(view, nullptr);
  for (CView* other : m_doc->Views())
    if (other != view) other->GetParentFrame()->ShowWindow(SW_HIDE);
  ASSERT_TRUE(view->InsertSections({true, true, true, true, true, true, false}));
  std::array<bool, 19> available{}, shown{};
  view->GetShowEntries(available, shown);
  for (std::size_t hidden : {2u, 3u, 4u, 5u}) shown[hidden] = false;  // line, fill, protection, miscellaneous
  view->ShowSections(shown);
  SelectFirstCellOf(*view, IndexOfKind(*view, kind::kControlHandles), 1);
  view->SendMessage(WM_COMMAND, mv::table_cmd::kAddRow);
  m_frame->MoveWindow(0, 0, 1200, 860);
  view->GetParentFrame()->MoveWindow(0, 0, 1150, 780);
  for (int i = 0; i < 40; ++i) {
    mv::PumpMessages();
    ::usleep(25000);
  }
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/table_sections.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
