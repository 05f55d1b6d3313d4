// The custom properties dialog: one row per custom property of a shape,
// its label and an editor chosen by the property's type (text, fixed or
// variable list, Boolean, colour), in a scrolling area; the prompt of the
// focused row shows below. OK writes the changed values (and the items a
// variable list gained) back through the shape's undoable setters. Mode 1
// asks for the properties marked Verify right after a shape was placed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/mv_color.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVCustomProp;
class CMVPaint;
class CMVUndoManager;

inline constexpr UINT kCustomPropTemplateId = 501;

namespace mv::custom_prop_ids {
inline constexpr int kScroll = 1088, kDefine = 1082, kPrompt = 1075, kPromptLabel = 1372;
inline constexpr int kLine1 = 1404, kLine2 = 1405;
inline constexpr int kFirstLabel = 1100, kFirstEditor = 1500, kFirstListEditor = 2500;
}  // namespace mv::custom_prop_ids

// The rows' container: scrolls them and hands their notifications, measure
// and draw requests to the dialog.
class MVScrollCtrl : public CWnd {
 public:
  static constexpr int kLineStep = 5;
  static constexpr int kPageStep = 20;

  BOOL Create(CWnd* parent, const RECT& rect, DWORD style, UINT id);
  // The size of what the rows cover; a bar is shown only when needed.
  void SetContentSize(int width, int height);
  // A scroll request of bar SB_HORZ or SB_VERT.
  void OnScroll(int bar, WORD code, int thumb);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// One label or editor of a row.
struct MVCtrlItem {
  enum Kind { kLabel = 1, kEdit = 2, kFixedList = 3, kVariableList = 4, kColorList = 5 };
  MVCtrlItem() = default;
  MVCtrlItem(const MVCtrlItem&) = delete;
  MVCtrlItem& operator=(const MVCtrlItem&) = delete;
  virtual ~MVCtrlItem();

  int kind = kLabel;
  std::unique_ptr<CMVControl> wrapper;  // labels and edit boxes
  HWND window = nullptr;                // owned
  CMVCustomProp* property = nullptr;
  std::u16string value;
  std::u16string format;
  MV_COLOR customColor;  // a colour list's colour outside its palette items
};

class CMVDlgCustomProp : public CMVDialog {
 public:
  static constexpr int kModeNormal = 0;
  static constexpr int kModeVerify = 1;

  CMVDlgCustomProp(CMVUndoManager* undo, CMVPaint* shape, int mode, CWnd* parent = nullptr);
  ~CMVDlgCustomProp() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  const std::vector<std::unique_ptr<MVCtrlItem>>& GetItems() const { return m_items; }
  // How much lower the dialog is than its template (negative: higher).
  int GetShrink() const { return m_shrink; }
  MVScrollCtrl& GetScroller() { return m_scroller; }

 protected:
  void OnDestroy();
  void OnDefine();
  void BuildRows();
  void DestroyRows();
  void PutValue(MVCtrlItem& item);
  void FillColorList(MVCtrlItem& item);
  void ReadEditors();
  void WriteBack();
  void ShowPrompt(const CMVCustomProp* property);
  void Resize(int reduction, int newWidth);
  MVCtrlItem* ItemOfWindow(HWND window);
  void DrawColorItem(const DRAWITEMSTRUCT& draw);

  CMVUndoManager* m_undo;
  CMVPaint* m_shape;
  int m_mode;
  std::vector<std::unique_ptr<MVCtrlItem>> m_items;
  std::vector<int> m_ownerDrawnIds;
  MVScrollCtrl m_scroller;
  std::unique_ptr<CMVStaticTextControl> m_prompt;
  int m_shrink = 0;
  int m_widthChange = 0;

  DECLARE_MESSAGE_MAP()
};

// After a shape was placed for the user: runs the dialog in verify mode
// when one of its custom properties is marked Verify. True when it ran.
bool EditCustomPropertiesDialog(CMVPaint* shape, CMVUndoManager* undo);
