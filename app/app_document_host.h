// The application's side of the document windows: the format registry
// behind the save and export dialogs and behind file-type detection, the
// importers and exporters of the exchange libraries, the preferences and
// texts the documents use.
#pragma once

#include <memory>
#include <optional>

#include "docwindows/document_host.h"
#include "exchange/export/html/image_export_dialog.h"

class CMavelinApp;
class FlashExportParams;

namespace mv {

class AppDocumentHost final : public DocumentHost {
 public:
  explicit AppDocumentHost(CMavelinApp& app);
  // Writes the SWF settings of the run back to the profile.
  ~AppDocumentHost() override;

  DocumentImporter FindImporter(std::int32_t kind) const override;
  DocumentExporter FindExporter(std::int32_t kind) const override;
  std::optional<FileChoice> ChooseFile(const FileChoiceRequest& request) override;
  std::int32_t KindOfExtension(std::u16string_view extension) const override;
  std::int32_t DefaultSaveFormat() const override;
  bool SaveWindowsWithDocuments() const override;
  COLORREF PageColor() const override;
  std::u16string AppString(int number) const override;
  std::int32_t ProgramVersion() const override;
  void SetStatusText(const std::u16string& text) override;
  bool ComposeMail(const std::vector<std::u16string>& attachments) override;
  bool AskPictureExportOptions(CMavelDoc& document, std::int32_t kind, const std::u16string& extension,
                               MVExportOptions& options, std::vector<CMVPaint*>& selection) override;
  void ExportLibrariesAsSwf(CMavelDoc& document) override;
  // Each modified library is offered for saving before a template is written.
  bool SaveModifiedLibraries() override;
  // A template's libraries: the missing ones queued for download before it
  // is read, the others opened after it.
  void PrepareTemplateLibraries(const std::u16string& path) override;
  // The menu bar, the toolbars and the docking bars.
  void ShowBarsAroundPreview(bool show) override;
  void OpenReferencedLibraries(const std::vector<std::u16string>& paths, const std::u16string& savedFolder,
                               const std::u16string& fileFolder) override;
  // The sheet with the program's picture chooser, Print Setup and the HTML
  // properties of the document.
  bool EditDocumentProperties(CMVDocument& model, int firstPage) override;

 private:
  // The SWF export settings of the run: read from the profile on first use,
  // written back when the host goes at program end.
  FlashExportParams& SwfSettings();
  Status ExportSwf(const ExportRequest& request);

  CMavelinApp& m_app;
  std::unique_ptr<FlashExportParams> m_swfSettings;
  // The picture options accepted last in this run, with their quality.
  std::optional<ImageExportParams> m_lastPicture;
  int m_lastQuality = 75;
};

// Installs the registry's lists for file-type detection.
void InstallDetectionLists();

}  // namespace mv
