// CMVSButtonLookDialog: how one toolbar or menu button looks in customize
// mode: image only, text only or both; the standard image of its command or
// an image of the user image strip (new ones drawn, existing ones edited in
// the button image editor); and its text. The button changes only on OK;
// New and Edit change the user image strip at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "uiframework/mvs_image_grid.h"

class CMVSImageStrip;
class CMVSToolbarButton;
class CMVSUserTool;

class CMVSButtonLookDialog : public CDialog {
 public:
  CMVSButtonLookDialog(CMVSToolbarButton* button, CMVSImageStrip* images, CWnd* parent, int firstImage = 0,
                       BOOL inMenu = FALSE);
  ~CMVSButtonLookDialog() override;

  CMVSImageGrid& GetGrid() { return m_grid; }
  int GetSelectedImage() const { return m_selectedImage; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnImageOnly();
  void OnTextOnly();
  void OnImageAndText();
  void OnUserImage();
  void OnDefaultImage();
  void OnGridSelection();
  void OnNewImage();
  void OnEditImage();
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void RebuildGridButtons();
  void UpdateControls();
  // The standard image of the command; -1 without one.
  int DefaultImage() const;
  void Enable(int id, BOOL on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); }
  // Runs the image editor on a bitmap of the strip's image size; TRUE on OK.
  BOOL EditBitmap(HBITMAP bitmap);

  CMVSToolbarButton* m_button;
  CMVSImageStrip* m_images;  // the user image strip; null when the application has none
  int m_firstImage;
  BOOL m_inMenu;
  CMVSUserTool* m_userTool = nullptr;
  CMVSImageGrid m_grid;
  std::vector<std::unique_ptr<CMVSToolbarButton>> m_gridButtons;
  int m_selectedImage;
  BOOL m_showImage;
  BOOL m_showText;
  BOOL m_userImage;
  CString m_text;
  CString m_description;
  CString m_shortcut;  // the text after the first tab, put back on OK
  RECT m_previewRect{};
};
