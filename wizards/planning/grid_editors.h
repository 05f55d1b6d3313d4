// The grid's in-place editors: a number box that only takes text forming a
// number within its range, and the cell editors that read and write one
// value of the object a grid row carries.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/afx_edit.h"
#include "platform/controls/common_controls_ext.h"
#include "wizards/planning/calendar_controls.h"
#include "wizards/planning/grid_cross.h"

namespace mv::wizards {

class CNumberEditorCtrl : public CEdit {
 public:
  ~CNumberEditorCtrl() override;
  bool CreateHidden(CWnd& parent, DWORD style);

  void SetValue(double value);
  // The number the text holds; the last accepted value when it holds none.
  double GetValue();
  void SetFloat(bool decimal, int decimals);
  void SetRange(double minimum, double maximum);
  void SetRangeEnabled(bool useMinimum, bool useMaximum);
  void SetPrefix(const std::u16string& prefix);
  void SetSuffix(const std::u16string& suffix);

  // Whether typing `character` over the current selection is allowed; an
  // allowed number becomes the current value.
  bool AcceptCharacter(char16_t character);
  // Starts from a typed character: a digit (or an allowed minus sign)
  // replaces the text; anything else selects it all.
  void StartWith(int character);
  virtual bool OnKeyDown(int reserved, UINT key, UINT flags);
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  double Clamped(double value) const;
  void Show();
  bool Parse(const std::u16string& text, double& value) const;
  bool MinusAllowed() const { return !m_useMinimum || m_minimum < 0; }

  double m_value = 0, m_minimum = 0, m_maximum = 0;
  bool m_useMinimum = false, m_useMaximum = false, m_decimal = false;
  int m_decimals = 2;
  std::u16string m_prefix, m_suffix;
  bool m_created = false;
};

// What the cell editors share: the font made from the grid's record and the
// data object of the edited row.
class GridCellEditorFont {
 public:
  ~GridCellEditorFont();
  void Apply(HWND control, const GridFontRecord& record);

 private:
  HFONT m_font = nullptr;
};

template <typename Data>
Data* EditedObject(const CPPGridCross* grid) {
  if (grid == nullptr || grid->EditRow() < 0 || grid->EditRow() >= grid->GetRowCount()) return nullptr;
  return static_cast<Data*>(grid->GetRow(grid->EditRow())->data);
}

// Places `control` on `rect` (inclusive corners), shows it and focuses it.
void ShowEditorOn(HWND control, const RECT& rect, int grow);
// Hides `control`; the focus it held goes back to the grid window, so that
// the keys after an edit reach the grid.
void HideEditor(HWND control);

template <typename Data>
class CPPGridCrossEditNumber : public CNumberEditorCtrl, public CPPGridCrossInplaceEdit {
 public:
  using Getter = std::function<double(const Data&)>;
  using Setter = std::function<void(Data&, double)>;
  CPPGridCrossEditNumber(Getter getter, Setter setter) : m_get(std::move(getter)), m_set(std::move(setter)) {}
  bool CreateIn(CWnd& gridWindow) { return CreateHidden(gridWindow, ES_AUTOHSCROLL); }

  bool OnKeyDown(int, UINT key, UINT) override { return CPPGridCrossInplaceEdit::OnKey(static_cast<int>(key)); }
  void Begin(const RECT& rect, int, int, int character) override {
    ShowEditorOn(m_hWnd, rect, 0);
    StartWith(character);
  }
  void Hide() override { HideEditor(m_hWnd); }
  void LoadValue() override {
    if (Data* data = EditedObject<Data>(grid)) SetValue(m_get(*data));
  }
  void StoreValue() override {
    if (Data* data = EditedObject<Data>(grid)) m_set(*data, GetValue());
  }
  void SetFont(const GridFontRecord& font) override { m_font.Apply(m_hWnd, font); }

 private:
  Getter m_get;
  Setter m_set;
  GridCellEditorFont m_font;
};

template <typename Data>
class CPPGridCrossEditDate : public CCalendarCtrl, public CPPGridCrossInplaceEdit {
 public:
  using Getter = std::function<double(const Data&)>;
  using Setter = std::function<void(Data&, double)>;
  CPPGridCrossEditDate(Getter getter, Setter setter) : m_get(std::move(getter)), m_set(std::move(setter)) {}
  bool CreateIn(CWnd& gridWindow) { return CreateHidden(gridWindow, DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT); }

  bool OnKeyDown(int, UINT key, UINT) override { return CPPGridCrossInplaceEdit::OnKey(static_cast<int>(key)); }
  void Begin(const RECT& rect, int, int, int) override { ShowEditorOn(m_hWnd, rect, 2); }
  void Hide() override { HideEditor(m_hWnd); }
  void LoadValue() override {
    if (Data* data = EditedObject<Data>(grid)) SetDate(TmOfSerial(m_get(*data)));
  }
  void StoreValue() override {
    Data* data = EditedObject<Data>(grid);
    if (data == nullptr) return;
    std::tm date{};
    GetDate(date);
    m_set(*data, SerialOfTm(date));
  }
  void SetFont(const GridFontRecord& font) override { m_font.Apply(m_hWnd, font); }

 private:
  Getter m_get;
  Setter m_set;
  GridCellEditorFont m_font;
};

template <typename Data>
class CPPGridCrossEditText : public CEdit, public CPPGridCrossInplaceEdit {
 public:
  using Getter = std::function<std::u16string(const Data&)>;
  using Setter = std::function<void(Data&, const std::u16string&)>;
  CPPGridCrossEditText(Getter getter, Setter setter) : m_get(std::move(getter)), m_set(std::move(setter)) {}
  ~CPPGridCrossEditText() override {
    if (m_hWnd != nullptr) DestroyWindow();
  }
  bool CreateIn(CWnd& gridWindow, const GridFontRecord& font) {
    if (!CEdit::Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 1, 1}, &gridWindow, 0)) return false;
    m_font.Apply(m_hWnd, font);
    return true;
  }

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) return OnKey(static_cast<int>(msg->wParam));
    return FALSE;
  }
  void Begin(const RECT& rect, int, int, int character) override {
    ShowEditorOn(m_hWnd, rect, 0);
    if (character < 32) {
      SetSel(0, -1);
    } else {
      const char16_t typed[2] = {static_cast<char16_t>(character), 0};
      SetWindowText(typed);
      SetSel(1, 1);
    }
    ::SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
  }
  void Hide() override { HideEditor(m_hWnd); }
  void LoadValue() override {
    if (Data* data = EditedObject<Data>(grid)) SetWindowText(m_get(*data).c_str());
  }
  void StoreValue() override {
    Data* data = EditedObject<Data>(grid);
    if (data == nullptr) return;
    const std::u16string text = GetWindowText().Str();
    m_set(*data, text);
    grid->SetCellText(grid->EditRow(), grid->EditColumn(), text);
  }
  void SetFont(const GridFontRecord& font) override { m_font.Apply(m_hWnd, font); }

 private:
  Getter m_get;
  Setter m_set;
  GridCellEditorFont m_font;
};

}  // namespace mv::wizards
