// Text encodings, small string helpers, HTML colour text and file-path
// helpers shared by the document readers and writers, the XML archives and
// the application shell. Paths know three separators: backslash, colon and
// slash; the file system is reached with UTF-8 paths, backslashes read as
// slashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

// --- Encodings ------------------------------------------------------------

// The multibyte form of one character in a code page into `buffer` (no
// terminator); 0 when nothing was written or size <= 1.
int WideCharToBytes(char16_t ch, char* buffer, int size, int codePage);
// ANSI code page of a GDI character set, -1 when it has none; and back.
int CharsetToCodePage(int charset);
int CodePageToCharset(int codePage);
// UTF-8 / UTF-16 into caller buffers of `size` units, terminated; null when
// nothing was written (also when the text does not fit).
char* WideToUtf8Buf(char* buffer, const char16_t* text, int count, int size);
char16_t* Utf8ToWideBuf(char16_t* buffer, const char* bytes, int count, int size);
// Multibyte text of the C library's current locale to UTF-8.
char* AnsiToUtf8Buf(char* buffer, const char* text, int length, int size);
// New terminated texts from the C heap (free with std::free); `outLength`
// (optional) receives the unit count including the terminator. A count of
// -1 means up to the terminator.
char16_t* Utf8ToWideAlloc(const char* bytes, int count, int* outLength);
char* WideToUtf8Alloc(const char16_t* text, int count, int* outLength);
char16_t* AnsiToWideAlloc(const char* text, int count, int* outLength);
char* WideToAnsiAlloc(const char16_t* text, int count, int* outLength);
// A string from multibyte text in a code page; length -1 up to the
// terminator; null or empty text gives an empty string. Code page 42
// (symbol) maps each byte b to U+F000 + b.
std::u16string MultiByteToCString(const char* text, int length, int codePage);

namespace mv {
// The process's "ANSI" code page (1252 unless set).
int GetAnsiCodePage();
void SetAnsiCodePage(int codePage);
}  // namespace mv

// --- Strings ---------------------------------------------------------------

void MakeLowerCase(std::u16string& s);
void MakeUpperCase(std::u16string& s);
// Removes every `ch`; true when at least one was removed.
bool RemoveChar(std::u16string& s, char16_t ch);
[[nodiscard]] std::u16string AppendChar(const std::u16string& s, char16_t ch);
std::u16string ByteToHex(std::uint8_t b);
// Two hexadecimal digit characters; non-digits count as capitals (c - 55).
std::uint8_t HexPairToByte(char16_t hi, char16_t lo);
// "#RRGGBB" of the red, green and blue bytes of an RGB colour code.
std::u16string FormatHtmlColor(std::uint32_t rgbCode);
// "#RGB..." (at most 7 characters, padded with "0", upper-cased first) into
// an RGB colour code (0x10000000 + blue<<16 + green<<8 + red). False, with
// `rgbCode` unchanged, for anything else.
bool ParseHtmlColor(std::u16string_view text, std::uint32_t& rgbCode);

namespace mv {
// What RegQueryString answers for a value that is not a string
// (ERROR_UNSUPPORTED_TYPE): its bytes are not read as text.
inline constexpr LONG kRegErrorNotAString = 1630;
}  // namespace mv

// A string value (REG_SZ or REG_EXPAND_SZ, up to its first NUL) of an open
// key into `out`; the registry's result code. `out` is unchanged on failure;
// an empty value gives an empty string and success.
LONG RegQueryString(HKEY key, const char16_t* valueName, std::u16string& out);

// --- Paths -----------------------------------------------------------------

bool IsPathSeparator(char16_t c);
// Index of the last separator at or before `from` (-1: from the end), -1
// when none; the separator found goes to `found` when given.
int FindLastSeparator(std::u16string_view path, int from = -1, char16_t* found = nullptr);
int FindNextSeparator(std::u16string_view path, int from = 0, char16_t* found = nullptr);
// Turns every separator after the drive part into a backslash.
void UnifySeparators(std::u16string& path);
std::u16string GetPathFolder(std::u16string_view path);
std::u16string GetPathFileName(std::u16string_view path, bool withExtension);
std::u16string GetPathExtension(std::u16string_view path);
bool SplitPath(std::u16string_view path, std::u16string* folder, std::u16string* title, std::u16string* extension);
// A network path, a path from the file-system root, or a drive path.
bool IsFullPath(std::u16string_view path);
// `path` relative to the folder `base`; the path unchanged when they share
// no leading folder. Folders are compared whole.
std::u16string MakeRelativePath(std::u16string_view path, std::u16string_view base);
std::u16string ResolveRelativePath(std::u16string_view relative, std::u16string_view base);
bool FindFileInFolders(std::u16string_view path, std::u16string& out, const std::u16string* folders, int count,
                       bool directoriesToo);
bool LocateFile(std::u16string_view path, std::u16string_view base, bool relative, std::u16string& out);

namespace mv {
// The stored path of a linked file and how it was stored.
struct StoredFileRecord {
  std::u16string storedPath;  // empty when none was stored
  bool relative = false;
};
// The status of a file as the readers keep it.
struct FileInfoRecord {
  std::u16string path;
  std::int64_t modified = 0;  // seconds since 1970
  std::uint64_t size = 0;
};
// The path as the operating system takes it (UTF-8, backslashes as "/").
std::string ToFileSystemPath(std::u16string_view path);
}  // namespace mv

bool ResolveStoredFilePath(const mv::StoredFileRecord& record, std::u16string_view base, std::u16string& out);
std::u16string GetModulePath();
std::u16string GetModuleFolder();
std::u16string StripFolder(std::u16string_view path);
void SetFileInfoPath(mv::FileInfoRecord& record, std::u16string_view path);
bool ReadFileStatus(mv::FileInfoRecord& record, std::u16string_view path);
