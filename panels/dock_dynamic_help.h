// CDockDynamicHelp: the dynamic help pane of the help bar. Command handlers,
// tool changes and drop-down buttons record a topic (a tool mode or a
// command id); the application's idle pass hands a changed topic to the
// pane, which shows its page from the help folder's "ContextHelp" folder
// while it is visible. Back and Forward are bitmap statics the pane drives
// itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/help_browser.h"
#include "platform/afx/afx_dialog.h"

namespace mv::help {
// Records the topic and marks it pending when it differs from the one
// recorded; answers the topic.
int SetDynamicHelpTopic(int topic);
int RecordedTopic();
bool IsTopicPending();
// The idle step: a pending topic goes to the pane, when there is one.
void ShowPendingTopic();
// The topic map's page of a topic; empty when it has none.
std::u16string TopicPage(std::int32_t topic);
// Forgets the recorded topic (tests).
void ResetTopic();
// Every page the topic map names, in map order (a page may repeat).
std::vector<std::u16string> TopicPages();
// Shows the page (a file name of the help folder's ContextHelp folder) in
// the dynamic help pane, bringing the help bar into view; false when there
// is no pane or no such page.
bool ShowHelpPage(const std::u16string& page);
}  // namespace mv::help

class CDockDynamicHelp : public CDialog {
 public:
  static constexpr UINT kTemplate = 166;
  static constexpr UINT kBrowserId = 1472, kBackId = 1475, kForwardId = 1476;
  static constexpr UINT kBackPressed = 172, kBackNormal = 173, kBackDisabled = 174, kForwardPressed = 178,
                        kForwardNormal = 179, kForwardDisabled = 180;
  enum ButtonState { kEnabled = 0, kPressed = 1, kDisabled = 2 };
  // The size hints the pane raises on its panel.
  static constexpr int kHintMinWidth = 230, kHintMinHeight = 0, kHintWidth = 400, kHintHeight = 500;

  CDockDynamicHelp();
  ~CDockDynamicHelp() override;
  CDockDynamicHelp(const CDockDynamicHelp&) = delete;
  CDockDynamicHelp& operator=(const CDockDynamicHelp&) = delete;

  // The pane alive now, if any.
  static CDockDynamicHelp* Current();
  BOOL CreatePane(CWnd* parent);

  // Shows the topic's page (a negative topic: the current one again).
  // Hidden and not forced, the topic is only remembered.
  void ShowTopic(int topic, bool force);
  // Shows a page of the ContextHelp folder by its file name, whatever the
  // topic; false (the shown page kept) when it is missing.
  bool ShowPage(const std::u16string& page);
  // The help bar's new client size: the buttons keep their distance from
  // the bottom, the browser its margin.
  void LayOutPane(int width, int height);

  int GetCurrentTopic() const { return m_currentTopic; }
  int GetButtonState(UINT buttonId) const { return buttonId == kBackId ? m_backState : m_forwardState; }
  CHelpBrowser& Browser() { return m_browser; }
  const std::u16string& TopicFolder() const { return m_topicFolder; }
  bool HasTopicMap() const { return m_topicMap != nullptr; }

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RefreshTopicFolder();
  void SetButton(UINT buttonId, int state);
  UINT ButtonAt(POINT client) const;
  void OnCommandStateChange(UINT command, bool enabled);

  CHelpBrowser m_browser;
  std::unique_ptr<std::map<std::int32_t, std::u16string>> m_topicMap;  // built at the first initialisation
  std::u16string m_topicFolder;
  int m_currentTopic = -1;
  int m_backState = kDisabled, m_forwardState = kDisabled;
  HBITMAP m_bitmaps[6] = {};  // back pressed, normal, disabled; forward pressed, normal, disabled
  double m_browserBottomMargin = 0;
  SIZE m_lastSize{0, 0};
};
