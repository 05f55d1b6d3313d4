#include "fileformat/binary/hyperlink_stored_form.h"

#include <algorithm>

#include "core/hyperlink_book.h"
#include "fileformat/binary/bin_arch.h"

namespace mv {

namespace {

// The least a book record takes: identifier, chunk header and kind.
constexpr std::int64_t kMinLinkRecord = 4 + 5 + 4;

}  // namespace

void WriteHyperlink(CMVBinArch& ar, const CMVHyperLink& link) {
  ar.OpenChunk(kHyperlinkChunk);
  ar.WriteInt32(link.GetKind());
  const std::u16string* text = link.GetTargetString();
  switch (link.GetKind()) {
    case CMVHyperLink::kFile:
      ar.WriteByte(link.IsLocalFile() ? 1 : 0);
      ar.WriteString(text ? *text : std::u16string());
      ar.WriteInt32(link.GetPageIdField()).WriteInt32(link.GetObjectIdField());
      ar.WriteGlobalBlock(link.GetDataBlock());
      break;
    case CMVHyperLink::kUrl:
      ar.WriteString(text ? *text : std::u16string());
      break;
    case CMVHyperLink::kPage:
      ar.WriteInt32(link.GetPageIdField()).WriteInt32(link.GetObjectIdField());
      break;
    default:
      break;
  }
  ar.CloseChunk();
}

bool ReadHyperlink(CMVBinArch& ar, CMVHyperLink& link) {
  if (!ar.OpenChunk(kHyperlinkChunk)) return false;
  link.ClearTarget();
  switch (ar.ReadInt32()) {
    case CMVHyperLink::kFile: {
      const bool local = ar.ReadByte() != 0;
      const std::u16string path = ar.ReadString();
      const std::int32_t pageId = ar.ReadInt32();
      const std::int32_t objectId = ar.ReadInt32();
      link.SetFileTarget(path, local, pageId, objectId);
      link.SetDataBlock(ar.ReadGlobalBlock());
      break;
    }
    case CMVHyperLink::kUrl:
      link.SetUrlTarget(ar.ReadString());
      break;
    case CMVHyperLink::kPage: {
      const std::int32_t pageId = ar.ReadInt32();
      link.SetPageTarget(pageId, ar.ReadInt32());
      break;
    }
    default:
      break;  // none, or a kind of a later version: the chunk close skips it
  }
  ar.CloseChunk();
  return true;
}

void WriteHyperlinkBook(CMVBinArch& ar, CMVHyperlinkBook& book, bool usedOnly) {
  ar.WriteInt32(book.GetIdManager().GetHighestId());
  ar.WriteByte(usedOnly ? 1 : 0);
  ar.WriteInt32(usedOnly ? book.CountUsedLinks() : book.GetLinkCount());
  for (std::int32_t i = 0; i < book.GetLinkCount(); ++i) {
    const CMVHyperLink& link = *book.GetLinkAt(i);
    if (usedOnly && !link.IsUsed()) continue;
    ar.WriteInt32(link.GetId());
    WriteHyperlink(ar, link);
  }
}

void ReadHyperlinkBook(CMVBinArch& ar, CMVHyperlinkBook& book) {
  const std::int32_t counter = ar.ReadInt32();
  (void)ar.ReadByte();  // used-only: the count says how many follow
  const std::int64_t at = ar.GetPosition();
  const std::int32_t count = ar.ReadInt32();
  if (count < 0) ar.Fail("negative hyperlink count at offset " + std::to_string(at));
  ar.CheckChunkRoom(count * kMinLinkRecord);
  if (count * kMinLinkRecord > ar.GetLength() - ar.GetPosition()) {
    ar.Fail("hyperlink count past the end of the data at offset " + std::to_string(at));
  }
  book.RemoveAll();
  book.GetIdManager().SetHighestId(std::max(counter, 0));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = ar.ReadInt32();
    CMVHyperLink link(id);
    if (!ReadHyperlink(ar, link)) {
      ar.Fail("hyperlink record without its chunk at offset " + std::to_string(ar.GetPosition()));
    }
    (void)book.AddLinkWithId(id, link);
  }
}

}  // namespace mv
