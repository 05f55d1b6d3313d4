#include "library/net_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "fileformat/xml/xml_parser_interface.h"
#include "platform/base/utf16.h"

namespace {

std::mutex g_fileRefLock;  // guards the counts of every IXFileRef

constexpr int kParseBlock = 128;
constexpr int kParseHead = 64;

// A new empty file named "idtmp…" in `folder`, opened with `mode`; its name
// goes to `path`. Made by mkstemp, so no other process can slip a file in.
std::FILE* CreateNetTemporaryFile(const std::string& folder, const char* mode, std::string& path) {
  std::string pattern = folder + "/idtmpXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode);
  if (!stream) {
    ::close(fd);
    std::remove(pattern.c_str());
    return nullptr;
  }
  path = pattern;
  return stream;
}

bool CopyNetFileContents(const std::string& from, std::FILE* to) {
  std::FILE* source = std::fopen(from.c_str(), "rb");
  if (!source) return false;
  char buffer[65536];
  bool ok = true;
  std::size_t got;
  while (ok && (got = std::fread(buffer, 1, sizeof buffer, source)) > 0) ok = std::fwrite(buffer, 1, got, to) == got;
  ok = ok && !std::ferror(source);
  std::fclose(source);
  return ok && std::fflush(to) == 0 && ::fsync(::fileno(to)) == 0;
}

// Moves `from` over `to`. Within one file system the rename replaces the
// target at once; across file systems the data is first written to a new
// file beside the target and renamed over it, so the target is never left
// half-written or missing.
bool MoveNetFileOver(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  const std::size_t slash = to.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
  std::string beside;
  std::FILE* copy = CreateNetTemporaryFile(folder, "wb", beside);
  if (!copy) return false;
  const bool copied = CopyNetFileContents(from, copy);
  const bool closed = std::fclose(copy) == 0;
  if (!copied || !closed || std::rename(beside.c_str(), to.c_str()) != 0) {
    std::remove(beside.c_str());
    return false;
  }
  std::remove(from.c_str());
  return true;
}

// The open mode for reading and writing the moved file without truncating it.
std::u16string ReopenMode(std::u16string mode) {
  const std::size_t w = mode.find(u'w');
  if (w != std::u16string::npos) mode[w] = u'r';
  if (mode.find(u'+') == std::u16string::npos) mode += u'+';
  return mode;
}

}  // namespace

IXFileRef::IXFileRef(IXFile* file) {
  if (!file) return;
  m_file = file;
  m_count = new int(1);
}

IXFileRef::IXFileRef(const IXFileRef& other) {
  std::lock_guard lock(g_fileRefLock);
  m_file = other.m_file;
  m_count = other.m_count;
  if (m_count) ++*m_count;
}

IXFileRef& IXFileRef::operator=(const IXFileRef& other) {
  if (this == &other) return *this;
  Release();
  std::lock_guard lock(g_fileRefLock);
  m_file = other.m_file;
  m_count = other.m_count;
  if (m_count) ++*m_count;
  return *this;
}

void IXFileRef::Release() {
  IXFile* doomed = nullptr;
  int* count = nullptr;
  {
    std::lock_guard lock(g_fileRefLock);
    if (m_count && --*m_count == 0) {
      doomed = m_file;
      count = m_count;
    }
    m_file = nullptr;
    m_count = nullptr;
  }
  delete doomed;
  delete count;
}

CXFile::~CXFile() {
  Close();
  if (m_parseThread.joinable()) m_parseThread.join();
}

bool CXFile::Lock() {
  m_mutex.lock();
  return true;
}

void CXFile::Unlock() { m_mutex.unlock(); }

std::string CXFile::TemporaryFolder() {
  for (const char* name : {"TMP", "TMPDIR"})
    if (const char* folder = std::getenv(name); folder && *folder) return folder;
  return "/tmp";
}

bool CXFile::Open(const char16_t* path, const char16_t* mode) {
  std::lock_guard lock(m_mutex);
  Close();
  m_deleteOnClose = path == nullptr;
  m_mode = mode && *mode ? mode : u"wb+";
  const std::string narrowMode = mv::Utf16ToUtf8(m_mode);
  if (!path) {
    std::string made;
    m_stream = CreateNetTemporaryFile(TemporaryFolder(), narrowMode.c_str(), made);
    m_path = mv::Utf8ToUtf16(made);
  } else {
    m_path = path;
    if (!m_path.empty()) m_stream = std::fopen(mv::Utf16ToUtf8(m_path).c_str(), narrowMode.c_str());
  }
  return m_stream != nullptr;
}

bool CXFile::IsOpen() {
  std::lock_guard lock(m_mutex);
  return m_stream != nullptr;
}

int CXFile::Read(void* buffer, int length) {
  std::lock_guard lock(m_mutex);
  if (!m_stream || !buffer || length <= 0) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(length), m_stream));
}

char16_t* CXFile::ReadLine(char16_t* buffer, int count) {
  std::lock_guard lock(m_mutex);
  if (!m_stream || !buffer || count <= 1) return nullptr;
  std::u16string line;
  if (IsBinary()) {
    unsigned char unit[2];
    while (static_cast<int>(line.size()) < count - 1 && std::fread(unit, 1, 2, m_stream) == 2) {
      line += static_cast<char16_t>(unit[0] | unit[1] << 8);
      if (line.back() == u'\n') break;
    }
  } else {
    // UTF-8 never takes fewer bytes than UTF-16 units, so count - 1 bytes fit.
    std::string bytes;
    int c;
    while (static_cast<int>(bytes.size()) < count - 1 && (c = std::fgetc(m_stream)) != EOF) {
      bytes += static_cast<char>(c);
      if (c == '\n') break;
    }
    line = mv::Utf8ToUtf16(bytes);
    line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(count - 1)));
  }
  if (line.empty()) return nullptr;
  std::copy(line.begin(), line.end(), buffer);
  buffer[line.size()] = u'\0';
  return buffer;
}

int CXFile::Write(const void* buffer, int length) {
  std::lock_guard lock(m_mutex);
  if (!m_stream || !buffer || length <= 0) return 0;
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(length), m_stream));
}

int CXFile::WriteString(const char16_t* text) {
  std::lock_guard lock(m_mutex);
  if (!m_stream || !text) return 0;
  const std::u16string_view wide(text);
  if (!IsBinary()) {
    const std::string bytes = mv::Utf16ToUtf8(wide);
    return static_cast<int>(std::fwrite(bytes.data(), 1, bytes.size(), m_stream));
  }
  std::string bytes;
  for (const char16_t unit : wide) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return static_cast<int>(std::fwrite(bytes.data(), 1, bytes.size(), m_stream));
}

void CXFile::Flush() {
  std::lock_guard lock(m_mutex);
  if (m_stream) std::fflush(m_stream);
}

bool CXFile::Seek(int offset, int origin) {
  std::lock_guard lock(m_mutex);
  return m_stream && std::fseek(m_stream, offset, origin) == 0;
}

bool CXFile::SaveAs(const char16_t* path) {
  std::lock_guard lock(m_mutex);
  if (path && *path && m_path == path) {
    m_deleteOnClose = false;
    return true;
  }
  if (m_stream) {
    std::fclose(m_stream);
    m_stream = nullptr;
  }
  if (path && *path && !m_path.empty() && !m_mode.empty()) {
    const bool moved = MoveNetFileOver(mv::Utf16ToUtf8(m_path), mv::Utf16ToUtf8(path));
    if (moved) {
      m_path = path;
      m_deleteOnClose = false;
    }
    m_stream = std::fopen(mv::Utf16ToUtf8(m_path).c_str(), mv::Utf16ToUtf8(ReopenMode(m_mode)).c_str());
    return moved;
  }
  if (!m_path.empty()) std::remove(mv::Utf16ToUtf8(m_path).c_str());
  m_path.clear();
  m_mode.clear();
  return false;
}

bool CXFile::Parse(CSAXInterface* handler, bool asynchronous) {
  std::unique_lock lock(m_mutex);
  if (!m_stream || !handler) return false;
  m_handler = handler;
  if (!handler->IsInitialized()) handler->Init();
  m_parseCancel = false;
  if (!asynchronous) {
    Rewind();
    ParseNow();
    ResetAfterParse();
    return true;
  }
  lock.unlock();
  if (m_parseThread.joinable()) m_parseThread.join();
  try {
    m_parseThread = std::thread([this] { ParseThread(); });
  } catch (const std::system_error&) {
    return false;
  }
  m_started.Wait(INFINITE);
  return true;
}

void CXFile::ParseThread() {
  std::lock_guard lock(m_mutex);
  m_started.Set();
  Rewind();
  ParseNow();
  ResetAfterParse();
}

void CXFile::CancelParse() {
  m_parseCancel = true;
  WaitParse();
}

void CXFile::WaitParse() {
  std::lock_guard lock(m_mutex);
}

void CXFile::Close() {
  CancelParse();
  std::lock_guard lock(m_mutex);
  if (m_parseThread.joinable() && m_parseThread.get_id() != std::this_thread::get_id()) m_parseThread.join();
  if (m_stream) {
    std::fflush(m_stream);
    std::fclose(m_stream);
    m_stream = nullptr;
  }
  if (m_deleteOnClose && !m_path.empty()) {
    std::remove(mv::Utf16ToUtf8(m_path).c_str());
    m_path.clear();
    m_mode.clear();
  }
}

void CXFile::Rewind() {
  std::lock_guard lock(m_mutex);
  if (!m_stream) return;
  std::fflush(m_stream);
  std::fseek(m_stream, 0, SEEK_SET);
}

void CXFile::ResetAfterParse() {
  std::lock_guard lock(m_mutex);
  if (m_stream) std::fseek(m_stream, 0, SEEK_SET);
  m_parseCancel = false;
}

void CXFile::ParseNow() {
  std::lock_guard lock(m_mutex);
  if (m_parseCancel || !m_stream || !m_handler) return;
  CXMLParserInterface* parser = AcquireXMLParserInterface();
  if (parser->IsBound()) {
    char block[kParseBlock + 1];
    // The kind is chosen by the first bytes: "<html>" in any case makes HTML.
    std::fseek(m_stream, 0, SEEK_SET);
    const std::size_t headLength = std::fread(block, 1, kParseBlock, m_stream);
    block[headLength] = '\0';
    std::string head(block, std::strlen(block));
    std::transform(head.begin(), head.end(), head.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    const bool html = head.find("<html>") != std::string::npos;

    std::fseek(m_stream, 0, SEEK_SET);
    const int first = static_cast<int>(std::fread(block, 1, kParseHead, m_stream));
    void* context = nullptr;
    if (first > 4)
      context = html ? static_cast<void*>(parser->CreateHTMLPushContext(m_handler, block, first))
                     : static_cast<void*>(parser->CreateXMLPushContext(m_handler, block, first));
    if (context) {
      const auto chunk = [&](const char* bytes, int length, int terminate) {
        if (html)
          parser->ParseHTMLChunk(static_cast<htmlParserCtxtPtr>(context), bytes, length, terminate);
        else
          parser->ParseXMLChunk(static_cast<xmlParserCtxtPtr>(context), bytes, length, terminate);
      };
      int got = static_cast<int>(std::fread(block, 1, kParseBlock, m_stream));
      while (got == kParseBlock && !m_parseCancel) {
        chunk(block, got, 0);
        got = static_cast<int>(std::fread(block, 1, kParseBlock, m_stream));
      }
      // The parser hears of the end even when the data ends on a block
      // boundary, so the handler always sees the end of the document.
      chunk(block, got, 1);
      if (html)
        parser->FreeHTMLContext(static_cast<htmlParserCtxtPtr>(context));
      else
        parser->FreeXMLContext(static_cast<xmlParserCtxtPtr>(context));
    }
  }
  m_handler = nullptr;
  ReleaseXMLParserInterface();
}
