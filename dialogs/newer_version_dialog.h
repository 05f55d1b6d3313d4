// MVOpenFutureVersionDialog: the warning that a file comes from a newer
// version of the program, whose data this version may partly damage, with
// a link to the maker's update page. Open ends it with 1, Cancel and
// Escape with 2; the reader that asked stops on 2.
#pragma once

#include <string>

#include "dialogs/mv_dialog.h"

inline constexpr UINT kNewerVersionTemplateId = 103;
inline constexpr int kNewerVersionOpenId = 1419;
inline constexpr int kNewerVersionCancelId = 1485;
inline constexpr int kNewerVersionTextId = 8048;
inline constexpr int kNewerVersionLinkId = 1380;
inline constexpr int kNewerVersionRevisionsId = 1489;

class MVOpenFutureVersionDialog : public CMVDialog {
 public:
  static constexpr int kOpen = 1;
  static constexpr int kCancel = 2;

  // `updateAddress`: the page the link opens (the application's text 11);
  // an address other than http or https is shown but not opened.
  explicit MVOpenFutureVersionDialog(std::u16string updateAddress, CWnd* parent = nullptr);
  ~MVOpenFutureVersionDialog() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

 protected:
  void OnOpen();
  void OnLinkClicked();
  LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

  std::u16string m_address;
  HFONT m_linkFont = nullptr;  // the link's font, underlined

  DECLARE_MESSAGE_MAP()
};
