#include "app/plugins_dlg.h"

#include <filesystem>

#include "app/app_texts.h"
#include "app/picture_item.h"
#include "app/plugin_manager.h"
#include "core/util/shell_open.h"
#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"

namespace {

SIZE PictureSize(HBITMAP picture) {
  BITMAP bm{};
  if (!picture || !GetObject(picture, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

std::u16string JoinFolder(std::u16string folder, const std::u16string& name) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder + name;
}

// Application text 558 (the file is not on the disk) with the path.
std::u16string MissingFileText(const std::u16string& path) {
  std::u16string text = GetAppString(558);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, path);
  return text;
}

}  // namespace

bool RunPluginButton(PluginManager& manager, PluginDescriptor& descriptor, int index, const PluginActionHost& host) {
  const auto& buttons = descriptor.Buttons();
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  const PluginButton& button = *buttons[static_cast<std::size_t>(index)];
  const std::u16string& argument = button.argument;
  bool close = false;
  if (button.actions & PluginButton::kActTemplate) {
    close = true;
    if (argument.empty()) {
      if (host.openTemplateGallery) host.openTemplateGallery(u"");
    } else {
      const std::u16string path = JoinFolder(host.templatesFolder, argument);
      std::error_code error;
      const std::string fsPath = mv::ToFileSystemPath(path);
      if (!std::filesystem::exists(fsPath, error)) {
        if (host.showMessage) host.showMessage(MissingFileText(path));
      } else if (std::filesystem::is_directory(fsPath, error)) {
        if (host.openTemplateGallery) host.openTemplateGallery(argument);
      } else if (host.openFile) {
        host.openFile(path);
      }
    }
  }
  if (button.actions & PluginButton::kActNewDocument) {
    close = true;
    if (host.fileNew) host.fileNew();
  }
  if ((button.actions & PluginButton::kActLaunch) && !argument.empty()) {
    if (!descriptor.GetLibraryPath().empty()) {
      // The plug-in's own code takes the argument.
      std::string reason;
      if (!manager.CallLibrary(descriptor, argument, reason) && host.showMessage)
        host.showMessage(u"The plug-in " + descriptor.GetName() + u" could not run: " + mv::Utf8ToUtf16(reason));
    } else {
      // A file of the program, opened by the desktop; programs are not started.
      const std::u16string path = JoinFolder(host.programFolder, argument);
      std::error_code error;
      if (!std::filesystem::exists(mv::ToFileSystemPath(path), error)) {
        if (host.showMessage) host.showMessage(MissingFileText(path));
      } else {
        (void)ShellOpenFile(path);
      }
    }
  }
  if ((button.actions & PluginButton::kActWebAddress) && !argument.empty() && host.openInBrowser)
    (void)host.openInBrowser(argument);
  if (button.actions & PluginButton::kActClose) close = true;
  return close;
}

CMVPluginsDlg::CMVPluginsDlg(CWnd* parent, PluginDescriptor& descriptor, int kind, PluginManager* manager,
                             const PluginActionHost* host)
    : CDialog(kTemplate, parent), m_descriptor(descriptor), m_kind(kind), m_manager(manager), m_host(host) {}

CMVPluginsDlg::~CMVPluginsDlg() = default;

void CMVPluginsDlg::SizeToPicture(HBITMAP picture) {
  const SIZE size = PictureSize(picture);
  m_background = picture;
  if (CWnd* background = GetDlgItem(kBackgroundId)) {
    background->MoveWindow(0, 0, size.cx, size.cy);
    background->ShowWindow(SW_SHOW);
  }
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CMVPluginsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_kind == 0) {
    if (HBITMAP picture = m_descriptor.GetFirstStartPicture()) {
      SizeToPicture(picture);
      const SIZE size = PictureSize(picture);
      if (CWnd* close = GetDlgItem(IDCANCEL)) {
        close->MoveWindow(size.cx - 90, size.cy - 40, 60, 20);
        close->SetWindowText(GetAppString(557));
      }
    }
    return TRUE;
  }
  if (!m_descriptor.ValidateControlPanel()) return TRUE;
  if (CWnd* close = GetDlgItem(IDCANCEL)) close->ShowWindow(SW_HIDE);
  if (HBITMAP picture = m_descriptor.GetControlPanelPicture()) SizeToPicture(picture);
  // Made after the background, so it stands above it.
  m_description = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | SS_OWNERDRAW, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDescriptionId)), nullptr, nullptr);
  if (HBITMAP blank = m_descriptor.GetBlankDescriptionPicture();
      blank && m_descriptor.BlankLeft() > 0 && m_descriptor.BlankTop() > 0) {
    ShowDescription(blank, m_descriptor.BlankLeft(), m_descriptor.BlankTop(), m_descriptor.BlankWidth(),
                    m_descriptor.BlankHeight());
    m_shown = -1;
  }
  BuildButtons();
  return TRUE;
}

void CMVPluginsDlg::BuildButtons() {
  const auto& buttons = m_descriptor.Buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    PluginButton& button = *buttons[i];
    const int id = kFirstButtonId + static_cast<int>(i);
    HWND window = nullptr;
    int width = static_cast<int>(button.width), height = static_cast<int>(button.height);
    if (button.type == PluginButton::kTextButton) {
      if (width <= 0 || height <= 0) width = 60, height = 20;
      window = CreateWindowExW(0, u"BUTTON", button.caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                               static_cast<int>(button.left), static_cast<int>(button.top), width, height, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    } else if (button.type == PluginButton::kPictureButton) {
      HBITMAP normal = button.normal.Get();
      if (width <= 0 || height <= 0) {
        const SIZE size = PictureSize(normal);
        width = size.cx;
        height = size.cy;
      }
      // Drawn by the panel from the description's pictures, which stay its own.
      window = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                               static_cast<int>(button.left), static_cast<int>(button.top), width, height, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    m_buttons.push_back(window);
  }
}

void CMVPluginsDlg::ShowDescription(HBITMAP picture, double x, double y, double width, double height) {
  if (!picture || x < 0 || y < 0 || !m_description) return;
  if (width <= 0 || height <= 0) {
    const SIZE size = PictureSize(picture);
    width = size.cx;
    height = size.cy;
  }
  m_descriptionPicture = picture;
  ::MoveWindow(m_description, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
               static_cast<int>(height), TRUE);
  ::ShowWindow(m_description, SW_SHOW);
  ::InvalidateRect(m_description, nullptr, TRUE);
}

void CMVPluginsDlg::ShowDescriptionFor(HWND window) {
  const auto& buttons = m_descriptor.Buttons();
  const int index = window ? ::GetDlgCtrlID(window) - kFirstButtonId : -1;
  // The buttons that gain or lose the hover picture are drawn again.
  if (m_shown != index)
    for (int changed : {m_shown, index})
      if (changed >= 0 && changed < static_cast<int>(m_buttons.size()) && m_buttons[static_cast<std::size_t>(changed)])
        ::InvalidateRect(m_buttons[static_cast<std::size_t>(changed)], nullptr, FALSE);
  if (index < 0 || index >= static_cast<int>(buttons.size())) {
    if (m_shown == -1) return;
    m_shown = -1;
    ShowDescription(m_descriptor.GetBlankDescriptionPicture(), m_descriptor.BlankLeft(), m_descriptor.BlankTop(),
                    m_descriptor.BlankWidth(), m_descriptor.BlankHeight());
    return;
  }
  if (m_shown == index) return;
  m_shown = index;
  PluginButton& button = *buttons[static_cast<std::size_t>(index)];
  ShowDescription(button.description.Get(), button.descriptionX, button.descriptionY, button.descriptionWidth,
                  button.descriptionHeight);
}

void CMVPluginsDlg::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlID == static_cast<UINT>(kBackgroundId)) return mv::DrawPictureItem(item, m_background, 0x00FFFFFF);
  if (item.CtlID == static_cast<UINT>(kDescriptionId))
    return mv::DrawPictureItem(item, m_descriptionPicture, 0x00FFFFFF);
  const int index = static_cast<int>(item.CtlID) - kFirstButtonId;
  const auto& buttons = m_descriptor.Buttons();
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  // Pressed, hovered, else the normal picture; a missing one falls back to the normal.
  PluginButton& button = *buttons[static_cast<std::size_t>(index)];
  HBITMAP picture = (item.itemState & ODS_SELECTED) ? button.pressed.Get() : m_shown == index ? button.hover.Get() : nullptr;
  mv::DrawPictureItem(item, picture ? picture : button.normal.Get(), 0x00FFFFFF);
}

LRESULT CMVPluginsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_SETCURSOR && m_kind == 1) ShowDescriptionFor(reinterpret_cast<HWND>(wParam));
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CMVPluginsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (m_kind == 1 && id >= kFirstButtonId && id <= kLastButtonId && m_manager && m_host) {
    if (RunPluginButton(*m_manager, m_descriptor, id - kFirstButtonId, *m_host)) EndDialog(IDCANCEL);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
