// Small file-system helpers the document code calls by these names. Paths
// are UTF-16 here and UTF-8 at the system boundary.
#pragma once

#include <cstdint>
#include <string_view>

// True when the path names a picture type the GDI+ substitute reads: it
// holds ".bmp", ".gif", ".jpeg", ".jpg", ".png" or ".tif" anywhere (exact
// case).
bool IsGdiPlusImagePath(std::u16string_view path);
// Creates one folder: 0, -1 for an empty path, else the errno value (an
// existing folder gives EEXIST).
int MakeDirectory(std::u16string_view path);
// Creates the folder named by the first `length` characters of `path`
// (relative to the current folder when not absolute): 0, -1 for an empty
// name, else the errno value.
int CreateFolder(std::u16string_view path, std::int32_t length);
bool DeleteFileByPath(std::u16string_view path);
// Bytes of a file (INT32_MAX for larger ones), 0 for a folder, -1 when the
// path cannot be examined.
std::int32_t GetFileStatSize(std::u16string_view path);
// True for an existing regular file that nobody may write (no write
// permission bits): the read-only attribute alone.
bool IsFileReadOnly(std::u16string_view path);
