// CMVPluginsDlg: the panel of one plug-in, a borderless window made of its
// pictures. Kind 0 is the first-start panel (its picture and a Close
// button); kind 1 the control panel, whose buttons run the actions the
// description gives them (RunPluginButton) and show their description
// picture while the pointer rests on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "platform/controls/controls.h"

class PluginDescriptor;
class PluginManager;

// What a control panel's buttons ask of the application.
struct PluginActionHost {
  std::u16string templatesFolder;  // absolute
  std::u16string programFolder;    // absolute
  std::function<void(const std::u16string& page)> openTemplateGallery;  // page empty: its own start page
  std::function<void()> fileNew;
  std::function<void(const std::u16string& path)> openFile;
  std::function<bool(const std::u16string& address)> openInBrowser;
  std::function<void(std::u16string_view text)> showMessage;
};

// Runs the actions of the description's button `index`, in the order
// template, new document, launch, web address; true when the panel is to
// close. An index outside the buttons does nothing.
bool RunPluginButton(PluginManager& manager, PluginDescriptor& descriptor, int index, const PluginActionHost& host);

class CMVPluginsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 258;
  static constexpr int kBackgroundId = 1481;
  static constexpr int kDescriptionId = 1124;
  static constexpr int kFirstButtonId = 50020;
  static constexpr int kLastButtonId = 50050;

  CMVPluginsDlg(CWnd* parent, PluginDescriptor& descriptor, int kind, PluginManager* manager = nullptr,
                const PluginActionHost* host = nullptr);
  ~CMVPluginsDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetKind() const { return m_kind; }
  int GetShownDescription() const { return m_shown; }
  const std::vector<HWND>& ButtonWindows() const { return m_buttons; }
  // What the pointer over `window` shows (the hover rule).
  void ShowDescriptionFor(HWND window);

 private:
  void SizeToPicture(HBITMAP picture);
  void BuildButtons();
  void ShowDescription(HBITMAP picture, double x, double y, double width, double height);
  void DrawItem(const DRAWITEMSTRUCT& item);

  PluginDescriptor& m_descriptor;
  int m_kind;
  PluginManager* m_manager;
  const PluginActionHost* m_host;
  HWND m_description = nullptr;  // made at run time
  HBITMAP m_background = nullptr;          // the description's; drawn in the background control
  HBITMAP m_descriptionPicture = nullptr;  // the description's; drawn in m_description
  std::vector<HWND> m_buttons;    // null for buttons without a window
  int m_shown = -2;               // -1 blank picture, -2 none yet
};
