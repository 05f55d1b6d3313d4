// The layer form end to end: the idle pass fills its list from the active
// document, and clicks, buttons and label edits change the layers, one
// undo step each.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_layer_dlg.h"
#include "panels/list_row_paint.h"
#include "panels/tests/form_picture.h"
#include "panels/tests/panel_fixture.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/tools/drag_info_record.h"

namespace mv::paneltests {
namespace {

using LayerColumn = CLayerListCtrl::Column;

class LayerForm : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    // The new document's own layer plus two: "Walls" hidden, "Notes" locked.
    m_walls = Model().AddLayer(nullptr);
    m_notes = Model().AddLayer(nullptr);
    ASSERT_TRUE(Model().SetLayerName(nullptr, m_walls, u"Walls"));
    ASSERT_TRUE(Model().SetLayerName(nullptr, m_notes, u"Notes"));
    ASSERT_TRUE(Model().SetLayerVisible(nullptr, m_walls, false));
    ASSERT_TRUE(Model().SetLayerLocked(nullptr, m_notes, true));
    m_bar = &MakeBar({{mv::forms::kLayers}});
    m_form = dynamic_cast<CDockLayerDlg*>(FindFormInDialogBars(mv::forms::kLayers));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
    Idle();
  }
  void TearDown() override {
    mv::SetLayerColorChooser(nullptr);
    mv::SetMessageBoxAnswerer(nullptr);
    PanelFixture::TearDown();
  }
  HWND List() const { return m_form->List().GetSafeHwnd(); }
  void Idle() {
    m_app.OnIdle(0);
    mv::PumpMessages();
  }
  // Queued input through the application's pre-translation, as its loop does.
  void AppPump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) m_app.PumpMessage();
  }
  int Rows() const { return static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
  std::int32_t RowLayer(int row) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<std::int32_t>(item.lParam);
  }
  std::u16string RowText(int row) const {
    char16_t text[64] = {};
    LVITEMW item{};
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int RowOf(std::int32_t layer) const {
    for (int i = 0; i < Rows(); ++i)
      if (RowLayer(i) == layer) return i;
    return -1;
  }
  // A click on the cell, `dx` pixels right of its left edge (its centre for -1).
  void ClickCell(int row, int column, int dx = -1) {
    RECT cell = mv::rows::CellRect(List(), row, column);
    ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    m_clock.Advance(1000);  // never a double click
    mv::input::Click(dx < 0 ? (cell.left + cell.right) / 2 : cell.left + dx, (cell.top + cell.bottom) / 2);
    mv::PumpMessages();
  }
  void ClickButton(int id) {
    const HWND button = ::GetDlgItem(m_form->GetSafeHwnd(), id);
    RECT r{};
    ::GetWindowRect(button, &r);
    m_clock.Advance(1000);
    mv::input::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mv::PumpMessages();
  }
  // Undoes the last step, checks that it was the only one, and redoes nothing.
  void ExpectOneUndoStep() {
    ASSERT_TRUE(Model().GetUndoManager().CanUndo());
    ASSERT_TRUE(Model().Undo());
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step";
  }

  std::int32_t m_walls = 0;
  std::int32_t m_notes = 0;
  CDragDlg* m_bar = nullptr;
  CDockLayerDlg* m_form = nullptr;
};

TEST_F(LayerForm, ListsTheDocumentsLayersAndFollowsTheirChanges) {
  ASSERT_EQ(Rows(), Model().GetLayerCount());
  for (int i = 0; i < Rows(); ++i) {
    EXPECT_EQ(RowLayer(i), Model().GetLayerAt(i)->GetId()) << "document order";
    EXPECT_EQ(RowText(i), Model().GetLayerAt(i)->GetName());
  }
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_form->GetSafeHwnd(), CDockLayerDlg::kDelete)));

  // A layer added elsewhere appears at the next idle pass; removed, it goes.
  const std::int32_t added = Model().AddLayer(nullptr);
  Idle();
  EXPECT_EQ(RowOf(added), Rows() - 1);
  ASSERT_TRUE(Model().DeleteLayer(nullptr, added));
  ASSERT_TRUE(Model().DeleteLayer(nullptr, m_walls));
  ASSERT_TRUE(Model().DeleteLayer(nullptr, m_notes));
  Idle();
  EXPECT_EQ(Rows(), 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_form->GetSafeHwnd(), CDockLayerDlg::kDelete)))
      << "the last layer cannot go";

  // No document: the list empties and the form is disabled.
  m_app.m_pDocManager->CloseAllDocuments(TRUE);
  m_doc = nullptr;
  Idle();
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd()));
}

TEST_F(LayerForm, AClickOnAFlagCellIsOneUndoStep) {
  const std::int32_t active = Model().GetActiveLayerId();
  struct Case {
    const char* what;
    std::int32_t layer;
    int column;
    bool changes;
    std::uint8_t flip;  // the flag bit that changes
    bool told = false;  // a message says why nothing changed
  };
  const Case cases[] = {
      {"show a hidden layer", m_walls, LayerColumn::kVisible, true, CMVLayer::kVisible},
      {"unlock a locked layer", m_notes, LayerColumn::kLocked, true, CMVLayer::kLocked},
      {"stop printing a layer", m_walls, LayerColumn::kPrintable, true, CMVLayer::kPrintable},
      {"print toggles on the active layer too", active, LayerColumn::kPrintable, true, CMVLayer::kPrintable},
      {"the active layer stays visible", active, LayerColumn::kVisible, false, 0, true},
      {"the active layer stays unlocked", active, LayerColumn::kLocked, false, 0, true},
      {"the colour-mode box", m_notes, LayerColumn::kColor, true, CMVLayer::kColored},
      {"a name cell changes nothing", m_walls, LayerColumn::kName, false, 0},
  };
  std::u16string told;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    told = request.text;
    return IDOK;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model().GetUndoManager().Clear();
    told.clear();
    const std::uint8_t before = Model().FindLayer(c.layer)->GetFlags();
    ClickCell(RowOf(c.layer), c.column, c.column == LayerColumn::kColor ? 5 : -1);
    EXPECT_EQ(Model().FindLayer(c.layer)->GetFlags(), before ^ c.flip);
    EXPECT_EQ(told.find(u"active layer") != std::u16string::npos, c.told) << "message: " << told.size();
    if (!c.changes) {
      EXPECT_FALSE(Model().GetUndoManager().CanUndo());
      continue;
    }
    ExpectOneUndoStep();
    EXPECT_EQ(Model().FindLayer(c.layer)->GetFlags(), before);
  }
}

TEST_F(LayerForm, TheActiveColumnMakesALayerActiveAndVisible) {
  const std::int32_t before = Model().GetActiveLayerId();
  ClickCell(RowOf(m_walls), LayerColumn::kActive);
  EXPECT_EQ(Model().GetActiveLayer(), m_walls);
  EXPECT_TRUE(Model().FindLayer(m_walls)->IsVisible());
  EXPECT_EQ(::SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), RowOf(m_walls))
      << "the clicked row is selected";
  ExpectOneUndoStep();
  EXPECT_EQ(Model().GetActiveLayerId(), before);
  EXPECT_FALSE(Model().FindLayer(m_walls)->IsVisible());
}

TEST_F(LayerForm, HidingOrLockingALayerDropsItsObjectsFromTheSelection) {
  CMVShape& onNotes = Box(100, 100, 200, 200);
  CMVShape& other = Box(300, 100, 400, 200);
  ASSERT_TRUE(Model().SetLayerLocked(nullptr, m_notes, false));
  ASSERT_TRUE(onNotes.SetLayer(nullptr, m_notes));
  ASSERT_TRUE(m_view->SelectObject(&onNotes));
  ASSERT_TRUE(m_view->SelectObject(&other));
  Idle();
  ClickCell(RowOf(m_notes), LayerColumn::kVisible);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetSelection().front().shape, &other);

  ASSERT_TRUE(Model().SetLayerVisible(nullptr, m_notes, true));
  ASSERT_TRUE(m_view->SelectObject(&onNotes));
  ClickCell(RowOf(m_notes), LayerColumn::kLocked);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetSelection().front().shape, &other);
}

TEST_F(LayerForm, TheColourCellAsksForAColourAndSwitchesTheColourModeOn) {
  COLORREF offered = 0;
  bool accept = false;
  mv::SetLayerColorChooser([&](COLORREF& color) {
    offered = color;
    color = RGB(10, 200, 30);
    return accept;
  });
  const COLORREF before = Model().FindLayer(m_walls)->GetColor().GetRGB(Model().GetIndexDecoder().GetPalette());
  ClickCell(RowOf(m_walls), LayerColumn::kColor, 30);
  EXPECT_EQ(offered, before) << "the dialog starts on the layer's colour";
  EXPECT_FALSE(Model().FindLayer(m_walls)->IsColored()) << "cancelled";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  accept = true;
  ClickCell(RowOf(m_walls), LayerColumn::kColor, 30);
  const CMVLayer& walls = *Model().FindLayer(m_walls);
  EXPECT_TRUE(walls.IsColored());
  EXPECT_EQ(walls.GetColor().GetRGB(Model().GetIndexDecoder().GetPalette()), RGB(10, 200, 30));
  ExpectOneUndoStep();
  EXPECT_FALSE(Model().FindLayer(m_walls)->IsColored());
  EXPECT_EQ(Model().FindLayer(m_walls)->GetColor().GetRGB(Model().GetIndexDecoder().GetPalette()), before);
}

TEST_F(LayerForm, AddAndDeleteButtonsAreOneUndoStepEach) {
  const int count = Model().GetLayerCount();
  ClickButton(CDockLayerDlg::kAdd);
  ASSERT_EQ(Model().GetLayerCount(), count + 1);
  EXPECT_EQ(Rows(), count + 1);
  ExpectOneUndoStep();
  Idle();
  EXPECT_EQ(Rows(), count);

  // Delete with the active layer selected is refused with a message.
  std::u16string told;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    told = request.text;
    return IDOK;
  });
  ClickCell(RowOf(Model().GetActiveLayerId()), LayerColumn::kName);
  ClickButton(CDockLayerDlg::kDelete);
  EXPECT_EQ(told, u" Can't delete active layer.");
  EXPECT_EQ(Model().GetLayerCount(), count);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  ClickCell(RowOf(m_walls), LayerColumn::kName);
  ClickButton(CDockLayerDlg::kDelete);
  EXPECT_EQ(Model().FindLayer(m_walls), nullptr);
  EXPECT_EQ(RowOf(m_walls), -1);
  ExpectOneUndoStep();
  EXPECT_NE(Model().FindLayer(m_walls), nullptr);
}

TEST_F(LayerForm, ALabelEditRenamesTheLayerAndEscapeChangesNothing) {
  const int row = RowOf(m_walls);
  ClickCell(row, LayerColumn::kName);
  ::SetFocus(List());  // the click gave the focus back to the frame
  mv::input::Key(VK_F2);
  AppPump();
  ASSERT_NE(::SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0), 0);
  mv::input::Key(VK_ESCAPE);
  AppPump();
  EXPECT_EQ(Model().FindLayer(m_walls)->GetName(), u"Walls");
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  ClickCell(row, LayerColumn::kName);
  m_clock.Advance(100);
  RECT cell = mv::rows::CellRect(List(), row, LayerColumn::kName);
  ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  mv::input::Click((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);  // the second click
  AppPump();
  const HWND edit = reinterpret_cast<HWND>(::SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr) << "a double click on the name edits it";
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  mv::input::Text(u"Outer walls");
  mv::input::Key(VK_RETURN);
  AppPump();
  EXPECT_EQ(Model().FindLayer(m_walls)->GetName(), u"Outer walls");
  EXPECT_EQ(RowText(row), u"Outer walls");
  ExpectOneUndoStep();
  EXPECT_EQ(Model().FindLayer(m_walls)->GetName(), u"Walls");
}

TEST_F(LayerForm, ColumnsNarrowWhenTheRowsNoLongerFit) {
  const int perPage = static_cast<int>(::SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(perPage, Rows());
  EXPECT_EQ(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, 0, 0), 58);
  std::vector<std::int32_t> added;
  while (Model().GetLayerCount() <= perPage) added.push_back(Model().AddLayer(nullptr));
  Idle();
  const int narrow[] = {62, 22, 21, 21, 21, 39};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, c, 0), narrow[c]) << c;
  for (std::int32_t id : added) ASSERT_TRUE(Model().DeleteLayer(nullptr, id));
  Idle();
  const int wide[] = {58, 24, 24, 24, 24, 39};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, c, 0), wide[c]) << c;
}

TEST_F(LayerForm, ShapesDraggedFromTheViewAndDroppedOnARowGoToItsLayer) {
  CMVShape& first = Box(100, 100, 200, 200);
  CMVShape& second = Box(300, 100, 400, 200);
  const std::int32_t before = first.GetLayer();
  ASSERT_TRUE(m_view->SelectObject(&first));
  ASSERT_TRUE(m_view->SelectObject(&second));
  DragInfoRecord record;
  record.instance = mv::drag_info::InstanceId();
  record.document = mv::drag_info::DocumentId(Model());
  struct Refused {
    const char* what;
    DragInfoRecord record;
  };
  DragInfoRecord otherProgram = record, master = record, otherDocument = record;
  otherProgram.instance += 1;
  master.sourceKind = DragInfoRecord::kSourceMaster;
  otherDocument.document += 1;
  for (const Refused& c : {Refused{"another running program", otherProgram}, Refused{"a library master", master},
                           Refused{"another document", otherDocument}})
    EXPECT_FALSE(m_form->List().AcceptsDrag(c.record.ToBytes())) << c.what;
  EXPECT_FALSE(m_form->List().AcceptsDrag({})) << "no drag information";
  ASSERT_TRUE(m_form->List().AcceptsDrag(record.ToBytes()));

  // Dropped on the locked layer: both shapes move, and leave the selection.
  RECT cell = mv::rows::CellRect(List(), RowOf(m_notes), LayerColumn::kName);
  ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  ASSERT_TRUE(m_form->List().SelectRowAt(POINT{cell.left + 5, cell.top + 5}));
  EXPECT_EQ(m_form->List().SelectedLayer(), m_notes);
  ASSERT_TRUE(m_form->List().DropOnSelectedLayer());
  EXPECT_EQ(first.GetLayer(), m_notes);
  EXPECT_EQ(second.GetLayer(), m_notes);
  EXPECT_TRUE(m_view->GetSelection().empty());
  ExpectOneUndoStep();
  EXPECT_EQ(first.GetLayer(), before);
  EXPECT_EQ(second.GetLayer(), before);
}

// The active layer's name is marked blue; on a selected row, whose cell is
// blue itself, it must still be readable: light text, nothing darker than
// the cell.
TEST_F(LayerForm, TheActiveLayersNameIsReadableOnASelectedRow) {
  const std::int32_t active = Model().GetActiveLayerId();
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    ClickCell(RowOf(selected ? active : m_walls), LayerColumn::kName);
    Idle();
    ::UpdateWindow(List());
    RECT cell = mv::rows::CellRect(List(), RowOf(active), LayerColumn::kName);
    ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    cairo_surface_t* screen = mv::ComposeScreen();
    cairo_surface_flush(screen);
    const unsigned char* data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    int blueText = 0, lightText = 0, darkOnSelection = 0;
    for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
      for (int x = cell.left + 2; x < cell.right - 2; ++x) {
        const unsigned char* p = data + y * stride + 4 * x;
        const int r = p[2], g = p[1], b = p[0];
        if (b > 180 && r < 90 && g < 110) ++blueText;
        if (r > 200 && g > 200 && b > 200) ++lightText;
        if (r + g + b < 61 + 128 + 223 - 60) ++darkOnSelection;
      }
    cairo_surface_destroy(screen);
    if (!selected) {
      EXPECT_GT(blueText, 10) << "the name is blue";
    } else {
      EXPECT_GT(lightText, 10) << "the name is light on the blue cell";
      EXPECT_EQ(darkOnSelection, 0) << "no dark text on the blue cell";
    }
  }
}

TEST_F(LayerForm, LooksAsBefore) {
  // Walls active and selected, Notes in its colour with a long name.
  ASSERT_TRUE(Model().SetActiveLayer(nullptr, m_walls));
  ASSERT_TRUE(Model().SetLayerColored(nullptr, m_notes, true));
  ASSERT_TRUE(Model().SetLayerName(nullptr, m_notes, u"Notes and dimensions"));
  Idle();
  ClickCell(RowOf(m_walls), LayerColumn::kName);
  Idle();
  ExpectWindowLooksAsBefore(m_form->GetSafeHwnd(), "layer_form.png");
}

TEST(LayerRowText, NamesTooWideAreCutWithAnEllipsis) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(200, 100);
  const HDC dc = ::GetDC(nullptr);
  SIZE one{}, dots{};
  ::GetTextExtentPoint32W(dc, u"W", 1, &one);
  ::GetTextExtentPoint32W(dc, u"...", 3, &dots);
  EXPECT_EQ(mv::rows::ShortenToWidth(dc, u"Walls", 400), u"Walls");
  const std::u16string cut = mv::rows::ShortenToWidth(dc, u"Walls and windows", 6 * one.cx + dots.cx + 2);
  EXPECT_LT(cut.size(), std::u16string(u"Walls and windows").size());
  EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
  EXPECT_EQ(std::u16string(u"Walls and windows").rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "a prefix";
  EXPECT_EQ(mv::rows::ShortenToWidth(dc, u"WWW", one.cx), u"W...") << "one character is always kept";
  ::ReleaseDC(nullptr, dc);
  mv::ResetWindowSystem();
}

}  // namespace
}  // namespace mv::paneltests
