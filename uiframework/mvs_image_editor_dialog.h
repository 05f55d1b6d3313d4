// CMVSImageEditorDialog: a small pixel editor for one toolbar button image.
// It edits the caller's bitmap in place; the caller keeps the result only
// when the dialog ends with IDOK. There is no undo.
#pragma once

#include "platform/afx/afx_dialog.h"
#include "uiframework/mvs_image_editor_controls.h"

class CMVSImageEditorDialog : public CDialog {
 public:
  CMVSImageEditorDialog(HBITMAP bitmap, CWnd* parent);

  CMVSPixelCanvas& GetCanvas() { return m_canvas; }
  CMVSImagePalette& GetPalette() { return m_palette; }
  RECT GetPreviewRect() const { return m_previewRect; }
  void RepaintPreview();
  // The canvas changed its tool by itself (after picking a colour).
  void OnToolChanged() { CheckCurrentTool(); }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateToolsBar();
  void CheckCurrentTool();
  void EnablePaste();
  void Clear();
  void Copy();
  void Paste();

  HBITMAP m_bitmap;  // not owned
  int m_width = 0, m_height = 0;
  CMVSPixelCanvas m_canvas;
  CMVSImagePalette m_palette;
  RECT m_previewRect{};
  RECT m_previewFrame{};
};
