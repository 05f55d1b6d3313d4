#include "uiframework/mvs_button_look_dialog.h"

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_image_editor_dialog.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_button.h"
#include "uiframework/mvs_user_tools.h"

using namespace mv::customize;

BEGIN_MESSAGE_MAP(CMVSButtonLookDialog, CDialog)
  ON_BN_CLICKED(kLookImageOnly, OnImageOnly)
  ON_BN_CLICKED(kLookTextOnly, OnTextOnly)
  ON_BN_CLICKED(kLookImageAndText, OnImageAndText)
  ON_BN_CLICKED(kLookUserImage, OnUserImage)
  ON_BN_CLICKED(kLookDefaultImage, OnDefaultImage)
  ON_BN_CLICKED(kLookGrid, OnGridSelection)
  ON_BN_CLICKED(kLookNew, OnNewImage)
  ON_BN_CLICKED(kLookEdit, OnEditImage)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CMVSButtonLookDialog::CMVSButtonLookDialog(CMVSToolbarButton* button, CMVSImageStrip* images, CWnd* parent,
                                           int firstImage, BOOL inMenu)
    : CDialog(kButtonLookDialog, parent),
      m_button(button),
      m_images(images),
      m_firstImage(firstImage),
      m_inMenu(inMenu),
      m_selectedImage(button->EffectiveImage()),
      m_showImage(button->showImage),
      m_showText(inMenu || button->textBelow ? TRUE : button->showText) {
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance()) m_userTool = tools->FindTool(button->command);
  m_userImage = button->userImage;
  if (!m_userImage && !m_userTool) m_userImage = DefaultImage() < 0 ? TRUE : FALSE;
}

CMVSButtonLookDialog::~CMVSButtonLookDialog() { m_grid.RemoveAll(); }

int CMVSButtonLookDialog::DefaultImage() const {
  const auto found = CMVSToolBar::defaultImages.find(m_button->command);
  return found == CMVSToolBar::defaultImages.end() ? -1 : found->second;
}

void CMVSButtonLookDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kLookText, m_text);
  DDX_Text(dx, kLookDescription, m_description);
}

BOOL CMVSButtonLookDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_grid.SubclassDlgItem(kLookGrid, this);
  ::ShowWindow(::GetDlgItem(m_hWnd, kLookPreviewFrame), SW_HIDE);
  if (m_images) {
    m_grid.SetImages(m_images);
    RebuildGridButtons();
    m_grid.SelectByImage(m_userImage ? m_selectedImage : -1);
  } else {
    m_grid.EnableWindow(FALSE);
    Enable(kLookUserImage, FALSE);
    if (m_selectedImage < 0) {
      Enable(kLookImageOnly, FALSE);
      Enable(kLookImageAndText, FALSE);
    }
  }
  CheckDlgButton(!m_userImage || m_button->locked ? kLookDefaultImage : kLookUserImage, BST_CHECKED);
  if (m_showImage) {
    CheckDlgButton(m_showText ? kLookImageAndText : kLookImageOnly, BST_CHECKED);
  } else {
    CheckDlgButton(kLookTextOnly, BST_CHECKED);
    m_showText = TRUE;
    m_grid.EnableWindow(FALSE);
  }
  const int tab = m_button->text.Find(u'\t');
  m_text = tab >= 0 ? m_button->text.Left(tab) : m_button->text;
  m_shortcut = tab >= 0 ? m_button->text.Mid(tab + 1) : CString();
  CFrameWnd* frame = m_pParentWnd ? AfxGetParentFrame(m_pParentWnd) : nullptr;
  if (!frame) frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame && frame->GetSafeHwnd()) frame->GetMessageString(m_button->command, m_description);
  if (m_inMenu) {
    for (int id : {kLookImageOnly, kLookTextOnly, kLookImageAndText}) Enable(id, FALSE);
  }
  if (m_button->textBelow) Enable(kLookImageOnly, FALSE);
  RECT place{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kLookPreviewFrame), &place);
  POINT topLeft{place.left, place.top};
  ::ScreenToClient(m_hWnd, &topLeft);
  const SIZE image = CMVSToolBar::GetStandardImages().GetImageSize();
  m_previewRect = {topLeft.x, topLeft.y, topLeft.x + image.cx, topLeft.y + image.cy};
  UpdateControls();
  UpdateData(FALSE);
  return TRUE;
}

void CMVSButtonLookDialog::RebuildGridButtons() {
  m_grid.RemoveAll();
  m_gridButtons.clear();
  for (int i = m_firstImage; m_images && i < m_images->GetCount(); ++i) {
    auto button = std::make_unique<CMVSToolbarButton>();
    button->AssignImage(i);
    m_grid.AddButton(button.get());
    m_gridButtons.push_back(std::move(button));
  }
  if (m_hWnd) Invalidate();
}

void CMVSButtonLookDialog::UpdateControls() {
  const BOOL locked = m_button->locked;
  const BOOL writable = m_images && !m_images->IsReadOnly();
  Enable(kLookText, m_showText && !(m_inMenu && m_userTool));
  m_grid.EnableWindow(m_showImage && m_userImage && !m_inMenu && !locked);
  Enable(kLookNew, m_showImage && writable && m_userImage && !m_inMenu && !locked);
  Enable(kLookEdit, m_showImage && writable && m_selectedImage >= 0 && m_userImage && !locked);
  Enable(kLookUserImage, m_showImage && m_images && !m_inMenu && !locked);
  Enable(kLookDefaultImage, m_userTool || (m_showImage && DefaultImage() >= 0 && !m_inMenu && !locked));
  ::InvalidateRect(m_hWnd, &m_previewRect, TRUE);
}

void CMVSButtonLookDialog::OnImageOnly() {
  m_showImage = TRUE;
  m_showText = FALSE;
  UpdateControls();
}

void CMVSButtonLookDialog::OnTextOnly() {
  m_showImage = FALSE;
  m_showText = TRUE;
  UpdateControls();
}

void CMVSButtonLookDialog::OnImageAndText() {
  m_showImage = TRUE;
  m_showText = TRUE;
  UpdateControls();
}

void CMVSButtonLookDialog::OnUserImage() {
  m_selectedImage = -1;
  m_userImage = TRUE;
  m_grid.SelectByImage(-1);
  CheckDlgButton(kLookDefaultImage, BST_UNCHECKED);
  UpdateControls();
}

void CMVSButtonLookDialog::OnDefaultImage() {
  m_selectedImage = DefaultImage();
  m_userImage = FALSE;
  CheckDlgButton(kLookUserImage, BST_UNCHECKED);
  UpdateControls();
}

void CMVSButtonLookDialog::OnGridSelection() {
  const CMVSToolbarButton* selected = m_grid.GetSelected();
  m_selectedImage = selected ? selected->EffectiveImage() : -1;
  Enable(kLookEdit, m_selectedImage >= 0 && m_images && !m_images->IsReadOnly());
}

void CMVSButtonLookDialog::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  // A user tool has no icon of its own to show here.
  if (!m_userTool && m_button->locked) {
    const BOOL showImage = m_button->showImage, showText = m_button->showText;
    m_button->showImage = TRUE;
    m_button->showText = FALSE;
    CDC dc;
    dc.Attach(hdc);
    m_button->DrawButton(&dc, CRect(m_previewRect), &CMVSToolBar::GetStandardImages(), TRUE, FALSE, FALSE, FALSE,
                         TRUE);
    dc.Detach();
    m_button->showImage = showImage;
    m_button->showText = showText;
  } else if (const int image = DefaultImage(); !m_userTool && image >= 0 && m_showImage) {
    CMVSImageStrip& standard = CMVSToolBar::GetStandardImages();
    MVSImageDrawState state;
    if (standard.PrepareDraw(state)) {
      standard.Draw(hdc, m_previewRect.left, m_previewRect.top, image);
      standard.EndDraw(state);
    }
  }
  ::EndPaint(m_hWnd, &ps);
}

BOOL CMVSButtonLookDialog::EditBitmap(HBITMAP bitmap) {
  CMVSImageEditorDialog editor(bitmap, this);
  return editor.DoModal() == IDOK ? TRUE : FALSE;
}

void CMVSButtonLookDialog::OnEditImage() {
  if (!m_images || m_selectedImage < 0) return;
  try {
    const SIZE size = m_images->GetImageSize();
    HDC screen = ::GetDC(m_grid.GetSafeHwnd());
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HDC memory = CreateCompatibleDC(screen);
    ::ReleaseDC(m_grid.GetSafeHwnd(), screen);
    if (!bitmap || !memory) {
      if (bitmap) DeleteObject(bitmap);
      if (memory) DeleteDC(memory);
      return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    MVSImageDrawState state;
    if (m_images->PrepareDraw(state)) {
      m_images->Draw(memory, 0, 0, m_selectedImage);
      m_images->EndDraw(state);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    if (EditBitmap(bitmap)) {
      m_images->ReplaceImage(m_selectedImage, bitmap);
      m_grid.Invalidate();
    }
    DeleteObject(bitmap);
  } catch (const CException&) {
    AfxMessageBox(kStrToolbarInternalError);
  }
}

void CMVSButtonLookDialog::OnNewImage() {
  if (!m_images) return;
  try {
    const SIZE size = m_images->GetImageSize();
    HDC screen = ::GetDC(m_grid.GetSafeHwnd());
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HDC memory = CreateCompatibleDC(screen);
    ::ReleaseDC(m_grid.GetSafeHwnd(), screen);
    if (!bitmap || !memory) {
      if (bitmap) DeleteObject(bitmap);
      if (memory) DeleteDC(memory);
      AfxMessageBox(kStrNoNewImage);
      return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    SelectObject(memory, old);
    DeleteDC(memory);
    if (EditBitmap(bitmap)) {
      const int added = m_images->AddImages(bitmap);
      if (added < 0) {
        AfxMessageBox(kStrNoNewImage);
      } else {
        RebuildGridButtons();
        m_grid.SelectByImage(m_images->GetCount() - 1);
      }
    }
    DeleteObject(bitmap);
  } catch (const CException&) {
    AfxMessageBox(kStrToolbarInternalError);
  }
}

void CMVSButtonLookDialog::OnOK() {
  UpdateData(TRUE);
  int image = -1;
  if (m_userImage) {
    image = m_selectedImage;
  } else {
    image = m_userTool ? 0 : DefaultImage();
  }
  if (m_showImage && image < 0) {
    AfxMessageBox(kStrImageRequired);
    return;
  }
  if (m_showText && m_text.IsEmpty()) {
    AfxMessageBox(kStrTextRequired);
    GotoDlgCtrl(CWnd::FromHandle(::GetDlgItem(m_hWnd, kLookText)));
    return;
  }
  if (!m_button->textBelow) m_button->showText = m_showText;
  m_button->showImage = m_showImage;
  m_button->userImage = m_userImage;
  m_button->AssignImage(image);
  m_button->text = m_shortcut.IsEmpty() ? m_text : m_text + u"\t" + m_shortcut;
  EndDialog(IDOK);
}
