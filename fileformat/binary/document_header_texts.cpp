#include "fileformat/binary/document_header_texts.h"

#include <array>

#include "core/property_cells.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"

namespace {

constexpr std::uint8_t kMasterDocumentChunk = 3;

}  // namespace

bool ReadDocumentHeaderTexts(std::u16string_view path, std::u16string* text1, std::u16string* text2,
                             std::u16string* text3, std::u16string* text4, std::u16string* text5) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveRead, nullptr, kBufStreamSmallBuffer)) return false;
  CMVFileHeader header;
  if (!header.Read(ar)) return false;
  if (header.GetVersion() < mv::kFormatVersionStamped || header.GetVersion() >= mv::kFormatVersionNewer) return false;
  std::array<CMVRefStringProp, 5> texts;
  try {
    if (ar.LocateChunk(kMasterDocumentChunk, true) < 0 || !ar.OpenChunk(kMasterDocumentChunk)) return false;
    for (CMVRefStringProp& text : texts) ar.ReadRefString(text);
  } catch (const mv::ArchiveError&) {
    return false;
  }
  std::u16string* const outputs[] = {text1, text2, text3, text4, text5};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (outputs[i] != nullptr) *outputs[i] = texts[i].GetText();
  }
  return true;
}
