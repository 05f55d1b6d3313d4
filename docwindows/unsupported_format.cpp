#include "docwindows/unsupported_format.h"

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/version_number.h"
#include "platform/controls/message_box.h"

namespace mv {
namespace {

constexpr int kUnsupportedText = 395;
constexpr int kCreatorText = 396;
constexpr int kUpdateAdviceText = 908;

// Fills the text's "%s" markers in order; markers beyond the arguments stay.
std::u16string FillMarkers(std::u16string text, std::initializer_list<std::u16string_view> arguments) {
  std::size_t from = 0;
  for (std::u16string_view argument : arguments) {
    const std::size_t at = text.find(u"%s", from);
    if (at == std::u16string::npos) break;
    text.replace(at, 2, argument);
    from = at + argument.size();
  }
  return text;
}

}  // namespace

std::u16string GetCreatorVersionText(const CMVFileHeader& header) {
  return FormatVersionNumber(header.GetStamp().creatorVersion);
}

std::u16string UnsupportedFormatText(const std::u16string& path, const CMVFileHeader* header) {
  std::u16string text = FillMarkers(DocText(kUnsupportedText), {path});
  // Only a header of our own magic from a stamped generation names its maker.
  if (header && header->GetMagic1() == kMagicWord1 && header->GetVersion() >= kFormatVersionStamped) {
    text += u"\n" +
            FillMarkers(DocText(kCreatorText), {header->GetStamp().creatorName, GetCreatorVersionText(*header)});
    text += u"\n\n" + DocText(kUpdateAdviceText);
  }
  return text;
}

void ReportUnsupportedFormat(const std::u16string& path, const CMVFileHeader* header) {
  ::AppMessageBox(UnsupportedFormatText(path, header), MB_OK);
}

}  // namespace mv
