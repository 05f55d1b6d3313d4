#include "view/commands/command_services.h"

namespace mv {
namespace {
HelpTopicSink g_helpSink = nullptr;
StatusTextSink g_statusSink = nullptr;
DocumentOpener g_opener = nullptr;
}  // namespace

void SetCommandHelpTopicSink(HelpTopicSink sink) { g_helpSink = sink; }
void SetDynamicHelpTopic(int topic) {
  if (g_helpSink != nullptr) g_helpSink(topic);
}

void SetStatusTextSink(StatusTextSink sink) { g_statusSink = sink; }
void SetStatusTexts(const StatusTexts& texts) {
  if (g_statusSink != nullptr) g_statusSink(texts);
}

void SetDocumentOpener(DocumentOpener opener) { g_opener = opener; }
CMavelDoc* OpenLinkedDocument(const std::u16string& path, bool& opened) {
  opened = false;
  return g_opener ? g_opener(path, opened) : nullptr;
}

}  // namespace mv
