#include "wizards/legacy/text_file.h"

#include "wizards/legacy/ansi_text.h"

namespace mv::wizards {

bool CXXFile::OpenRead(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "rb");
  return m_file != nullptr;
}

bool CXXFile::OpenWrite(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "wb");
  return m_file != nullptr;
}

bool CXXFile::ReadLine(std::u16string& line) {
  if (m_file == nullptr || m_tooLong) return false;
  std::string bytes;
  for (int c = std::getc(m_file); c != EOF; c = std::getc(m_file)) {
    if (c == '\r' || c == '\n') {
      if (!bytes.empty()) break;
      continue;  // empty lines are skipped
    }
    bytes.push_back(static_cast<char>(c));
    if (bytes.size() > kMaxLine) {
      m_tooLong = true;
      return false;
    }
  }
  if (bytes.empty()) return false;
  line = AnsiToWide(bytes);
  return true;
}

bool CXXFile::WriteLine(const std::u16string& text) {
  if (m_file == nullptr) return false;
  const std::string bytes = WideToAnsi(text) + '\n';
  return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() && std::fflush(m_file) == 0;
}

void CXXFile::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace mv::wizards
