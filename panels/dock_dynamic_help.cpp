#include "panels/dock_dynamic_help.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "panels/panel_dp_holder.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "uiframework/mvs_image_strip.h"

namespace {

struct HelpTopicEntry {
  std::int32_t topic;
  const char16_t* page;
};

// Tool modes (0 to 20), pages of forms and dialogs (21 to 46), then
// command ids, in the order the map is built.
constexpr HelpTopicEntry kHelpTopics[] = {
    {0, u"TBDrawSelect.htm"}, {1, u"TBDrawRotate.htm"}, {3, u"TBDrawEditText.htm"}, {5, u"TBDrawSector.htm"},
    {6, u"TBDrawLine.htm"}, {7, u"TBDrawArc.htm"}, {8, u"TBMainRectangle.htm"}, {9, u"TBDrawSpline.htm"},
    {10, u"TBDrawEllipse.htm"}, {11, u"tbZoomBox.htm"}, {12, u"TBMainSmartCon.htm"}, {13, u"TBDrawConPoints.htm"},
    {14, u"TBDrawVertex.htm"}, {17, u"tbZoomScroll.htm"}, {18, u"TBMainDirCon.htm"}, {19, u"TBDrawStamp.htm"},
    {20, u"TBDrawEyedropper.htm"}, {21, u"DlgFInfo.htm"}, {22, u"DlgFDefCustProp.htm"}, {23, u"DlgFLayers.htm"},
    {24, u"DlgFLine.htm"}, {25, u"DlgFFill.htm"}, {26, u"DlgFShad.htm"}, {27, u"DlgFTextPropGeneral.htm"},
    {28, u"DlgFTextPropTabs.htm"}, {29, u"DlgFTextPropMore.htm"}, {30, u"DlgFBehaviorShape.htm"},
    {31, u"DlgFBehaviorConnector.htm"}, {32, u"DlgFProtect.htm"}, {33, u"DlgFGeom.htm"},
    {34, u"DlgFDblClickHyperlink.htm"}, {35, u"DlgFDblClickAction.htm"}, {36, u"Content_reference.htm"},
    {37, u"DlgMDocPropGeneral.htm"}, {38, u"DlgMDocPropSize.htm"}, {39, u"DlgMDocPropUnits.htm"},
    {40, u"DlgMPrefGeneral.htm"}, {41, u"DlgMPrefDocument.htm"}, {42, u"DlgMPrefScript.htm"},
    {43, u"TBMainFillShape.htm"}, {44, u"TBMainFillLine.htm"}, {45, u"TBMainFillText.htm"},
    {46, u"TBMainSnapOnOff.htm"}, {1239, u"DlgMFindRepl.htm"}, {8046, u"tbTextSuperscript.htm"},
    {8047, u"tbTextSubscript.htm"}, {32843, u"TBSnapSnapOnOff.htm"}, {32921, u"TBViewRulers.htm"},
    {32922, u"TBViewGridOnOff.htm"}, {32923, u"TBViewPageBreaks.htm"}, {33037, u"TBViewGuides.htm"},
    {33038, u"TBViewConPoints.htm"}, {33159, u"TBSnapGlueOnOff.htm"}, {33417, u"TBViewLayers.htm"},
    {33419, u"DlgMSnapGlueSet.htm"}, {33420, u"DlgMGridSet.htm"}, {33500, u"DlgMTmplGallery.htm"},
    {35001, u"tbArrangeAlignLeft.htm"}, {35002, u"tbArrangeAlignCenter.htm"}, {35003, u"tbArrangeAlignRight.htm"},
    {35004, u"tbArrangeAlignTop.htm"}, {35005, u"tbArrangeAlignMiddle.htm"}, {35006, u"tbArrangeAlignBottom.htm"},
    {35011, u"tbArrangeDistrHorz.htm"}, {35012, u"tbArrangeDistrLeft.htm"},
    {35013, u"tbArrangeDistrHorzCenter.htm"}, {35014, u"tbArrangeDistrRight.htm"},
    {35015, u"tbArrangeDistrVert.htm"}, {35016, u"tbArrangeDistrTop.htm"}, {35017, u"tbArrangeDistrVertCenter.htm"},
    {35018, u"tbArrangeDistrBottom.htm"}, {35021, u"tbArrangeAttrHeight.htm"}, {35022, u"tbArrangeAttrWidth.htm"},
    {35023, u"tbArrangeAttrSize.htm"}, {35024, u"tbArrangeAttrContour.htm"}, {35025, u"tbArrangeAttrFill.htm"},
    {35026, u"tbArrangeAttrText.htm"}, {35027, u"tbArrangeAttrAll.htm"}, {35030, u"tbFormattingLEnds.htm"},
    {35050, u"tbFormattingPattern.htm"}, {35070, u"tbFormattingLWeight.htm"}, {35090, u"tbFormattingLType.htm"},
    {35120, u"tbActionBringF.htm"}, {35121, u"tbActionSendB.htm"}, {35124, u"tbActionFlipHorz.htm"},
    {35125, u"tbActionFlipVert.htm"}, {35126, u"tbActionRotateRight.htm"}, {35127, u"tbActionRotateLeft.htm"},
    {35130, u"tbActionGroup.htm"}, {35131, u"tbActionUnGroup.htm"}, {35150, u"tbTextFontSelect.htm"},
    {35151, u"tbTextFontSize.htm"}, {35152, u"tbTextFontIncrease.htm"}, {35153, u"tbTextFontDecrease.htm"},
    {35154, u"tbTextFontColor.htm"}, {35155, u"tbTextBold.htm"}, {35156, u"tbTextItalic.htm"},
    {35157, u"tbTextUnderlined.htm"}, {35163, u"tbTextAlignLeft.htm"}, {35164, u"tbTextAlignCenter.htm"},
    {35165, u"tbTextAlignRight.htm"}, {35167, u"tbTextAlignTop.htm"}, {35168, u"tbTextAlignMiddle.htm"},
    {35169, u"tbTextAlignBottom.htm"}, {35175, u"tbTextFontBackColor.htm"}, {35187, u"TBMainRectangle.htm"},
    {35189, u"TBMainSmartCon.htm"}, {35191, u"TBMainDirCon.htm"}, {35195, u"tbConnectSmartCon.htm"},
    {35196, u"tbConnectDirCon.htm"}, {35210, u"tbZoomSelect.htm"}, {35211, u"tbZoomIn.htm"},
    {35212, u"tbZoomOut.htm"}, {35340, u"DlgMCustomize.htm"}, {35420, u"tbFormattingLColor.htm"},
    {35421, u"tbFormattingFill.htm"}, {35422, u"tbFormattingShadowColor.htm"}, {36428, u"tbArrangeFitToText.htm"},
    {36429, u"tbTextTextAutoExpand.htm"}, {36525, u"tbFormattingStyle.htm"}, {36526, u"tbConnectSmartConMode.htm"},
    {36527, u"tbConnectDirConMode.htm"}, {36528, u"tbConnectShowConnected.htm"},
    {36530, u"tbRoutingAutoRouting.htm"}, {36532, u"tbRoutingJumpSquare.htm"}, {36533, u"tbRoutingJumpArc.htm"},
    {36534, u"tbRoutingJump2sides.htm"}, {36535, u"tbRoutingJump3sides.htm"}, {36536, u"tbRoutingJumpGap.htm"},
    {36538, u"tbRoutingNoJump.htm"}, {36539, u"tbRoutingHorzJump.htm"}, {36540, u"tbRoutingVertJump.htm"},
    {36542, u"tbRoutingFlowAround.htm"}, {36586, u"DlgMLibProp.htm"}, {36596, u"DlgMLibItem.htm"},
    {37436, u"ViewLib.htm"}, {37450, u"tbMainOpenLib.htm"}, {37507, u"TBMainInspectors.htm"},
    {57600, u"tbMainNew.htm"}, {57601, u"tbMainOpen.htm"}, {57603, u"tbMainSave.htm"}, {57607, u"tbMainPrint.htm"},
    {57609, u"tbMainPrintPreview.htm"}, {57634, u"tbMainCopy.htm"}, {57635, u"tbMainCut.htm"},
    {57637, u"tbMainPaste.htm"}, {57643, u"tbMainUndo.htm"}, {57644, u"tbMainRedo.htm"},
};

struct HelpTopicState {
  int recorded = -1;
  bool pending = false;
};

HelpTopicState& HelpTopic() {
  static HelpTopicState state;
  return state;
}

CDockDynamicHelp*& CurrentHelpPane() {
  static CDockDynamicHelp* pane = nullptr;
  return pane;
}

std::u16string HelpFolderWithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

bool HelpPageFileExists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(mv::ToFileSystemPath(path), error);
}

RECT HelpChildRect(HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

namespace mv::help {

int SetDynamicHelpTopic(int topic) {
  HelpTopicState& state = HelpTopic();
  if (topic != state.recorded) {
    state.recorded = topic;
    state.pending = true;
  }
  return topic;
}

int RecordedTopic() { return HelpTopic().recorded; }
bool IsTopicPending() { return HelpTopic().pending; }

void ShowPendingTopic() {
  CDockDynamicHelp* pane = CDockDynamicHelp::Current();
  if (pane == nullptr || !HelpTopic().pending) return;
  HelpTopic().pending = false;
  pane->ShowTopic(HelpTopic().recorded, false);
}

std::u16string TopicPage(std::int32_t topic) {
  for (const HelpTopicEntry& entry : kHelpTopics)
    if (entry.topic == topic) return entry.page;
  return {};
}

void ResetTopic() { HelpTopic() = HelpTopicState{}; }

std::vector<std::u16string> TopicPages() {
  std::vector<std::u16string> pages;
  for (const HelpTopicEntry& entry : kHelpTopics) pages.emplace_back(entry.page);
  return pages;
}

}  // namespace mv::help

CDockDynamicHelp::CDockDynamicHelp() {
  CurrentHelpPane() = this;
  const UINT ids[6] = {kBackPressed, kBackNormal, kBackDisabled, kForwardPressed, kForwardNormal, kForwardDisabled};
  for (int i = 0; i < 6; ++i) m_bitmaps[i] = mv::LoadBitmapResource(ids[i]);
}

CDockDynamicHelp::~CDockDynamicHelp() {
  if (CurrentHelpPane() == this) CurrentHelpPane() = nullptr;
  if (m_hWnd) DestroyWindow();
  for (HBITMAP bitmap : m_bitmaps)
    if (bitmap) ::DeleteObject(bitmap);
}

CDockDynamicHelp* CDockDynamicHelp::Current() { return CurrentHelpPane(); }

BOOL CDockDynamicHelp::CreatePane(CWnd* parent) { return Create(kTemplate, parent); }

BOOL CDockDynamicHelp::OnInitDialog() {
  CDialog::OnInitDialog();
  // The page view stands where the template puts its control.
  RECT browser{1, 3, 149, 136};
  MapDialogRect(&browser);
  if (!m_browser.GetSafeHwnd()) {
    m_browser.CreateBrowser(this, browser, kBrowserId);
    m_browser.SetStateListener([this](UINT command, bool enabled) { OnCommandStateChange(command, enabled); });
  }
  SetButton(kBackId, kDisabled);
  SetButton(kForwardId, kDisabled);
  if (!m_topicMap) {
    m_topicMap = std::make_unique<std::map<std::int32_t, std::u16string>>();
    for (const HelpTopicEntry& entry : kHelpTopics) m_topicMap->emplace(entry.topic, entry.page);
    ShowTopic(0, true);
  }
  if (auto* panel = dynamic_cast<CPanelDpHolder*>(GetParent()))
    panel->RaiseSizeHints(kHintMinWidth, kHintMinHeight, kHintWidth, kHintHeight);
  RECT client{};
  GetClientRect(&client);
  m_lastSize = SIZE{client.right, client.bottom};
  m_browserBottomMargin = client.bottom - HelpChildRect(m_browser.GetSafeHwnd()).bottom;
  return TRUE;
}

void CDockDynamicHelp::ShowTopic(int topic, bool force) {
  if (!force && !IsWindowVisible()) {
    if (topic >= 0) m_currentTopic = topic;
    return;
  }
  if (!m_topicMap) return;
  // The same topic again loads nothing; a negative one shows the current
  // topic again (the pane came back into view).
  if (topic >= 0 && topic == m_currentTopic) return;
  if (topic < 0) topic = m_currentTopic;
  m_currentTopic = topic;
  RefreshTopicFolder();
  const auto found = m_topicMap->find(topic);
  if (found == m_topicMap->end() || m_topicFolder.empty()) return;
  const std::u16string path = m_topicFolder + found->second;
  // A missing page leaves the page shown.
  if (HelpPageFileExists(path)) (void)m_browser.Navigate(path);
}

void CDockDynamicHelp::RefreshTopicFolder() {
  // Pages come from the help folder's ContextHelp folder; links may lead
  // anywhere inside the help folder, nowhere else. The folder is taken
  // each time: the preferences may have moved it.
  const mv::DialogServices* services = mv::GetDialogServices();
  const std::u16string help = services ? HelpFolderWithSlash(services->HelpFolder()) : std::u16string();
  m_browser.SetRootFolder(help);
  m_topicFolder = help.empty() ? std::u16string() : help + u"ContextHelp/";
}

bool CDockDynamicHelp::ShowPage(const std::u16string& page) {
  RefreshTopicFolder();
  // Only a file name: the page cannot lead out of the folder.
  if (m_topicFolder.empty() || page.empty() || page.find(u'/') != std::u16string::npos || page == u"..")
    return false;
  const std::u16string path = m_topicFolder + page;
  return HelpPageFileExists(path) && m_browser.Navigate(path);
}

void CDockDynamicHelp::LayOutPane(int width, int height) {
  if (!m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int dy = height - m_lastSize.cy;
  for (UINT id : {kBackId, kForwardId}) {
    HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (button == nullptr) continue;
    const RECT r = HelpChildRect(button);
    ::SetWindowPos(button, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_browser.GetSafeHwnd()) {
    const RECT r = HelpChildRect(m_browser.GetSafeHwnd());
    const int right = std::max<int>(r.right + width - m_lastSize.cx, r.left);
    const int bottom = std::max<int>(height - static_cast<int>(m_browserBottomMargin), r.top);
    m_browser.SetWindowPos(nullptr, r.left, r.top, right - r.left, bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_lastSize = SIZE{width, height};
}

void CDockDynamicHelp::SetButton(UINT buttonId, int state) {
  const bool back = buttonId == kBackId;
  (back ? m_backState : m_forwardState) = state;
  // Bitmaps in the order pressed, normal, disabled for each button.
  const int index = (back ? 0 : 3) + (state == kPressed ? 0 : state == kEnabled ? 1 : 2);
  if (m_hWnd) SendDlgItemMessage(static_cast<int>(buttonId), STM_SETIMAGE, IMAGE_BITMAP,
                                 reinterpret_cast<LPARAM>(m_bitmaps[index]));
}

UINT CDockDynamicHelp::ButtonAt(POINT client) const {
  for (UINT id : {kBackId, kForwardId}) {
    HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (button == nullptr) continue;
    const RECT r = HelpChildRect(button);
    if (::PtInRect(&r, client)) return id;
  }
  return 0;
}

void CDockDynamicHelp::OnCommandStateChange(UINT command, bool enabled) {
  const UINT button = command == CHelpBrowser::kCommandForward ? kForwardId : kBackId;
  const int state = GetButtonState(button);
  if (enabled && state != kEnabled) SetButton(button, kEnabled);
  if (!enabled && state != kDisabled) SetButton(button, kDisabled);
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
}

LRESULT CDockDynamicHelp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      // The pane keeps the mouse while a button is pressed, so a release
      // anywhere else still lets the button go.
      if (const UINT button = ButtonAt(point); button != 0 && GetButtonState(button) == kEnabled) {
        SetButton(button, kPressed);
        ::SetCapture(m_hWnd);
      }
      break;
    case WM_LBUTTONUP: {
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      const UINT button = ButtonAt(point);
      if (button == kBackId && m_backState == kPressed) {
        SetButton(kBackId, kEnabled);
        (void)m_browser.GoBack();
      } else if (button == kForwardId && m_forwardState == kPressed) {
        SetButton(kForwardId, kEnabled);
        (void)m_browser.GoForward();
      } else {
        for (UINT id : {kBackId, kForwardId})
          if (GetButtonState(id) == kPressed) SetButton(id, kEnabled);
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON)
        for (UINT id : {kBackId, kForwardId})
          if (GetButtonState(id) == kPressed && ButtonAt(point) != id) SetButton(id, kEnabled);
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
