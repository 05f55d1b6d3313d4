#include "docwindows/doc_classes.h"

#include <filesystem>

#include "core/object_stream.h"
#include "core/util/string_path.h"
#include "docwindows/doc_manager.h"
#include "docwindows/newer_version.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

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

constexpr std::uint8_t kLibraryListChunk = 34;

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
    ar.WriteString(FolderOf(path));
    ar.OpenChunk(kLibraryListChunk);
    ar.WriteInt32(0);  // the shape libraries open with it: none are kept by the document side
    ar.CloseChunk();
  } catch (const ArchiveError& e) {
    return Error{"cannot save \"" + path + "\": " + e.what()};
  }
  return Status::Ok();
}

Status ReadTemplateFile(CMVDocument& model, const std::string& path, std::u16string* folder) {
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
    std::u16string stored = ar.ReadString();
    if (folder) *folder = std::move(stored);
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

bool CMavelDoc1x::Load(const std::string& path) {
  // No reader of the earlier generation is part of the program: say so
  // rather than show an empty drawing.
  ShowPathMessage(391, mv::Utf8ToUtf16(path) + u"\n\nThe earlier file format of this document cannot be read.",
                  MB_ICONWARNING);
  return false;
}

bool CMavelDocTemplate::Load(const std::string& path) {
  const std::u16string shown = mv::Utf8ToUtf16(path);
  {
    CMVBinArch ar;
    if (!ar.OpenFile(path, mv::kArchiveRead, nullptr)) {
      ShowPathMessage(393, shown, MB_ICONWARNING);
      return false;
    }
    CMVFileHeader header;
    const bool read = header.Read(ar);
    ar.Abort();
    if (read && header.GetVersion() >= mv::kFormatVersionNewer) {
      mv::ShowNewerVersionRefusal(shown);
      return false;
    }
    if (read && !mv::MayOpenCreatorVersion(header.GetStamp().creatorVersion, shown)) return false;
  }
  CMVDocument& model = ResetModel();
  std::u16string folder;
  const mv::Status status = mv::ReadTemplateFile(model, path, &folder);
  if (!status.ok()) {
    ShowPathMessage(391, shown + u"\n\n" + mv::Utf8ToUtf16(status.error().message), MB_ICONWARNING);
    return false;
  }
  AfterLoad();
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
  // Imported content is not yet stored anywhere in the program's format.
  SetModifiedFlag(TRUE);
  return TRUE;
}
