#include "view/commands/command_services.h"

namespace mv {
namespace {
HelpTopicSink g_helpSink = nullptr;
StatusTextSink g_statusSink = nullptr;
DocumentOpener g_opener = nullptr;
std::int32_t g_ownObjectFormat = -1;
std::int32_t g_ownTextFormat = -1;
std::int32_t* g_objectFormat = &g_ownObjectFormat;
std::int32_t* g_textFormat = &g_ownTextFormat;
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

void SetPasteFormatMemory(std::int32_t* objectFormat, std::int32_t* textFormat) {
  g_objectFormat = objectFormat ? objectFormat : &g_ownObjectFormat;
  g_textFormat = textFormat ? textFormat : &g_ownTextFormat;
}
std::int32_t& RememberedPasteObjectFormat() { return *g_objectFormat; }
std::int32_t& RememberedPasteTextFormat() { return *g_textFormat; }

}  // namespace mv
