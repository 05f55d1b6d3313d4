#include "docwindows/doc_classes.h"

#include <filesystem>

#include "core/object_stream.h"
#include "core/util/string_path.h"
#include "dialogs/progress_wnd.h"
#include "docwindows/doc_manager.h"
#include "docwindows/document_host.h"
#include "docwindows/newer_version.h"
#include "docwindows/unsupported_format.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_list.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/user/user.h"

IMPLEMENT_DYNCREATE(CMavelDoc1x, CMavelDoc)
IMPLEMENT_DYNCREATE(CMavelDocTemplate, CMavelDoc)
IMPLEMENT_DYNAMIC(CMavelDocImported, CMavelDoc)
IMPLEMENT_DYNCREATE(CMavelDocXml, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocXmlTemplate, CMavelDocXml)
IMPLEMENT_DYNCREATE(CMavelDocVisioXml, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocRaster, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocMF, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocPICT, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocPPT, CMavelDocImported)
IMPLEMENT_DYNCREATE(CMavelDocDxf, CMavelDocImported)

namespace {

// The untitled name of the next document of the document's template.
void TitleAsNew(CMavelDoc& doc) {
  doc.SetPathName(u"", FALSE);
  if (auto* docTemplate = DYNAMIC_DOWNCAST(CMavelDocumentTemplate, doc.GetDocTemplate())) {
    docTemplate->SetNextDefaultTitle(&doc);
  } else if (CDocTemplate* plain = doc.GetDocTemplate()) {
    plain->SetDefaultTitle(&doc);
  }
}

std::u16string FolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return mv::Utf8ToUtf16(p.parent_path().string());
}

}  // namespace

namespace mv {

Status WriteTemplateBody(CMVBinArch& ar, CMVDocument& model, const std::string& path) {
  try {
    CMVFileHeader header;
    CMVVersionStamp stamp;
    header.InitForSave(kMagicWord1, MagicWord2(kKindByteTemplate), stamp, kFormatVersionCurrent);
    if (!header.Write(ar)) return Error{"cannot write \"" + path + "\""};
    WriteDocumentBody(ar, model);
    // The libraries open now open again with the template.
    LibraryListRecord libraries{FolderOf(path), {}};
    const CMVLibList& open = CMVLibList::GetOpenLibraries();
    for (int i = 0; i < open.GetCount(); ++i) libraries.libraries.push_back(open.GetLibraryAt(i)->GetPathName());
    WriteLibraryList(ar, libraries);
  } catch (const ArchiveError& e) {
    return Error{"cannot save \"" + path + "\": " + e.what()};
  }
  return Status::Ok();
}

Status ReadTemplateFile(CMVDocument& model, const std::string& path, LibraryListRecord* libraries) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead, &model)) return Error{"cannot open \"" + path + "\""};
  try {
    CMVFileHeader header;
    if (!header.Read(ar) || header.GetNativeKind() != kKindTemplate) {
      ar.Abort();
      return Error{"\"" + path + "\" is not a template file"};
    }
    if (header.GetVersion() < kFormatVersionStamped || header.GetVersion() >= kFormatVersionNewer) {
      ar.Abort();
      return Error{"\"" + path + "\" is a template of an unsupported format version (" +
                   std::to_string(header.GetVersion()) + ")"};
    }
    ReadDocumentBody(ar, model);
    LibraryListRecord stored = ReadLibraryList(ar);
    if (libraries) *libraries = std::move(stored);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot open \"") + path + "\": " + e.what()};
  }
  ar.Abort();
  model.SetModified(false);
  model.SetTrusted(false);
  return Status::Ok();
}

}  // namespace mv

CMavelDoc1x::CMavelDoc1x() { m_lastSaveFormat = 0; }

namespace {

// The progress window of reading `path`: its file name under text 414.
void ShowReadingProgress(CProgressWnd& progress, const std::string& path, double share) {
  progress.SetMessage((mv::DocText(414) + GetPathFileName(mv::Utf8ToUtf16(path), true)).c_str());
  progress.ShowProgress();
  progress.SetPos(progress.GetUpperLimit() / 20);
  progress.SetShare(share);
}

}  // namespace

bool CMavelDoc1x::Load(const std::string& path) {
  const std::u16string shown = mv::Utf8ToUtf16(path);
  {
    CMVFileHeader header;
    bool read = false;
    if (!ReadFileHeader(path, header, read)) return false;
    // Not a file of the earlier generation (detection sends foreign files
    // with a document's name here): said once, rather than failing unseen.
    if (!read || header.GetVersion() >= mv::kFormatVersionStamped) {
      mv::ReportUnsupportedFormat(shown, read ? &header : nullptr);
      return false;
    }
  }
  CMVDocument& model = ResetModel();
  mv::Status status = mv::Status::Ok();
  {
    CProgressWnd progress;
    ShowReadingProgress(progress, path, 0.75);
    status = mv::LoadEarlierDocumentFile(model, path, &progress);
  }
  if (!status.ok()) {
    ShowPathMessage(391, shown + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  AfterLoad();
  return true;
}

bool CMavelDocTemplate::Load(const std::string& path) {
  // Holding Ctrl while a template opens keeps its preview picture; the
  // drawings made from it otherwise get previews of their own pages.
  const bool resetPreview = ::GetKeyState(VK_CONTROL) >= 0;
  const std::u16string shown = mv::Utf8ToUtf16(path);
  {
    CMVFileHeader header;
    bool read = false;
    if (!ReadFileHeader(path, header, read)) return false;
    // A template of a generation this version does not read: the format
    // report alone, no read error after it.
    if (read && header.GetNativeKind() == mv::kKindTemplate &&
        (header.GetVersion() < mv::kFormatVersionStamped || header.GetVersion() >= mv::kFormatVersionNewer)) {
      mv::ReportUnsupportedFormat(shown, &header);
      return false;
    }
    if (read && !mv::MayOpenNewerFile(shown, mv::OriginOf(header))) return false;
    // A template of the earlier generation carries the document magic.
    if (read && header.GetNativeKind() == mv::kKindDocument && header.GetVersion() < mv::kFormatVersionStamped)
      return LoadEarlierTemplate(path);
  }
  mv::DocumentHost* host = mv::GetDocumentHost();
  // Libraries it names that are nowhere to be found start downloading now.
  if (host) host->PrepareTemplateLibraries(shown);
  CMVDocument& model = ResetModel();
  mv::LibraryListRecord libraries;
  const mv::Status status = mv::ReadTemplateFile(model, path, &libraries);
  if (!status.ok()) {
    ShowPathMessage(391, shown + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  if (host) host->OpenReferencedLibraries(libraries.libraries, libraries.savedFolder, FolderOf(path));
  if (resetPreview) {
    (void)model.SetPreviewPicture(nullptr, nullptr);
    (void)model.SetPreviewMode(CMVDocProps::kPreviewAutomatic, nullptr);
  }
  AfterLoad();
  return true;
}

bool CMavelDocTemplate::LoadEarlierTemplate(const std::string& path) {
  const std::u16string shown = mv::Utf8ToUtf16(path);
  CMVDocument& model = ResetModel();
  mv::LibraryListRecord libraries;
  mv::Status status = mv::Status::Ok();
  {
    CProgressWnd progress;
    ShowReadingProgress(progress, path, 0.6);
    status = mv::LoadEarlierTemplateFile(model, path, libraries, &progress);
  }
  if (!status.ok()) {
    ShowPathMessage(391, shown + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  AfterLoad();
  // The libraries it was saved with, found where they were or beside it.
  if (mv::DocumentHost* host = mv::GetDocumentHost())
    host->OpenReferencedLibraries(libraries.libraries, libraries.savedFolder, FolderOf(path));
  return true;
}

void CMavelDocTemplate::MakeUntitled() { TitleAsNew(*this); }
void CMavelDocXmlTemplate::MakeUntitled() { TitleAsNew(*this); }

BOOL CMavelDocImported::OnOpenDocument(LPCTSTR path) {
  if (!path) return FALSE;
  m_readyToDraw = false;
  if (!ImportWith(m_kind, path)) return FALSE;
  // An import that made no page leaves the new document's first page.
  if (GetModel().GetPageCount() == 0) GetModel().AddPage(mv::DocText(174) + u"-1");
  AfterLoad();
  // Imported content is not yet stored anywhere in the program's format:
  // Save is offered, but closing it unchanged loses nothing.
  MarkNotStoredNatively();
  return TRUE;
}
