#include "app/app_document_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app_libraries.h"
#include "app/app_texts.h"
#include "app/app_xml_library_host.h"
#include "app/file_dialogs.h"
#include "app/format_registry.h"
#include "app/mail_launch.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/program_version.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "dialogs/app_message_box.h"
#include "dialogs/doc_props_sheet.h"
#include "exchange/export/html/html_properties_dialog.h"
#include "model/pictures/picture_resource_loader.h"
#include "view/printing/print_setup.h"
#include "dialogs/progress_wnd.h"
#include "dialogs/xml_warn_dialog.h"
#include "core/util/string_path.h"
#include "exchange/export/eps_save.h"
#include "exchange/export/html/flash_export_dialog.h"
#include "exchange/export/html/html_export_dialog.h"
#include "exchange/export/pdf_save.h"
#include "exchange/export/svg_serializer.h"
#include "exchange/powerpoint/presentation_export.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/swf/flash_export.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/xml/new_xml_arch.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "docwindows/document_preview.h"
#include "docwindows/file_kinds.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/newer_version.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_page.h"
#include "model/connectors/mv_group.h"
#include "model/text/text_object.h"
#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/message_box.h"
#include "platform/shell/known_folders.h"
#include "view/core/mavel_view.h"
#include "view/printing/paper_preview_layout.h"

namespace mv {
namespace {

constexpr int kSaveAsTitleText = 286;

std::u16string LowerAscii(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::u16string ExtensionOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return u"";
  return std::u16string(path.substr(dot + 1));
}

// The warnings of opening or saving `path` also go to the log file while
// the user keeps one: the file the preferences name, else Mavelin.log in
// the program's data folder. A log that cannot be written is left out.
void LogWarnings(const std::string& path, bool opening, const std::string& warnings) {
  CMavelinApp* app = GetMavelinApp();
  if (app == nullptr || warnings.empty() || app->Preferences().UseLogFile == 0) return;
  std::string log = Utf16ToUtf8(app->Preferences().LogFileName);
  if (log.empty()) {
    const std::filesystem::path folder = XdgDataHome() + "/Halvard/Mavelin";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    log = (folder / "Mavelin.log").string();
  }
  std::FILE* file = std::fopen(log.c_str(), "ab");
  if (file == nullptr) return;
  std::string entry = (opening ? "Opening " : "Saving ") + path + ":\n" + warnings;
  if (entry.back() != '\n') entry += '\n';
  (void)std::fwrite(entry.data(), 1, entry.size(), file);
  (void)std::fclose(file);
}

// Opening an XML file reports under the open-warning preference: clearing
// the dialog's check box lasts across runs.
void ShowOpenWarnings(const std::string& path, const std::string& warnings) {
  CMavelinApp* app = GetMavelinApp();
  if (app == nullptr || warnings.empty()) return;
  LogWarnings(path, true, warnings);
  bool report = app->Preferences().XMLOpenWarn != 0;
  ShowXmlWarnings(Utf8ToUtf16(warnings), report);
  app->Preferences().XMLOpenWarn = report ? 1 : 0;
}

Status ImportVisio(const std::string& path, CMVDocument& model) {
  // The drawing's masters library is named after the drawing and goes with it.
  CMavelinApp* app = GetMavelinApp();
  AppXmlLibraryHost* host = app != nullptr ? app->XmlLibraryHost() : nullptr;
  if (host != nullptr) host->BeginFile(Utf8ToUtf16(path), model);
  Result<VisioImportReport> report = ImportVisioFile(path, model);
  if (host != nullptr) host->EndFile();
  if (!report.ok()) return report.error();
  ShowOpenWarnings(path, report.value().messages);
  return Status::Ok();
}

Status ExportVisio(const ExportRequest& request) {
  if (request.model == nullptr) return Error{"no document to write"};
  // The file carries the preview as the native save writes it.
  RefreshAutomaticPreview(*request.model);
  return ExportVisioFile(*request.model, request.path);
}

// Reading a drawing shows its file name and how far the reading has come.
Status ImportDxf(const std::string& path, CMVDocument& model) {
  CProgressWnd progress;
  progress.SetMessage((GetAppString(414) + GetPathFileName(Utf8ToUtf16(path), true)).c_str());
  progress.ShowProgress();
  return ImportDxfFile(path, model, &progress);
}

// A shape library a native XML file names, looked for as the program looks
// for the files documents name, first in the folder of the libraries the
// program ships; a name that climbs out of its folder is not followed.
std::string FindNamedLibrary(const std::string& name) {
  const CMavelinApp* app = GetMavelinApp();
  if (app == nullptr) return {};
  const std::u16string wide = Utf8ToUtf16(name);
  for (std::size_t start = 0; start <= wide.size();) {
    const std::size_t end = std::min(wide.find_first_of(u"/\\", start), wide.size());
    if (wide.compare(start, end - start, u"..") == 0) return {};
    start = end + 1;
  }
  const std::u16string shipped = app->InProgramFolder(u"Data");
  std::u16string found;
  if (!app->FindFile(wide, found, &shipped, false)) return {};
  return ToFileSystemPath(found);
}

// Native XML documents and templates; what the reader stepped over is shown once.
Status ImportNativeXml(const std::string& path, CMVDocument& model) {
  CMVXmlArch arch;
  arch.SetLibraryFinder(FindNamedLibrary);
  if (!arch.Read(model, path)) return Error{arch.GetError()};
  ShowOpenWarnings(path, arch.GetWarnings());
  // Read whole first, as the format asks: a file from a later writer is
  // kept only when the user agrees.
  const FileOrigin origin{arch.GetCreatorVersion(), false, arch.GetRevisionNotes()};
  if (!MayOpenNewerFile(Utf8ToUtf16(path), origin)) return DeclinedByUser();
  return Status::Ok();
}

Status ExportNativeXml(const ExportRequest& request) {
  if (request.model == nullptr) return Error{"no document to write"};
  CMVXmlArch arch;
  if (!arch.Write(*request.model, request.path)) return Error{arch.GetError()};
  // Saving reports under the save-warning preference; the check box stops
  // the reports of this save only.
  CMavelinApp* app = GetMavelinApp();
  bool report = app == nullptr || app->Preferences().XMLSaveWarn != 0;
  LogWarnings(request.path, false, arch.GetWarnings());
  ShowXmlWarnings(Utf8ToUtf16(arch.GetWarnings()), report);
  return Status::Ok();
}

// Reading a presentation shows its file name and how far the reading has
// come; what the import had to do without (the shape library) is shown once.
Status ImportPowerPoint(const std::string& path, CMVDocument& model) {
  std::string warnings;
  Status status = Status::Ok();
  {
    CProgressWnd progress;
    progress.SetMessage((GetAppString(414) + GetPathFileName(Utf8ToUtf16(path), true)).c_str());
    progress.ShowProgress();
    status = ImportPresentationFile(path, model, &warnings, &progress);
  }
  if (status.ok()) ShowOpenWarnings(path, warnings);
  return status;
}

Status ExportDxf(const ExportRequest& request) {
  if (request.model == nullptr) return Error{"no document to write"};
  CProgressWnd progress;
  progress.SetMessage((GetAppString(343) + (u" " + GetPathFileName(Utf8ToUtf16(request.path), true))).c_str());
  progress.ShowProgress();
  return dxf::ExportDxfFile(*request.model, request.path, request.options.page, &progress);
}

Status ExportPdf(const ExportRequest& request) {
  CPDFSave writer;
  if (!writer.SavePdf(request.model, request.path, request.shrinkWidePages))
    return Error{"the PDF file could not be written: " + writer.GetSaveError()};
  return Status::Ok();
}

// A picture file opened as a drawing: one page with the picture in its
// middle. The file's contents decide what kind of picture it is. The page
// holds the picture: a wide picture turns a tall page to landscape, and a
// picture larger than that page gives the page its own size.
Status ImportPicture(const std::string& path, CMVDocument& model) {
  CMVPage& page = model.AddPage(DocText(174) + u"-1");
  const MVDPoint centre{model.GetPageWidth() / 2, model.GetPageHeight() / 2};
  DocumentDrawing drawing(page, model);
  CMVPaint* picture = drawing.InsertPicture(centre, Utf8ToUtf16(path), false);
  if (picture == nullptr) return Error{"the picture could not be read"};
  const double width = picture->GetWidth(), height = picture->GetHeight();
  auto fits = [&] { return width <= model.GetPageWidth() && height <= model.GetPageHeight(); };
  if (!fits()) {
    if (width > height && model.GetPageWidth() < model.GetPageHeight()) (void)model.SetPageOrientation(0, nullptr);
    if (!fits()) (void)model.FitPageToDrawing(nullptr);
    (void)picture->SetPinX(nullptr, model.GetPageWidth() / 2);
    (void)picture->SetPinY(nullptr, model.GetPageHeight() / 2);
  }
  return Status::Ok();
}

Status ExportEps(const ExportRequest& request) {
  CEPSFSave writer;
  if (!writer.SaveEps(request.model, request.path, request.options.page))
    return Error{"the EPS file could not be written"};
  return Status::Ok();
}

// The SWF settings live in the application's profile section.
class AppFlashProfile : public IFlashProfile {
 public:
  int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) override {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt(std::u16string(section).c_str(),
                                                                std::u16string(entry).c_str(), defaultValue))
                          : defaultValue;
  }
  void WriteInt(std::u16string_view section, std::u16string_view entry, int value) override {
    if (CWinApp* app = AfxGetApp())
      app->WriteProfileInt(std::u16string(section).c_str(), std::u16string(entry).c_str(), value);
  }
};

AppFlashProfile& FlashProfile() {
  static AppFlashProfile profile;
  return profile;
}

// What the picture writer can store per format: it writes true colour
// only, JPEG at a quality, PNG with transparency.
ImageFormatTraits TraitsOf(std::int32_t kind, const std::u16string& extension) {
  ImageFormatTraits traits;
  if (kind != kKindRaster) return traits;
  const std::u16string lower = LowerAscii(extension);
  traits.hasQuality = lower == u"jpg" || lower == u"jpeg" ? 1 : 0;
  traits.transparency = lower == u"png";
  return traits;
}

// The dialog chooses the template; the export reports its own failures.
Status ExportHtml(const ExportRequest& request) {
  (void)HTMLExportCommand(*request.model, request.options.page, Utf8ToUtf16(request.path));
  return Status::Ok();
}

Status ExportPowerPoint(const ExportRequest& request) { return ExportPresentationFile(*request.model, request.path); }

void AppendShapeTexts(CMVPaint& paint, int depth, std::u16string& out) {
  if (CMVText* text = paint.GetTextBlockIfAny(); text && !text->GetString().empty()) {
    out.append(static_cast<std::size_t>(depth), u'\t');
    // One line per shape: the text's own line breaks become spaces.
    for (char16_t c : text->GetString()) out += (c == u'\r' || c == u'\n' || c == u'\v' || c == 0x2028) ? u' ' : c;
    out += u'\n';
  }
  if (CMVGroup* group = paint.AsGroup())
    for (CMVPaint* member : group->GetMembers()) AppendShapeTexts(*member, depth + 1, out);
}

// The drawing's text as an outline: each page's name, then the text of
// each of its shapes on a line of its own, indented by a tab per group.
Status ExportText(const ExportRequest& request) {
  std::u16string out;
  CMVDocument& document = *request.model;
  for (int i = 0; i < document.GetPageCount(); ++i) {
    CMVPage* page = document.GetPageAt(i);
    out += page->GetName() + u'\n';
    for (CMVPaint* paint : page->GetMembers()) AppendShapeTexts(*paint, 1, out);
  }
  const std::string bytes = Utf16ToUtf8(out);
  return WriteFileAtomic(request.path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Status ExportSvg(const ExportRequest& request) {
  CNewXmlArch archive;
  if (!archive.OpenFile(request.path)) return Error{"the SVG file could not be created"};
  CSvgXmlSerializer writer;
  const bool completed = writer.SvgExport(archive, *request.model, request.options.page);
  if (!archive.Close()) return Error{"the SVG file could not be written"};
  // Objects that could not be written are named together, once.
  if (writer.HasError()) ::AppMessageBox(writer.ErrorText(), MB_OK | MB_ICONWARNING, 0, u"Error Message");
  if (!completed) return Error{"Unhandled error during svg file export"};
  return Status::Ok();
}

}  // namespace

AppDocumentHost::AppDocumentHost(CMavelinApp& app) : m_app(app) {}
AppDocumentHost::~AppDocumentHost() = default;

FlashExportParams& AppDocumentHost::SwfSettings() {
  if (!m_swfSettings) m_swfSettings = std::make_unique<FlashExportParams>(&FlashProfile());
  return *m_swfSettings;
}

Status AppDocumentHost::ExportSwf(const ExportRequest& request) {
  if (request.model == nullptr) return Error{"no document to write"};
  FlashExportParams& settings = SwfSettings();
  if (request.showOptions) {
    CFlashExportDlg dialog(settings);
    if (dialog.DoModal() != IDOK) return Status::Ok();  // cancelled: nothing written, nothing to report
  }
  CFlashExport exporter;
  if (!exporter.Export(request.path, *request.model, settings)) return Error{"the SWF file could not be written"};
  return Status::Ok();
}

void AppDocumentHost::ExportLibrariesAsSwf(CMavelDoc& document) {
  CFlashExport exporter;
  CMVPage* page = ShownPage(document, nullptr);
  // One folder "swf_<library file>" per library, in the current directory.
  for (std::size_t i = 0; i < m_app.Libraries().Count(); ++i)
    (void)exporter.ExportLibrary(m_app.Libraries().At(i), document.GetModel(), "", &FlashProfile(), page);
}

bool AppDocumentHost::SaveModifiedLibraries() { return m_app.SaveModifiedLibraries(true); }

void AppDocumentHost::PrepareTemplateLibraries(const std::u16string& path) { m_app.StartMissingLibraryDownloads(path); }

void AppDocumentHost::ShowBarsAroundPreview(bool show) {
  CMainFrame* frame = m_app.GetMainFrame();
  if (frame == nullptr || frame->GetSafeHwnd() == nullptr) return;
  if (m_app.GetMenuBar().GetSafeHwnd()) frame->ShowControlBar(&m_app.GetMenuBar(), show, FALSE);
  m_app.ShowPanelBars(frame, show);
  m_app.ShowDockingBars(show);
}

void AppDocumentHost::OpenReferencedLibraries(const std::vector<std::u16string>& paths,
                                              const std::u16string& savedFolder, const std::u16string& fileFolder) {
  m_app.OpenReferencedLibraries(paths, savedFolder, fileFolder);
}

bool AppDocumentHost::AskPictureExportOptions(CMavelDoc& document, std::int32_t kind, const std::u16string& extension,
                                              MVExportOptions& options, std::vector<CMVPaint*>& selection) {
  CMVPage* page = options.page != nullptr ? options.page : ShownPage(document, nullptr);
  auto* view = page != nullptr ? dynamic_cast<CMavelView*>(document.FindViewForPage(*page, document.GetActiveView()))
                               : nullptr;
  ImagePromptView shown;
  if (view != nullptr) {
    view->GetSelectedObjects(shown.selection);
    shown.zoom = view->GetZoom();
  }
  const ImageFormatTraits traits = TraitsOf(kind, extension);
  CImagePrompt dialog(nullptr, view != nullptr ? &shown : nullptr);
  if (m_lastPicture) {
    dialog.SetParams(&*m_lastPicture);
    dialog.m_quality = m_lastQuality;
  }
  dialog.m_document = &document.GetModel();
  dialog.m_page = page;
  dialog.m_hasQuality = traits.hasQuality;
  dialog.m_transparencyPossible = traits.transparency;
  dialog.m_colourDepths = traits.colourDepths;
  dialog.m_formatCode = kind;
  if (dialog.DoModal() != IDOK) return false;
  ImageExportParams accepted;
  dialog.GetParams(&accepted);
  accepted.page = page;
  accepted.scale = accepted.sizeMode == 1 && view != nullptr ? view->GetZoom() : 1.0;
  m_lastPicture = accepted;
  m_lastQuality = dialog.m_quality;
  options.page = page;
  options.contentKind = accepted.scope;
  options.scalingMode = accepted.sizeMode;
  options.formatCode = accepted.colourType;
  options.width = accepted.width;
  options.height = accepted.height;
  options.zoom = accepted.scale;
  options.transparent = accepted.transparency;
  options.quality = dialog.m_quality;
  selection = std::move(shown.selection);
  return true;
}

bool AppDocumentHost::EditDocumentProperties(CMVDocument& model, int firstPage) {
  auto* drawing = dynamic_cast<CMavelModel*>(&model);
  DocPropsHooks hooks;
  hooks.choosePicture = [this]() -> std::optional<RawImage> {
    // Pictures of every kind the loader reads: raster, metafiles, PICT.
    constexpr std::int32_t kPreviewKinds = kKindRaster | kKindMetafile | kKindPict;
    CImportFileDialog dialog(FormatListHead(), kPreviewKinds | kMaskAllSupportedLine, 0, nullptr, nullptr);
    if (dialog.DoModal() != IDOK) return std::nullopt;
    const std::u16string& path = dialog.GetChosenPath();
    const std::size_t dot = path.rfind(u'.');
    const std::int32_t kind = dot == std::u16string::npos ? 0 : KindOfExtension(path.substr(dot + 1));
    RawImage image;
    if (!LoadPictureResourceData(path, kind, image)) return std::nullopt;
    return image;
  };
  hooks.printSetup = [&model](const CMVDocProps& working) -> std::optional<PrinterChoice> {
    CWnd* main = AfxGetMainWnd();
    if (!RunPrintSetup(main ? main->GetSafeHwnd() : nullptr, nullptr)) return std::nullopt;
    return TakeApplicationPrinter(model, working);
  };
  hooks.htmlProperties = [this, &model, drawing] {
    CMVPage* page = drawing ? ShownPage(drawing->GetOwner(), nullptr) : nullptr;
    auto* view = drawing && page ? dynamic_cast<CMavelView*>(drawing->GetOwner().FindViewForPage(
                                       *page, drawing->GetOwner().GetActiveView()))
                                 : nullptr;
    ImagePromptView shown;
    if (view != nullptr) {
      view->GetSelectedObjects(shown.selection);
      shown.zoom = view->GetZoom();
    }
    const auto formats = [this](std::u16string_view extension) -> std::optional<ImageFormatTraits> {
      const std::int32_t kind = KindOfExtension(extension);
      if (kind == 0) return std::nullopt;
      return TraitsOf(kind, std::u16string(extension));
    };
    CMVHTMLPropDlg dialog(model, formats, view != nullptr ? &shown : nullptr, AfxGetMainWnd());
    dialog.m_page = page;
    (void)dialog.DoModal();
  };
  hooks.previewLayout = [&model](CMVDocProps& settings) { return PaperPreviewOf(model, settings); };
  return RunDocumentProperties(model, firstPage, AfxGetMainWnd(), std::move(hooks));
}

void InstallDetectionLists() {
  auto snapshot = [](CMVFormatInfo* head) {
    std::vector<DetectedFormat> formats;
    for (CMVFormatInfo* f = head; f; f = f->m_next.get()) {
      DetectedFormat& format = formats.emplace_back();
      format.kind = f->m_kind;
      for (CMVExtensionInfo* e = f->m_extensions.get(); e; e = e->m_next.get()) format.extensions.push_back(e->m_text);
    }
    return formats;
  };
  InstallDetectionFormats(snapshot(FormatListHead()), snapshot(CommandListHead()));
}

DocumentImporter AppDocumentHost::FindImporter(std::int32_t kind) const {
  if (kind == kKindVisioXml) return &ImportVisio;
  if (kind == kKindDxf) return &ImportDxf;
  if (kind == kKindXmlDocument || kind == kKindXmlTemplate) return &ImportNativeXml;
  if (kind == kKindPowerPoint) return &ImportPowerPoint;
  if (kind == kKindRaster || kind == kKindMetafile || kind == kKindPict) return &ImportPicture;
  return nullptr;
}

DocumentExporter AppDocumentHost::FindExporter(std::int32_t kind) const {
  if (kind == kKindPdf) return &ExportPdf;
  if (kind == kKindEps) return &ExportEps;
  if (kind == kKindDxf) return &ExportDxf;
  if (kind == kKindXmlDocument || kind == kKindXmlTemplate) return &ExportNativeXml;
  if (kind == kKindVisioXml) return &ExportVisio;
  if (kind == kKindSvg) return &ExportSvg;
  // The SWF export edits the host's settings of the run; the host outlives
  // every export.
  if (kind == kKindSwf)
    return [host = const_cast<AppDocumentHost*>(this)](const ExportRequest& request) { return host->ExportSwf(request); };
  if (kind == kKindHtml) return &ExportHtml;
  if (kind == kKindPowerPoint) return &ExportPowerPoint;
  if (kind == kKindText) return &ExportText;
  return nullptr;
}

std::optional<FileChoice> AppDocumentHost::ChooseFile(const FileChoiceRequest& request) {
  // Only the kinds the program can write now are offered; page pictures are
  // drawn by the document side itself.
  std::int32_t mask = 0;
  for (CMVFormatInfo* f = FormatListHead(); f; f = f->m_next.get())
    if ((f->m_kind & request.mask) != 0 &&
        (f->m_kind == kKindDocument || f->m_kind == kKindTemplate || f->m_kind == kKindRaster ||
         f->m_kind == kKindMetafile || FindExporter(f->m_kind)))
      mask |= f->m_kind;
  const std::u16string title = GetAppString(kSaveAsTitleText);
  std::u16string initial = request.initialName;
  if (request.inTemplatesFolder && initial.find(u'/') == std::u16string::npos) initial = m_app.GetTemplatesFolder() + initial;
  CExportFileDialog dialog(FormatListHead(), mask, initial,
                           request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str(),
                           title.empty() ? nullptr : title.c_str(), false, request.selectedKind);
  if (dialog.DoModal() != IDOK || !dialog.GetSelectedFormat()) return std::nullopt;
  FileChoice choice;
  choice.path = dialog.GetPathWithExtension();
  choice.kind = dialog.GetSelectedFormat()->m_kind;
  choice.extension = LowerAscii(ExtensionOf(choice.path));
  return choice;
}

bool AppDocumentHost::ComposeMail(const std::vector<std::u16string>& attachments) {
  return ComposeMailWithAttachments(attachments);
}

std::int32_t AppDocumentHost::KindOfExtension(std::u16string_view extension) const {
  CMVExtensionInfo* ext = nullptr;
  CMVFormatInfo* format = FindRegisteredExtension(LowerAscii(extension), &ext);
  return format ? format->m_kind : 0;
}

std::int32_t AppDocumentHost::DefaultSaveFormat() const { return m_app.Preferences().SaveDefFormat; }

bool AppDocumentHost::SaveWindowsWithDocuments() const { return m_app.Preferences().SaveWorkspaceWithDoc != 0; }

COLORREF AppDocumentHost::PageColor() const { return static_cast<COLORREF>(m_app.Preferences().ColorPageFore); }
std::u16string AppDocumentHost::AppString(int number) const { return GetAppString(number); }
std::int32_t AppDocumentHost::ProgramVersion() const { return GetProgramVersion(); }
void AppDocumentHost::SetStatusText(const std::u16string& text) { m_app.SetStatusTexts(text.c_str()); }

}  // namespace mv
