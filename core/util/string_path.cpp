#include "core/util/string_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cuchar>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include <unicode/ustring.h>

#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"

namespace {

int g_ansiCodePage = 1252;

std::string Utf16ToUtf8(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  std::string out(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                     &status);
  return U_FAILURE(status) ? std::string() : out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8WithSub(nullptr, 0, &needed, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                       &status);
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), needed, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD,
                       nullptr, &status);
  return U_FAILURE(status) ? std::u16string() : out;
}

template <bool Upper>
std::u16string ChangeCase(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string out(text.size() * 3 + 1, u'\0');
  const int32_t n = Upper ? u_strToUpper(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                         static_cast<int32_t>(text.size()), "", &status)
                          : u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                         static_cast<int32_t>(text.size()), "", &status);
  if (U_FAILURE(status)) return std::u16string(text);
  out.resize(static_cast<std::size_t>(n));
  return out;
}
std::u16string ToUpper(std::u16string_view t) { return ChangeCase<true>(t); }
std::u16string ToLower(std::u16string_view t) { return ChangeCase<false>(t); }

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenCodePage(int codePage) {
  std::string name;
  if (codePage == 65001) name = "UTF-8";
  else if (codePage == 1200) name = "UTF-16LE";
  else if (codePage >= 1250 && codePage <= 1258) name = "windows-" + std::to_string(codePage);
  else if (codePage == 932) name = "windows-31j";
  else name = "cp" + std::to_string(codePage);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) return nullptr;
  return Converter(c);
}

bool Encode(std::u16string_view text, int codePage, std::string& out) {
  Converter c = OpenCodePage(codePage);
  if (!c) return false;
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(text.size());
  std::vector<char> buffer(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(c.get()))) + 1);
  const int32_t n = ucnv_fromUChars(c.get(), buffer.data(), static_cast<int32_t>(buffer.size()), text.data(), length, &status);
  if (U_FAILURE(status)) return false;
  out.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

// The symbol code page puts each byte into the private-use block of symbol
// fonts, where their glyphs are.
constexpr int kSymbolCodePage = 42;
constexpr char16_t kSymbolBase = 0xF000;

bool Decode(std::string_view bytes, int codePage, std::u16string& out) {
  if (codePage == kSymbolCodePage) {
    out.clear();
    for (const char b : bytes) out.push_back(static_cast<char16_t>(kSymbolBase + static_cast<unsigned char>(b)));
    return true;
  }
  Converter c = OpenCodePage(codePage);
  if (!c) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::u16string buffer(bytes.size() * 2 + 1, u'\0');
  const int32_t n = ucnv_toUChars(c.get(), buffer.data(), static_cast<int32_t>(buffer.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return false;
  buffer.resize(static_cast<std::size_t>(n));
  out = std::move(buffer);
  return true;
}

std::u16string_view WideView(const char16_t* text, int count) {
  if (!text) return {};
  return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

std::string_view ByteView(const char* text, int count) {
  if (!text) return {};
  return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
}

template <typename Char>
Char* CopyToHeap(const std::basic_string<Char>& s, int* outLength) {
  auto* out = static_cast<Char*>(std::malloc((s.size() + 1) * sizeof(Char)));
  if (!out) return nullptr;
  std::memcpy(out, s.data(), s.size() * sizeof(Char));
  out[s.size()] = 0;
  if (outLength) *outLength = static_cast<int>(s.size() + 1);
  return out;
}

template <typename Char>
Char* CopyToBuffer(Char* buffer, const std::basic_string<Char>& s, int size) {
  if (!buffer || s.empty() || static_cast<int>(s.size()) + 1 > size) return nullptr;
  std::memcpy(buffer, s.data(), s.size() * sizeof(Char));
  buffer[s.size()] = 0;
  return buffer;
}

struct CharsetPage {
  int charset, codePage;
};
const CharsetPage kCharsets[] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                                 {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
                                 {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};

}  // namespace

int mv::GetAnsiCodePage() { return g_ansiCodePage; }
void mv::SetAnsiCodePage(int codePage) { g_ansiCodePage = codePage; }

int WideCharToBytes(char16_t ch, char* buffer, int size, int codePage) {
  if (!buffer || size <= 1) return 0;
  std::string bytes;
  if (!Encode(std::u16string_view(&ch, 1), codePage, bytes) || static_cast<int>(bytes.size()) > size) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int CharsetToCodePage(int charset) {
  for (const CharsetPage& e : kCharsets)
    if (e.charset == charset) return e.codePage;
  return -1;
}

int CodePageToCharset(int codePage) {
  for (const CharsetPage& e : kCharsets)
    if (e.codePage == codePage) return e.charset;
  return -1;
}

char* WideToUtf8Buf(char* buffer, const char16_t* text, int count, int size) {
  return CopyToBuffer(buffer, Utf16ToUtf8(WideView(text, count)), size);
}

char16_t* Utf8ToWideBuf(char16_t* buffer, const char* bytes, int count, int size) {
  return CopyToBuffer(buffer, Utf8ToUtf16(ByteView(bytes, count)), size);
}

char* AnsiToUtf8Buf(char* buffer, const char* text, int length, int size) {
  const std::string_view in = ByteView(text, length);
  std::u16string wide;
  std::mbstate_t state{};
  for (std::size_t i = 0; i < in.size();) {
    char16_t unit = 0;
    const std::size_t n = std::mbrtoc16(&unit, in.data() + i, in.size() - i, &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return nullptr;
    if (n != static_cast<std::size_t>(-3)) i += n == 0 ? 1 : n;
    wide += unit;
  }
  if (wide.empty()) return nullptr;
  return CopyToBuffer(buffer, Utf16ToUtf8(wide), size);
}

char16_t* Utf8ToWideAlloc(const char* bytes, int count, int* outLength) {
  return CopyToHeap(Utf8ToUtf16(ByteView(bytes, count)), outLength);
}

char* WideToUtf8Alloc(const char16_t* text, int count, int* outLength) {
  return CopyToHeap(Utf16ToUtf8(WideView(text, count)), outLength);
}

char16_t* AnsiToWideAlloc(const char* text, int count, int* outLength) {
  std::u16string out;
  if (!Decode(ByteView(text, count), g_ansiCodePage, out)) return nullptr;
  return CopyToHeap(out, outLength);
}

char* WideToAnsiAlloc(const char16_t* text, int count, int* outLength) {
  std::string out;
  if (!Encode(WideView(text, count), g_ansiCodePage, out)) return nullptr;
  return CopyToHeap(out, outLength);
}

std::u16string MultiByteToCString(const char* text, int length, int codePage) {
  std::u16string out;
  if (!text || length == 0) return out;
  if (!Decode(ByteView(text, length), codePage, out)) out.clear();
  return out;
}

// --- Strings -----------------------------------------------------------------

void MakeLowerCase(std::u16string& s) { s = ToLower(s); }
void MakeUpperCase(std::u16string& s) { s = ToUpper(s); }

bool RemoveChar(std::u16string& s, char16_t ch) {
  const std::size_t before = s.size();
  std::erase(s, ch);
  return s.size() != before;
}

std::u16string AppendChar(const std::u16string& s, char16_t ch) { return s + ch; }

std::u16string ByteToHex(std::uint8_t b) {
  const char16_t* digits = u"0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

std::uint8_t HexPairToByte(char16_t hi, char16_t lo) {
  auto value = [](char16_t c) { return c >= u'0' && c <= u'9' ? c - u'0' : c - 55; };
  return static_cast<std::uint8_t>(value(hi) * 16 + value(lo));
}

std::u16string FormatHtmlColor(std::uint32_t rgbCode) {
  return u"#" + ByteToHex(rgbCode & 0xFF) + ByteToHex((rgbCode >> 8) & 0xFF) + ByteToHex((rgbCode >> 16) & 0xFF);
}

bool ParseHtmlColor(std::u16string_view text, std::uint32_t& rgbCode) {
  std::u16string t = ToUpper(text);
  if (t.empty() || t[0] != u'#' || t.size() > 7) return false;
  t.resize(7, u'0');
  for (int i = 1; i < 7; ++i) {
    const char16_t c = t[static_cast<std::size_t>(i)];
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  }
  const std::uint32_t red = HexPairToByte(t[1], t[2]), green = HexPairToByte(t[3], t[4]),
                      blue = HexPairToByte(t[5], t[6]);
  rgbCode = 0x10000000u + blue * 65536 + green * 256 + red;
  return true;
}

LONG RegQueryString(HKEY key, const char16_t* valueName, std::u16string& out) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  LONG result = RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return mv::kRegErrorNotAString;
  std::vector<std::uint8_t> data(size);
  if (size > 0) {
    result = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &size);
    if (result != ERROR_SUCCESS) return result;
    data.resize(size);
  }
  out = mv::RegDataToString(data);
  return ERROR_SUCCESS;
}

// --- Paths -------------------------------------------------------------------

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

int FindLastSeparator(std::u16string_view path, int from, char16_t* found) {
  int i = from < 0 || from >= static_cast<int>(path.size()) ? static_cast<int>(path.size()) - 1 : from;
  for (; i >= 0; --i)
    if (IsPathSeparator(path[static_cast<std::size_t>(i)])) {
      if (found) *found = path[static_cast<std::size_t>(i)];
      return i;
    }
  return -1;
}

int FindNextSeparator(std::u16string_view path, int from, char16_t* found) {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(path.size()); ++i)
    if (IsPathSeparator(path[static_cast<std::size_t>(i)])) {
      if (found) *found = path[static_cast<std::size_t>(i)];
      return i;
    }
  return -1;
}

void UnifySeparators(std::u16string& path) {
  const std::size_t drive = path.find(u":\\");
  for (std::size_t i = drive == std::u16string::npos ? 0 : drive + 2; i < path.size(); ++i)
    if (IsPathSeparator(path[i])) path[i] = u'\\';
}

std::u16string GetPathFolder(std::u16string_view path) {
  const int i = FindLastSeparator(path);
  return i <= 0 ? std::u16string() : std::u16string(path.substr(0, static_cast<std::size_t>(i)));
}

std::u16string GetPathFileName(std::u16string_view path, bool withExtension) {
  std::u16string name(path.substr(static_cast<std::size_t>(FindLastSeparator(path) + 1)));
  if (!withExtension) {
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && name.size() - dot < 5) name.resize(dot);
  }
  return name;
}

std::u16string GetPathExtension(std::u16string_view path) {
  const std::u16string name = GetPathFileName(path, true);
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1);
}

bool SplitPath(std::u16string_view path, std::u16string* folder, std::u16string* title, std::u16string* extension) {
  if (path.empty() || (!folder && !title)) return false;
  const auto sep = static_cast<std::size_t>(FindLastSeparator(path) + 1);
  const std::u16string_view name = path.substr(sep);
  const std::size_t dot = name.rfind(u'.');
  if (folder) *folder = std::u16string(path.substr(0, sep));
  if (title) *title = std::u16string(name.substr(0, dot));
  if (extension) *extension = dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot + 1));
  return true;
}

bool IsFullPath(std::u16string_view path) {
  if (path.empty()) return false;
  if (path[0] == u'/') return true;
  if (path.size() >= 2 && path[0] == u'\\' && IsPathSeparator(path[1])) return true;
  const bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
  return path.size() >= 3 && letter && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

std::u16string MakeRelativePath(std::u16string_view path, std::u16string_view base) {
  const int last = FindLastSeparator(path);
  if (last < 0) return std::u16string(path);
  if (base.empty()) return std::u16string(path);
  const std::u16string fileName(path.substr(static_cast<std::size_t>(last + 1)));
  const std::size_t shorter = std::min(path.size(), base.size());
  std::size_t j = 0;
  while (j < shorter && (path[j] == base[j] || (IsPathSeparator(path[j]) && IsPathSeparator(base[j])))) ++j;
  // Back up to a whole folder: the base ends where the path has a separator,
  // or the shared part ends in a separator of both.
  const bool baseEnds = j == base.size() && j < path.size() && IsPathSeparator(path[j]);
  if (!baseEnds) {
    while (j > 0 && !IsPathSeparator(base[j - 1])) --j;
    if (j > 0) --j;  // j is now the separator's index
  }
  if (j == 0) return std::u16string(path);
  std::u16string out;
  if (j + 1 < base.size()) {
    out += u"..\\";
    for (std::size_t i = j + 1; i < base.size(); ++i)
      if (IsPathSeparator(base[i]) && i + 1 < base.size()) out += u"..\\";
  }
  if (static_cast<int>(j) < last) {
    std::u16string folders(path.substr(j + 1, static_cast<std::size_t>(last) - j));
    for (char16_t& c : folders)
      if (IsPathSeparator(c)) c = u'\\';
    out += folders;
  }
  return out + fileName;
}

std::u16string ResolveRelativePath(std::u16string_view relative, std::u16string_view base) {
  std::u16string folder(base);
  if (folder.size() > 2 && IsPathSeparator(folder.back())) folder.pop_back();
  std::u16string_view rest = relative;
  while (rest.size() >= 2 && rest[0] == u'.' && rest[1] == u'.' && (rest.size() == 2 || IsPathSeparator(rest[2]))) {
    rest.remove_prefix(rest.size() == 2 ? 2 : 3);
    const int cut = FindLastSeparator(folder);
    folder.resize(cut < 0 ? 0 : static_cast<std::size_t>(cut));
  }
  std::u16string out = folder + u"\\" + std::u16string(rest);
  UnifySeparators(out);
  return out;
}

std::string mv::ToFileSystemPath(std::u16string_view path) {
  std::string out = Utf16ToUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

namespace {

bool Exists(std::u16string_view path, bool directoriesToo) {
  struct stat st {};
  if (::stat(mv::ToFileSystemPath(path).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || (directoriesToo && S_ISDIR(st.st_mode));
}

}  // namespace

bool FindFileInFolders(std::u16string_view path, std::u16string& out, const std::u16string* folders, int count,
                       bool directoriesToo) {
  if (IsFullPath(path)) {
    out = std::u16string(path);
    return Exists(path, false);
  }
  if (!folders) return false;
  for (int i = 0; i < count; ++i) {
    const std::u16string candidate = ResolveRelativePath(path, folders[i]);
    if (Exists(candidate, directoriesToo)) {
      out = candidate;
      return true;
    }
  }
  return false;
}

bool LocateFile(std::u16string_view path, std::u16string_view base, bool relative, std::u16string& out) {
  out = relative && !base.empty() ? ResolveRelativePath(path, base) : std::u16string(path);
  if (Exists(out, false)) return true;
  const int sep = FindLastSeparator(base);
  if (sep < 0) return false;
  out = std::u16string(base.substr(0, static_cast<std::size_t>(sep + 1))) + GetPathFileName(path, true);
  return Exists(out, false);
}

bool ResolveStoredFilePath(const mv::StoredFileRecord& record, std::u16string_view base, std::u16string& out) {
  if (!out.empty()) return true;
  if (record.storedPath.empty()) return false;
  if (LocateFile(record.storedPath, base, record.relative, out)) return true;
  out = record.storedPath;
  return false;
}

std::u16string GetModulePath() {
  char buffer[1025];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, 1024);
  return n <= 0 ? std::u16string() : Utf8ToUtf16(std::string_view(buffer, static_cast<std::size_t>(n)));
}

std::u16string GetModuleFolder() {
  const std::u16string path = GetModulePath();
  const std::size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? path : path.substr(0, cut + 1);
}

std::u16string StripFolder(std::u16string_view path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

void SetFileInfoPath(mv::FileInfoRecord& record, std::u16string_view path) { record.path = std::u16string(path); }

bool ReadFileStatus(mv::FileInfoRecord& record, std::u16string_view path) {
  struct stat st {};
  if (::stat(mv::ToFileSystemPath(path).c_str(), &st) != 0) return false;
  record.modified = static_cast<std::int64_t>(st.st_mtime);
  record.size = static_cast<std::uint64_t>(st.st_size);
  SetFileInfoPath(record, path);
  return true;
}
