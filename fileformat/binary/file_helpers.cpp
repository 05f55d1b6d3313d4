#include "fileformat/binary/file_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/base/utf16.h"

bool IsGdiPlusImagePath(std::u16string_view path) {
  for (std::u16string_view extension : {u".bmp", u".gif", u".jpeg", u".jpg", u".png", u".tif"}) {
    if (path.find(extension) != std::u16string_view::npos) return true;
  }
  return false;
}

int MakeDirectory(std::u16string_view path) {
  if (path.empty()) return -1;
  return ::mkdir(mv::Utf16ToUtf8(path).c_str(), 0777) == 0 ? 0 : errno;
}

int CreateFolder(std::u16string_view path, std::int32_t length) {
  const std::size_t count = length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), path.size()) : 0;
  return MakeDirectory(path.substr(0, count));
}

bool DeleteFileByPath(std::u16string_view path) {
  return !path.empty() && ::unlink(mv::Utf16ToUtf8(path).c_str()) == 0;
}

std::int32_t GetFileStatSize(std::u16string_view path) {
  struct stat info {};
  if (path.empty() || ::stat(mv::Utf16ToUtf8(path).c_str(), &info) != 0) return -1;
  if (S_ISDIR(info.st_mode)) return 0;
  return static_cast<std::int32_t>(std::min<off_t>(info.st_size, INT32_MAX));
}

bool IsFileReadOnly(std::u16string_view path) {
  struct stat info {};
  if (path.empty() || ::stat(mv::Utf16ToUtf8(path).c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
