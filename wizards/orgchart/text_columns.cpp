#include "wizards/orgchart/text_columns.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"

namespace mv::wizards {
namespace {

// A line as the system's ANSI code page reads it (UTF-8 for languages that
// have none; Latin-1 when the converter is missing).
std::u16string DecodeAnsiLine(const char* bytes, std::size_t length) {
  const UINT codePage = UserLocale().ansiCodePage;
  if (codePage == 0) return Utf8ToUtf16(std::string_view(bytes, length));
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = "cp" + std::to_string(codePage);
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name.c_str(), &status), &ucnv_close);
  if (U_FAILURE(status) || !converter) {
    std::u16string latin;
    for (std::size_t i = 0; i < length; ++i) latin.push_back(static_cast<unsigned char>(bytes[i]));
    return latin;
  }
  std::u16string out(length * 2 + 1, u'\0');
  status = U_ZERO_ERROR;
  const int32_t written = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes,
                                        static_cast<int32_t>(length), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

// The part before the first carriage return, without trailing CR, LF and
// tabs and without leading tabs.
std::u16string TrimHeaderLine(std::u16string line) {
  if (std::size_t cr = line.find(u'\r'); cr != std::u16string::npos) line.resize(cr);
  for (char16_t trailing : {u'\r', u'\n', u'\t'}) {
    while (!line.empty() && line.back() == trailing) line.pop_back();
  }
  std::size_t start = line.find_first_not_of(u'\t');
  return start == std::u16string::npos ? std::u16string() : line.substr(start);
}

bool EndsInCsv(const std::u16string& path) {
  if (path.size() < 3) return false;
  return ToLower(std::u16string_view(path).substr(path.size() - 3)) == u"csv";
}

}  // namespace

std::vector<std::u16string> SplitHeaderLine(const std::u16string& line, char16_t separator) {
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(separator, start);
    if (end == std::u16string::npos) end = line.size();
    if (end > start) pieces.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::vector<std::u16string> ReadTextFileColumns(const std::u16string& path) {
  const char16_t separator = EndsInCsv(path) ? u',' : u'\t';
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(Utf16ToUtf8(path).c_str(), "r"), &std::fclose);
  if (!file) return {};
  char buffer[1024];
  std::u16string line;
  while (line.empty() && std::fgets(buffer, sizeof buffer, file.get()) != nullptr) {
    line = TrimHeaderLine(DecodeAnsiLine(buffer, std::strlen(buffer)));
  }
  return SplitHeaderLine(line, separator);
}

}  // namespace mv::wizards
