// Stands in for the program's wizards library beside the test program: some
// of its entry points. DBGetMultiPageSupport answers what the real library
// never gives; the others write as much text into their string argument as
// the real ones may.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Fill(char16_t* buffer, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<char16_t>(u'a' + i % 26);
  buffer[count] = 0;
}

}  // namespace

extern "C" std::int32_t DBGetMultiPageSupport() { return 7; }

// A temporary file's path, cut to the size the caller gives.
extern "C" std::int32_t SelectTmpFile(char16_t* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return -1;
  Fill(buffer, static_cast<std::size_t>(std::min(size - 1, 40)));
  return 1;
}

// The web wizards' result paths: up to 255 characters.
extern "C" std::int32_t RunSiteMapperWizard(char16_t* buffer, std::int32_t) {
  Fill(buffer, 255);
  return 1;
}
extern "C" std::int32_t RunSiteScannerWizard(char16_t* buffer) {
  Fill(buffer, 255);
  return 1;
}
extern "C" std::int32_t RunSiteBuilderWizard(char16_t* buffer) {
  Fill(buffer, 255);
  return 1;
}

// The calendar dialog's answer: three numbers in at most 127 characters.
extern "C" std::int32_t PPCalendarPropDlg(char16_t* values) {
  Fill(values, 127);
  return 0;
}

// Cable lengths: a text the caller keeps and releases with free.
extern "C" char16_t* CalculateCablesLen(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                        const char16_t*, std::int32_t, std::int32_t) {
  constexpr char16_t kText[] = u"1;1.800000;";
  auto* copy = static_cast<char16_t*>(std::malloc(sizeof kText));
  std::copy(kText, kText + sizeof kText / sizeof kText[0], copy);
  return copy;
}
