// Every way a drawing leaves the program as a file: Save, Save As, Save a
// Copy, Save as Template, and the export dispatcher by format kind. A save
// never replaces a good file with a half-written one: the writers put a
// complete temporary file in place of the target or leave it untouched.
#include <sys/stat.h>

#include <filesystem>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/document_preview.h"
#include "docwindows/doc_classes.h"
#include "docwindows/doc_manager.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/page_render.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace {

constexpr std::int32_t kSaveDialogMask = 0x10001;
constexpr std::int32_t kTemplateDialogMask = 0x22 | 0x4000000;
constexpr std::int32_t kExportFileMask = 0x3B5FC00;
constexpr double kSafePdfWidth = 50000;  // document units (5 m)

// The target's permission bits, to be given back to the file that replaces
// it (a read-only target stays read-only after Save As).
struct KeptMode {
  explicit KeptMode(const std::string& path) : m_path(path) {
    struct stat st {};
    m_known = ::stat(path.c_str(), &st) == 0;
    m_mode = st.st_mode & 07777;
  }
  void Restore() const {
    if (m_known) ::chmod(m_path.c_str(), m_mode);
  }

 private:
  std::string m_path;
  bool m_known = false;
  mode_t m_mode = 0;
};

std::u16string ExtensionOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return u"";
  return path.substr(dot + 1);
}

}  // namespace

std::u16string CMavelDoc::GetSaveName() const {
  if (!m_strPathName.IsEmpty()) return m_strPathName.Str();
  return m_strTitle.Str() + u".mvd";
}

bool CMavelDoc::SaveDocumentAs(std::u16string path, std::int32_t format, bool ask, bool setPath) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (format == 0) {
    std::int32_t last = m_lastSaveFormat;
    if (last == -1) last = host ? host->DefaultSaveFormat() : 1;
    format = last == 0 ? 0x10 : last == 2 ? 0x10000 : 0x1;
  }
  // A file the user never chose is not replaced unasked.
  std::error_code missing;
  if (!ask && m_pathProposed && !path.empty() && std::filesystem::exists(mv::ToFileSystemPath(path), missing))
    ask = true;
  if (path.empty() || ask) {
    if (!host) return false;
    mv::FileChoiceRequest request;
    request.mask = kSaveDialogMask;
    request.initialName = path.empty() ? m_strTitle.Str() : path;
    request.selectedKind = format;
    const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
    if (!choice) return false;
    path = choice->path;
    format = choice->kind;
  }
  m_lastFailure = {};
  const std::string target = mv::ToFileSystemPath(path);
  const KeptMode mode(target);
  mv::Status written = mv::Error{"this format cannot be saved"};
  std::int32_t savedFormat = 1;
  CMVDocument& model = GetModel();
  const std::u16string modelPath = model.GetFullPathText();
  mv::RefreshAutomaticPreview(model);
  switch (format) {
    case 0x1: {
      // The windows as they stand, when the preferences keep them.
      mv::DocumentTrailer windows;
      if (host && host->SaveWindowsWithDocuments())
        if (std::vector<mv::SavedWindow> open = mv::DescribeDocumentWindows(*this); !open.empty())
          windows = [open](CMVBinArch& ar) { mv::WriteDocumentWindows(ar, open); };
      written = mv::SaveDocumentFile(model, target, windows);
      // The writer names the model after the file it wrote; a copy keeps its own.
      model.SetPathName(modelPath);
      savedFormat = 1;
      break;
    }
    case 0x10:
      written = mv::SaveEarlierDocumentFile(model, target);
      savedFormat = 0;
      break;
    case 0x10000:
      if (mv::DocumentExporter xml = host ? host->FindExporter(0x10000) : nullptr) {
        mv::ExportRequest request;
        request.model = &model;
        request.path = target;
        request.extension = ExtensionOf(path);
        written = xml(request);
      } else {
        written = mv::Error{"native XML cannot be written by this version"};
      }
      savedFormat = 2;
      break;
    default:
      break;
  }
  if (!written.ok()) {
    // The document keeps its changes for another try.
    m_lastFailure = {path, written.error().message};
    ShowPathMessage(392, path + u"\n\n" + mv::Utf8ToUtf16(written.error().message), MB_ICONWARNING);
    return false;
  }
  mode.Restore();
  m_lastSaveFormat = savedFormat;
  SetModifiedFlag(FALSE);
  if (CMavelDocManager* manager = CMavelDocManager::Get()) manager->DocumentClosed(*this);
  if (setPath) {
    SetPathName(path.c_str(), TRUE);
    UpdateAllViews(nullptr);
  }
  return true;
}

bool CMavelDoc::SaveAsTemplate(std::u16string name, std::int32_t kind, bool ask) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (name.empty() || ask) {
    if (!host) return false;
    mv::FileChoiceRequest request;
    request.mask = kTemplateDialogMask;
    request.initialName = name;
    request.defaultExtension = u"mvt";
    request.inTemplatesFolder = true;
    const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
    if (!choice) return false;
    name = choice->path;
    kind = choice->kind;
  }
  mv::RefreshAutomaticPreview(GetModel());
  if (kind == 0x4000000) {
    // A native XML template holds the document as a native XML document does.
    mv::DocumentExporter xml = host ? host->FindExporter(kind) : nullptr;
    mv::ExportRequest request;
    request.model = &GetModel();
    request.path = mv::ToFileSystemPath(name);
    request.extension = ExtensionOf(name);
    const mv::Status written = xml ? xml(request) : mv::Status(mv::Error{"native XML cannot be written by this version"});
    if (!written.ok()) {
      m_lastFailure = {name, written.error().message};
      ShowPathMessage(392, name + u"\n\n" + mv::Utf8ToUtf16(written.error().message), MB_ICONWARNING);
    }
    return written.ok();
  }
  if ((kind & 0x2) != 0) return WriteTemplate(mv::ToFileSystemPath(name));
  if ((kind & 0x20) != 0) return WriteEarlierTemplate(mv::ToFileSystemPath(name));
  return false;
}

bool CMavelDoc::WriteEarlierTemplate(const std::string& path) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (host && !host->SaveModifiedLibraries()) return false;
  const std::u16string shown = mv::Utf8ToUtf16(path);
  const KeptMode mode(path);
  std::vector<std::u16string> libraries;
  const CMVLibList& open = CMVLibList::GetOpenLibraries();
  for (int i = 0; i < open.GetCount(); ++i) libraries.push_back(open.GetLibraryAt(i)->GetPathName());
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveWrite, &GetModel())) {
    m_lastFailure = {shown, "the file cannot be created"};
    ShowPathMessage(393, shown, MB_ICONWARNING);
    return false;
  }
  mv::Status written = mv::Status::Ok();
  try {
    mv::WriteEarlierHeader(ar, mv::kKindByteDocument);
    CMVDoc1xStream().WriteTemplate(ar, GetModel(), shown, libraries);
    written = ar.Close();
  } catch (const mv::ArchiveError& e) {
    ar.Abort();
    written = mv::Error{e.what()};
  }
  if (!written.ok()) {
    m_lastFailure = {shown, written.error().message};
    ShowPathMessage(392, shown + u"\n\n" + mv::Utf8ToUtf16(written.error().message), MB_ICONWARNING);
    return false;
  }
  mode.Restore();
  return true;
}

bool CMavelDoc::WriteTemplate(const std::string& path) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (host && !host->SaveModifiedLibraries()) return false;
  const std::u16string shown = mv::Utf8ToUtf16(path);
  const KeptMode mode(path);
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveWrite, &GetModel())) {
    m_lastFailure = {shown, "the file cannot be created"};
    ShowPathMessage(393, shown, MB_ICONWARNING);
    return false;
  }
  mv::Status written = mv::WriteTemplateBody(ar, GetModel(), path);
  if (written.ok()) {
    written = ar.Close();
  } else {
    ar.Abort();
  }
  if (!written.ok()) {
    m_lastFailure = {shown, written.error().message};
    ShowPathMessage(392, shown + u"\n\n" + mv::Utf8ToUtf16(written.error().message), MB_ICONWARNING);
    return false;
  }
  mode.Restore();
  return true;
}

bool CMavelDoc::ExportToFormat(const std::u16string& path, std::int32_t kind, bool showOptions) {
  if (path.empty() || kind == 0) return false;
  mv::DocumentHost* host = mv::GetDocumentHost();
  mv::ExportRequest request;
  request.model = &GetModel();
  request.showOptions = showOptions;
  request.path = mv::ToFileSystemPath(path);
  request.extension = ExtensionOf(path);
  switch (kind) {
    case 0x400:
    case 0x800:
    case 0x1000: {
      // The picture settings stored with the document.
      const DocImageExportSettings& stored = GetModel().GetImageExportSettings();
      mv::MVExportOptions& options = request.options;
      options.page = mv::ShownPage(*this, nullptr);
      options.contentKind = stored.objectScope;
      options.scalingMode = stored.sizeMode;
      options.formatCode = stored.colorType;
      options.width = static_cast<std::int32_t>(stored.width);
      options.height = static_cast<std::int32_t>(stored.height);
      options.quality = stored.quality;
      options.zoom = 1.0;
      // The document asks for the options dialog; scripts that pass no
      // show-options flag take the stored settings.
      std::vector<CMVPaint*> selection;
      const bool asked = showOptions && stored.prompt != 0 && host != nullptr;
      if (asked && !host->AskPictureExportOptions(*this, kind, request.extension, options, selection)) {
        m_lastFailure = {};
        return true;  // cancelled: nothing written, nothing to report
      }
      // Only the dialog's view has a selection to export.
      const mv::ExportSelection* chosen = asked ? &selection : nullptr;
      if (kind == 0x1000) {
        m_lastFailure = {path, "no writer for this format"};
        return false;
      }
      // Pictures of the page are drawn here, by the page renderer.
      const mv::Status written =
          kind == 0x400 ? mv::ExportRaster(GetModel(), options, request.path, options.quality, request.extension,
                                           nullptr, chosen)
                        : mv::ExportMetafile(GetModel(), options, request.path, chosen);
      if (!written.ok()) {
        m_lastFailure = {path, written.error().message};
        return false;
      }
      m_lastFailure = {};
      return true;
    }
    case 0x200000:
      if (GetModel().GetPageWidth() > kSafePdfWidth) {
        const int answer = ::AppMessageBox(mv::DocText(569), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return true;  // nothing written, nothing to report
        request.shrinkWidePages = answer == IDYES;
      }
      break;
    case 0x2000:
    case 0x8000:
      request.options.page = mv::ShownPage(*this, GetActiveView());  // the page the window shows
      break;
    case 0x10000:
    case 0x40000:
    case 0x100000:
    case 0x800000:
    case 0x20000:
      break;
    case 0x4000:
    case 0x1000000:
      request.options.page = mv::ShownPage(*this, GetActiveView());  // the page the window shows
      break;
    default:
      m_lastFailure = {path, "no writer for this format"};
      return false;
  }
  mv::DocumentExporter exporter = host ? host->FindExporter(kind) : nullptr;
  if (!exporter) {
    m_lastFailure = {path, "no writer for this format"};
    return false;
  }
  const mv::Status written = exporter(request);
  if (!written.ok()) {
    m_lastFailure = {path, written.error().message};
    return false;
  }
  m_lastFailure = {};
  return true;
}

std::int32_t CMavelDoc::ExportWithDialog(std::int32_t mask, const std::u16string& defaultExtension) {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host) return 0;
  mv::FileChoiceRequest request;
  request.mask = mask;
  request.initialName = m_strPathName.IsEmpty() ? m_strTitle.Str() : m_strPathName.Str();
  request.defaultExtension = defaultExtension;
  const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
  if (!choice) return 0;
  m_lastExportPath = choice->path;
  if (!ExportToFormat(choice->path, choice->kind, true)) {
    std::u16string text = mv::DocText(394);
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, choice->path);
    if (!m_lastFailure.reason.empty()) text += u"\n\n" + mv::Utf8ToUtf16(m_lastFailure.reason);
    ::AppMessageBox(text, MB_OK | MB_ICONWARNING);
  }
  return choice->kind;
}

bool CMavelDoc::ExportFile(std::u16string path, bool ask, bool showOptions) {
  if (path.empty() && !ask) return false;
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host) return false;
  std::int32_t kind = path.empty() ? 0 : host->KindOfExtension(ExtensionOf(path));
  if (ask) {
    mv::FileChoiceRequest request;
    request.mask = kExportFileMask;
    request.initialName = path.empty() ? m_strTitle.Str() : path;
    request.defaultExtension = ExtensionOf(path);
    const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
    if (!choice) return false;
    path = choice->path;
    kind = choice->kind;
  }
  if (kind == 0 || path.empty()) return false;
  return ExportToFormat(path, kind, showOptions);
}

void CMavelDoc::OnFileSave() { SaveDocumentAs(m_strPathName.Str(), 0, false, true); }
void CMavelDoc::OnFileSaveAs() { SaveDocumentAs(m_strPathName.Str(), 0, true, true); }

void CMavelDoc::OnFileSaveCopy() {
  const BOOL modified = IsModified();
  SaveDocumentAs(u"", 0, true, false);
  SetModifiedFlag(modified);
}

void CMavelDoc::OnFileSaveAsTemplate() { SaveAsTemplate(GetTitleBeforeLastDot().Str(), 2, true); }

namespace {
// The extension the graphic export offers first: the last one chosen.
std::u16string& LastGraphicExtension() {
  static std::u16string extension = u"jpeg";
  return extension;
}
}  // namespace

void CMavelDoc::OnExportPdf() { ExportWithDialog(0x200000, u""); }
void CMavelDoc::OnExportEps() { ExportWithDialog(0x8000, u""); }

namespace {
// Shift and Ctrl both held as an SWF export command runs: the library batch
// instead of the export. True when it ran.
bool RanSwfLibraryBatch(CMavelDoc& document) {
  if (::GetKeyState(VK_SHIFT) >= 0 || ::GetKeyState(VK_CONTROL) >= 0) return false;
  if (mv::DocumentHost* host = mv::GetDocumentHost()) host->ExportLibrariesAsSwf(document);
  return true;
}
}  // namespace

void CMavelDoc::OnExportSwf() {
  if (!RanSwfLibraryBatch(*this)) ExportWithDialog(0x100000, u"");
}

void CMavelDoc::OnToolbarSaveAsSwf() {
  if (!RanSwfLibraryBatch(*this)) ExportWithDialog(0x3B47C00, u"swf");
}

void CMavelDoc::OnExportKind(UINT command) {
  std::int32_t kind = 0;
  switch (command) {
    case kCmdExportHtml: kind = 0x4000; break;
    case kCmdExportPowerPoint: kind = 0x40000; break;
    case kCmdExportNativeXml: kind = 0x10000; break;
    case kCmdExportOutlineText:
    case kCmdExportFlowText: kind = 0x20000; break;
    case kCmdExportVisioXml: kind = 0x800000; break;
    case kCmdExportSvg: kind = 0x1000000; break;
    default: return;
  }
  ExportWithDialog(kind, u"");
}

void CMavelDoc::OnExportPaletteButton(UINT command) {
  constexpr std::int32_t kPaletteMask = 0x3B47C00;
  switch (command) {
    case kCmdToolbarSaveAsGraphic: {
      // The graphic button remembers the picture format chosen last.
      const std::int32_t kind = ExportWithDialog(kPaletteMask, LastGraphicExtension());
      if (kind & 0x1C00) {
        std::u16string extension = ExtensionOf(m_lastExportPath);
        for (char16_t& c : extension)
          if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (!extension.empty()) LastGraphicExtension() = extension;
      }
      break;
    }
    case kCmdToolbarSaveAsPdf: ExportWithDialog(kPaletteMask, u"pdf"); break;
    case kCmdToolbarSaveAsHtml: ExportWithDialog(kPaletteMask, u"htm"); break;
    case kCmdToolbarSaveAsPpt: ExportWithDialog(kPaletteMask, u"ppt"); break;
    case kCmdToolbarSaveAsVisioXml: ExportWithDialog(kPaletteMask, u"vdx"); break;
    case kCmdToolbarSaveAsSvg: ExportWithDialog(kPaletteMask, u"svg"); break;
    default: break;
  }
}

void CMavelDoc::OnSaveToFtp() {
  // No transfer takes place: the drawing is saved so that it can be sent.
  if (m_strPathName.IsEmpty()) {
    (void)SaveDocumentAs(u"", 0, true, true);
    return;
  }
  if (!IsModified()) return;
  std::u16string text = mv::DocText(330);
  if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, m_strTitle.Str());
  if (::AppMessageBox(text, MB_OKCANCEL | MB_ICONWARNING, 0, u"Save to FTP Server") == IDOK) DoFileSave();
}

void CMavelDoc::OnExportGraphic() {
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (!host) return;
  mv::FileChoiceRequest request;
  request.mask = 0x1003C00;
  request.initialName = m_strPathName.IsEmpty() ? m_strTitle.Str() : m_strPathName.Str();
  request.defaultExtension = LastGraphicExtension();
  const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
  if (!choice) return;
  if (!choice->extension.empty()) LastGraphicExtension() = choice->extension;
  if (!ExportToFormat(choice->path, choice->kind, true)) ShowPathMessage(394, choice->path, MB_ICONWARNING);
}
