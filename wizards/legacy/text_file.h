// A narrow text file in the system's ANSI code page, read and written a
// line at a time (the legacy builder's site map and pages).
#pragma once

#include <cstdio>
#include <string>

namespace mv::wizards {

class CXXFile {
 public:
  CXXFile() = default;
  CXXFile(const CXXFile&) = delete;
  CXXFile& operator=(const CXXFile&) = delete;
  virtual ~CXXFile() { Close(); }

  virtual bool OpenRead(const std::string& path);
  virtual bool OpenWrite(const std::string& path);  // truncates
  // The next non-empty line without its end (carriage returns and line
  // feeds end lines); false at the end, on a read error, or for a line
  // longer than kMaxLine (LineTooLong() tells).
  virtual bool ReadLine(std::u16string& line);
  // The text, a line feed, then a flush; false when it could not be written.
  virtual bool WriteLine(const std::u16string& text);
  virtual void Close();

  bool LineTooLong() const { return m_tooLong; }
  static constexpr std::size_t kMaxLine = 64 * 1024;

 private:
  std::FILE* m_file = nullptr;
  bool m_tooLong = false;
};

}  // namespace mv::wizards
