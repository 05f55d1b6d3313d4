// The application's side of the document windows: the format registry
// behind the save and export dialogs and behind file-type detection, the
// importers and exporters of the exchange libraries, the preferences and
// texts the documents use.
#pragma once

#include "docwindows/document_host.h"

class CMavelinApp;

namespace mv {

class AppDocumentHost final : public DocumentHost {
 public:
  explicit AppDocumentHost(CMavelinApp& app) : m_app(app) {}

  DocumentImporter FindImporter(std::int32_t kind) const override;
  DocumentExporter FindExporter(std::int32_t kind) const override;
  std::optional<FileChoice> ChooseFile(const FileChoiceRequest& request) override;
  std::int32_t KindOfExtension(std::u16string_view extension) const override;
  std::int32_t DefaultSaveFormat() const override;
  COLORREF PageColor() const override;
  std::u16string AppString(int number) const override;
  std::int32_t ProgramVersion() const override;
  void SetStatusText(const std::u16string& text) override;
  bool ComposeMail(const std::vector<std::u16string>& attachments) override;

 private:
  CMavelinApp& m_app;
};

// Installs the registry's lists for file-type detection.
void InstallDetectionLists();

}  // namespace mv
