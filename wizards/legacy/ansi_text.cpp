#include "wizards/legacy/ansi_text.h"

#include <unicode/ucnv.h>

#include <memory>

#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"

namespace mv::wizards {
namespace {

using AnsiConverter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Null when the user's code page is UTF-8 or ICU does not know it.
AnsiConverter OpenAnsiConverter() {
  const UINT codePage = UserLocale().ansiCodePage;
  if (codePage == 0) return AnsiConverter(nullptr, &ucnv_close);
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = "cp" + std::to_string(codePage);
  AnsiConverter converter(ucnv_open(name.c_str(), &status), &ucnv_close);
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

}  // namespace

std::u16string AnsiToWide(std::string_view bytes) {
  AnsiConverter converter = OpenAnsiConverter();
  if (!converter) return Utf8ToUtf16(bytes);
  std::u16string out(bytes.size() * 2 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  AnsiConverter converter = OpenAnsiConverter();
  if (!converter) return Utf16ToUtf8(text);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  std::string out(text.size() * 4 + 1, '\0');
  status = U_ZERO_ERROR;
  const int32_t written = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          static_cast<int32_t>(text.size()), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

}  // namespace mv::wizards
