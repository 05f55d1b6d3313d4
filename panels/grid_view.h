// CGridView: the shape table window's view. It shows every section of one
// object's property table as a stack of small grids (100-pixel columns,
// 16-pixel rows under a caption row), keeps a current section and cell,
// moves it with the mouse and the arrow keys, collapses sections, scrolls,
// and edits the current cell through the frame's Formula Bar: typed text is
// compiled into the cell as one undo step of the document.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "docwindows/frames.h"
#include "panels/table_apply.h"
#include "panels/table_cells.h"

class CMavelDoc;
class CMVDocument;
class CTableEdit;

namespace mv {
// Commands of the table view.
namespace table_cmd {
constexpr UINT kCancel = 36544;
constexpr UINT kApply = 36545;
constexpr UINT kCopyCell = 36547;
constexpr UINT kValuesMode = 36548;
constexpr UINT kFormulasMode = 36549;
constexpr UINT kInsertSection = 36550;
constexpr UINT kShowSections = 36551;
constexpr UINT kAddRow = 36552;
constexpr UINT kDeleteRow = 36553;
constexpr UINT kEditChanged = 36555;
constexpr UINT kSaveAsText = 37495;
constexpr UINT kPageUp = 37508;
constexpr UINT kPageDown = 37509;
constexpr UINT kLockValue = 37640;
constexpr UINT kCopy = 57634;
constexpr UINT kCut = 57635;
constexpr UINT kPaste = 57637;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;
constexpr UINT kNewWindow = 57648;
}  // namespace table_cmd
}  // namespace mv

class CGridView : public CBaseView {
  DECLARE_DYNCREATE(CGridView)

 public:
  // Layout of the sheet, in pixels.
  static constexpr int kMargin = 5;
  // Hit codes (the section's, plus the collapse button).
  static constexpr int kHitNothing = 0;
  static constexpr int kHitCaption = 1;
  static constexpr int kHitCell = 2;
  static constexpr int kHitCollapse = 3;
  // Bit of the visible-sections mask that stands for formulas mode.
  static constexpr std::uint32_t kFormulasBit = 0x10000000;

  struct Hit {
    int code = kHitNothing;
    int section = -1;
    int row = -1;
    int column = -1;
  };

  CGridView() = default;
  ~CGridView() override;

  // ---- the document's view of it ----
  bool IsTableView() const override { return true; }
  // Looked up by identifier: the object may leave the document under it.
  CMVPaint* GetTableObject() const override;
  // Builds the object's sections; null drops them (and the object).
  void BindObject(CMVPaint* object) override;
  std::int32_t GetShownPageId() const override;
  // The document's refresh: rebuilds when rows changed, shows the current
  // cell's text again unless the user is typing, repaints.
  void RepaintChanges() override { Refresh(); }
  void RedrawWhole() override { Refresh(); }
  void InvalidateObject(CMVSIOwner&) override {}
  void Refresh();
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  CMavelDoc* GetDrawing() const;
  CMVDocument* GetModel() const;
  const mv::TableSections& GetSections() const { return m_sections; }
  int GetCurrentSection() const { return m_current; }
  bool IsFormulasMode() const { return m_formulas; }
  bool IsEditing() const { return m_editing; }
  void SetEditing(bool editing) { m_editing = editing; }
  int GetScrollX() const { return m_scrollX; }
  int GetScrollY() const { return m_scrollY; }
  int GetLineStepY() const { return m_lineY; }
  int GetContentWidth() const { return m_contentWidth; }
  int GetContentHeight() const { return m_contentHeight; }

  // ---- sections and cells ----
  void RebuildKeepingPosition();
  void Layout();
  // Section -1 clears the selection.
  void SelectCell(int section, int row, int column);
  void SelectSection(int section);
  void SetCollapsed(int section, bool collapsed);
  // Client coordinates.
  Hit HitTest(int x, int y) const;
  void ScrollVertically(int delta);
  void ScrollHorizontally(int delta);
  std::uint32_t GetVisibleSectionsMask() const;
  void SetVisibleSectionsMask(std::uint32_t mask);
  // The window state a drawing keeps: the visible-sections mask in the
  // zoom's place and the scroll position.
  double GetSavedZoom() const override { return static_cast<double>(GetVisibleSectionsMask()); }
  POINT GetSavedScroll() const override { return POINT{m_scrollX, m_scrollY}; }
  void RestoreZoomAndScroll(double mask, POINT scroll) override;
  void SetFormulasMode(bool formulas);
  // The cell's text in a mode of mv::TableTextMode; the text the Formula
  // Bar shows for it with the modifier keys held now.
  std::u16string GetCellText(int section, int row, int column, int mode) const;
  std::u16string GetDisplayText(int section, int row, int column) const;
  // Compiles `text` into the current cell; anything but kApplied changed
  // nothing (the Apply command tells the user why).
  mv::CellApply ApplyCellText(const std::u16string& text);
  // The client rectangle of a cell, scrolled.
  RECT CellRect(int section, int row, int column) const;
  // Moves the current cell as the arrow keys do (VK_UP, VK_DOWN, VK_LEFT,
  // VK_RIGHT); false when it stays.
  bool MoveCurrentCell(UINT key);

  // ---- the Formula Bar ----
  CTableEdit* GetFormulaEdit() const;
  std::u16string GetFormulaText() const;
  void SetFormulaText(const std::u16string& text);

  // Process-wide: the mode a new view starts in.
  static bool LastFormulasMode();

  // ---- commands ----
  void OnCancelEdit();
  void OnCloseTable();
  void OnApply();
  void OnLockValue();
  void OnCopyCell();
  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnUndo();
  void OnRedo();
  void OnValuesMode() { SetFormulasMode(false); }
  void OnFormulasMode() { SetFormulasMode(true); }
  void OnEditChanged() { m_editing = true; }
  void OnSaveAsText();
  void OnPageUp();
  void OnPageDown();
  // Writes the table to `path` (no dialog); false, the user told, when it
  // could not be written.
  bool SaveTableAs(const std::u16string& path);

  // ---- sections and rows (table_sections.cpp) ----
  // Entries of the insert-section dialog: geometry, connection points,
  // control handles, variables, actions, custom properties, text.
  static constexpr std::size_t kInsertEntries = 7;
  static const std::array<std::uint32_t, kInsertEntries>& InsertEntryKinds();
  // Entries of the show-sections dialog, one section kind each.
  static constexpr std::size_t kShowEntries = 19;
  static const std::array<std::uint32_t, kShowEntries>& ShowEntryKinds();
  // Which insert entries the shown object can take.
  std::array<bool, kInsertEntries> InsertableEntries() const;
  // Adds the chosen sections to the object as one undo step; false when
  // nothing was added.
  bool InsertSections(const std::array<bool, kInsertEntries>& chosen);
  // Show entries: whether a section of the kind exists, and whether it is
  // shown (the last one's state where several share the kind).
  void GetShowEntries(std::array<bool, kShowEntries>& available, std::array<bool, kShowEntries>& visible) const;
  // Every section takes its entry's flag; a current section that went out
  // of sight hands the selection on.
  void ShowSections(const std::array<bool, kShowEntries>& visible);
  bool CanAddRow() const;
  bool CanDeleteRow() const;
  // One undo step each; the table is built again keeping the current cell.
  void AddRow();
  void DeleteRow();
  void OnInsertSection();
  void OnShowSections();
  void OnAddRow() { AddRow(); }
  void OnDeleteRow() { DeleteRow(); }
  // One more table window on the same object, refused while a script runs.
  void OnNewWindow();

 protected:
  void OnUpdateLockValue(CCmdUI* ui);
  void OnUpdateCopyCell(CCmdUI* ui);
  void OnUpdateUndo(CCmdUI* ui);
  void OnUpdateRedo(CCmdUI* ui);
  void OnUpdateValuesMode(CCmdUI* ui);
  void OnUpdateFormulasMode(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateAddRow(CCmdUI* ui);
  void OnUpdateDeleteRow(CCmdUI* ui);
  void OnUpdateNewWindow(CCmdUI* ui);

  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  BOOL OnEraseBkgnd(HDC dc);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void Click(CPoint point);
  void Paint(HDC dc, const RECT& clip);
  void PaintSection(HDC dc, const CMVSITable& section, int x, int y, int lengthUnit, int angleUnit);
  void DropSections();
  int LengthUnit() const;
  int AngleUnit() const;
  // Focus into the Formula Bar, all its text selected.
  void FocusFormulaBar(bool selectAll);
  void InsertIntoFormulaBar(const std::u16string& text);
  void ScrollBy(int bar, int delta);
  void ScrollTo(int bar, int position);
  void ShowFormulaTextOfCurrent();
  void UpdateCursor(CPoint point);
  // The current section, null when none.
  const CMVSITable* CurrentSection() const;
  // The number of the geometry section at `section` among the object's
  // geometry sections.
  int GeometryNumber(int section) const;
  // Closes a row or section change: the views hear of the object, the
  // change ends with a full refresh and the table is built again.
  void EndTableChange(CMVDocument& model, CMVPaint& object);

  mv::TableSections m_sections;
  std::int32_t m_objectId = 0;  // 0: no object
  int m_current = 0;
  bool m_formulas = false;
  bool m_editing = false;
  int m_scrollX = 0;
  int m_scrollY = 0;
  int m_pageX = 0, m_pageY = 0;
  int m_lineX = 0, m_lineY = 0;
  int m_contentWidth = 0;
  int m_contentHeight = 0;
  HCURSOR m_cursor = nullptr;
  HFONT m_font = nullptr;
};
