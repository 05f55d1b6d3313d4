// The preview reader: the PreviewPicture element's metafile rendered into a
// thumbnail, for the file dialogs (a parse that stops after the document
// properties) and for a full import (the document's preview picture).
#include "exchange/visio/visio_preview.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/visio/visio_base64.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/pictures/mf_resource.h"
#include "platform/gdi/dib32.h"

// ---------------------------------------------------------------------------
// Table

CVisioPreviewTags::CVisioPreviewTags() = default;
CVisioPreviewTags::~CVisioPreviewTags() = default;

bool CVisioPreviewTags::RegisterTags() {
  const CTagDelegate properties(this, nullptr, &CVisioPreviewTags::OnPreviewDocumentPropertiesEnd);
  const CTagDelegate picture(this, nullptr, &CVisioPreviewTags::OnPreviewPictureDone);
  bool ok = RegisterTag("DocumentProperties", "NULL", &properties, 0);
  ok = RegisterTag("PreviewPicture", "DocumentProperties", &picture,
                   CTagItem::kKeepAttributes | CTagItem::kKeepText) && ok;
  return ok;
}

void CVisioPreviewTags::OnPreviewDocumentPropertiesEnd(const char*) {
  if (GetArchive()) GetArchive()->Terminate();
}

void CVisioPreviewTags::OnPreviewPictureDone(const char* element) {
  OnPreviewPictureEnd(element);
  if (GetArchive()) GetArchive()->Terminate();
}

// ---------------------------------------------------------------------------
// Rendering

namespace mv::visio {

RECT PreviewTargetRect(double width, double height) {
  const double longer = std::max(width, height);
  if (!(width > 0 && height > 0 && std::isfinite(longer))) return RECT{0, 0, 0, 0};
  const double half = kPreviewSide / 2.0;
  // lround takes halves away from zero.
  const auto at = [half](double share) { return static_cast<LONG>(std::lround(half * share)); };
  return RECT{at(1 - width / longer), at(1 - height / longer), at(1 + width / longer), at(1 + height / longer)};
}

HBITMAP RenderPreviewThumbnail(std::span<const std::uint8_t> metafile) {
  CMVResDataMF data;
  if (metafile.empty() || !data.LoadFromEMFBytes(metafile) || data.GetMetafile() == nullptr) return nullptr;
  const RECT target = PreviewTargetRect(data.GetWidth(), data.GetHeight());
  if (target.right <= target.left || target.bottom <= target.top) return nullptr;
  return mv::DrawMetafileOnDib32(data.GetMetafile(), kPreviewSide, kPreviewSide, target,
                                 ::GetSysColor(COLOR_BTNFACE));
}

namespace {

// The document keeps its preview as plain pixel rows.
std::unique_ptr<MVPreviewBitmap> PixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (::GetObjectW(bitmap, sizeof section, &section) != sizeof section || section.dsBm.bmBits == nullptr) return nullptr;
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = section.dsBm.bmWidth;
  picture->height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  const std::size_t size = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  picture->pixels.assign(bits, bits + size);
  return picture;
}

HBITMAP ReadPreviewFrom(CNewXmlArch& archive) {
  CVisioPreviewTags tags;
  if (!tags.RegisterTags()) return nullptr;
  CVisioXmlSerializer reader;
  void* result = nullptr;
  // The parse stops itself after the document properties; the bitmap is
  // delivered whatever the answer.
  static_cast<void>(reader.ReadPreview(archive, &result, &tags));
  return static_cast<HBITMAP>(result);
}

}  // namespace

HBITMAP ReadVisioPreviewBitmap(const std::string& path) {
  CNewXmlArch archive;
  if (!archive.Open(path, true)) return nullptr;
  return ReadPreviewFrom(archive);
}

HBITMAP ReadVisioPreviewMemory(const void* data, std::size_t size) {
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, size)) return nullptr;
  return ReadPreviewFrom(archive);
}

}  // namespace mv::visio

// ---------------------------------------------------------------------------
// Reader

bool CVisioXmlSerializer::ReadPreview(CNewXmlArch& archive, void** result, CTagTable* table) {
  if (!archive.IsLoading() || result == nullptr) return false;
  if (!archive.IsParserRunning()) {
    // Stand-alone: a parse of its own that builds no document.
    if (table == nullptr || table->IsEmpty()) return false;
    table->SetSerializer(this);
    void** slot = GetResultSlot();
    *slot = *result;
    SetDocument(nullptr);
    BeginLoad(nullptr, false);
    m_archive = &archive;
    static_cast<void>(archive.Parse(*table, nullptr));
    FinishImport(nullptr);
    m_archive = nullptr;
    *result = *slot;
    return !archive.HasError();
  }
  CNewParamCell* cell = archive.GetElementCell("PreviewPicture");
  const std::vector<std::uint8_t> bytes = mv::visio::DecodeBase64Text(cell ? std::u16string_view(cell->GetText())
                                                                           : std::u16string_view());
  if (bytes.empty()) return *result != nullptr;
  HBITMAP bitmap = mv::visio::RenderPreviewThumbnail(bytes);
  if (bitmap == nullptr) return *result != nullptr;
  CMVDocument* document = GetDocument();
  if (!document) {
    *result = bitmap;
    return true;
  }
  // The document keeps pixel rows of its own; the bitmap is not kept.
  std::unique_ptr<MVPreviewBitmap> picture = mv::visio::PixelsOf(bitmap);
  ::DeleteObject(bitmap);
  if (!picture) return *result != nullptr;
  // The document sheet (with LockPreview) usually comes after the
  // properties: then the cell is not read yet and the preview is custom.
  CNewParamCell* lock = archive.GetElementCell("LockPreview");
  const bool locked = ParseBoolText(lock ? &lock->GetText() : nullptr, false);
  static_cast<void>(document->SetPreviewMode(locked ? CMVDocProps::kPreviewNone : CMVDocProps::kPreviewCustom, nullptr));
  static_cast<void>(document->SetPreviewPicture(std::move(picture), nullptr));
  return true;
}
