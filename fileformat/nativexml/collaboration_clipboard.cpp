#include "fileformat/nativexml/collaboration_clipboard.h"

#include "core/util/clipboard_writer.h"
#include "fileformat/nativexml/collaboration_xml.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/user/user.h"

namespace mv::collaboration {
namespace {

template <class Check>
bool ReaderTakes(std::span<const std::uint8_t> data, CCollaborationXMLSerializer& reader) {
  CNewXmlArch archive;
  if (data.empty() || !archive.OpenMemory(data.data(), data.size())) return false;
  Check table;
  return table.RegisterTags() && reader.ReadArchive(archive, table);
}

}  // namespace

UINT ClipboardFormat() { return ::RegisterClipboardFormatW(kFormatName); }

bool IsWbsXml(std::span<const std::uint8_t> data) {
  CWBSXMLSerializer tasks;
  return ReaderTakes<CWBSTags_CheckClipboard>(data, tasks);
}

bool IsFlowChartXml(std::span<const std::uint8_t> data) {
  CFlowChartXMLSerializer map;
  return ReaderTakes<CFlowChartTags_CheckClipboard>(data, map);
}

std::vector<std::uint8_t> ReadClipboardBlock(HWND owner) {
  const UINT format = ClipboardFormat();
  if (!ClipboardWriter::IsFormatAvailable(format)) return {};
  ClipboardWriter clipboard;
  // Held open by the caller already, the clipboard cannot be opened again
  // but can be read.
  (void)clipboard.Open(owner);
  return clipboard.GetBytes(format);
}

}  // namespace mv::collaboration

bool IsFlowChartXmlOnClipboard() { return mv::collaboration::IsFlowChartXml(mv::collaboration::ReadClipboardBlock(nullptr)); }
bool IsWbsXmlOnClipboard() { return mv::collaboration::IsWbsXml(mv::collaboration::ReadClipboardBlock(nullptr)); }
