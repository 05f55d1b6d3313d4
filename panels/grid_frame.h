// CGridFrame: the shape table window's frame, with its Formula Bar: a strip
// across the top holding the cancel, apply and lock buttons and the formula
// box that edits the table view's current cell.
#pragma once

#include "docwindows/frames.h"
#include "panels/table_edit.h"

class CFormulaBar : public CWnd {
 public:
  static constexpr UINT kBarId = 0xE800;
  static constexpr UINT kEditId = 36546;
  static constexpr int kHeight = 26;

  BOOL CreateBar(CFrameWnd* frame);
  CTableEdit& GetEdit() { return m_edit; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()

 private:
  CTableEdit m_edit;
};

class CGridFrame : public CBaseFrame {
  DECLARE_DYNCREATE(CGridFrame)

 public:
  int GetFrameKind() const override { return kFrameTable; }
  CFormulaBar& GetFormulaBar() { return m_bar; }

 protected:
  int OnCreate(CREATESTRUCT* cs);

  DECLARE_MESSAGE_MAP()

 private:
  CFormulaBar m_bar;
};
