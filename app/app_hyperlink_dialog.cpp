#include "app/app_hyperlink_dialog.h"

#include <memory>

#include "app/preferences.h"
#include "core/util/string_path.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "model/document/mv_document.h"
#include "view/commands/hyperlink_dialog_runner.h"

namespace mv {
namespace {

class AppHyperlinkHistories : public HyperlinkHistories {
 public:
  explicit AppHyperlinkHistories(AppHistories& histories) : m_histories(histories) {}
  std::vector<std::u16string> Addresses() const override { return m_histories.urls; }
  std::vector<HyperlinkFileEntry> Files() const override {
    std::vector<HyperlinkFileEntry> files;
    for (const FileHistoryEntry& entry : m_histories.files) files.push_back({entry.path, entry.local});
    return files;
  }
  void AddAddress(const std::u16string& address) override { m_histories.AddUrl(address); }
  void AddFile(const HyperlinkFileEntry& entry) override { m_histories.AddFile({entry.path, entry.relative}); }

 private:
  AppHistories& m_histories;
};

// Native XML documents by their extension, the binary formats otherwise.
std::unique_ptr<CMVDocument> LoadAnyLinkedDocument(const std::u16string& path) {
  if (GetPathExtension(path) != u"mvx") return LoadBinaryLinkedDocument(path);
  auto document = std::make_unique<CMVDocument>();
  CMVXmlArch reader;
  if (!reader.Read(*document, ToFileSystemPath(path))) return nullptr;
  return document;
}

}  // namespace

void InstallHyperlinkDialog(AppHistories& histories) {
  static std::unique_ptr<AppHyperlinkHistories> adapter;
  adapter = std::make_unique<AppHyperlinkHistories>(histories);
  SetHyperlinkHistories(adapter.get());
  SetLinkedDocumentLoader(LoadAnyLinkedDocument);
  SetHyperlinkEditor(RunHyperlinkDialog);
}

}  // namespace mv
