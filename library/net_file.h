// The response file of a request, or a local file opened through a local
// connection: a temporary file deleted at close unless it was moved to its
// final name, or a named file. A transfer worker holds the file's mutex for
// the whole transfer, so readers, SaveAs and Parse wait until it is over.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "library/net_interfaces.h"
#include "platform/base/sync.h"

class CXFile : public IXFile {
 public:
  CXFile() = default;
  CXFile(const CXFile&) = delete;
  CXFile& operator=(const CXFile&) = delete;
  ~CXFile() override;

  bool Lock() override;
  void Unlock() override;
  bool Open(const char16_t* path, const char16_t* mode) override;
  bool IsOpen() override;
  const char16_t* GetMode() override { return m_mode.c_str(); }
  int Read(void* buffer, int length) override;
  char16_t* ReadLine(char16_t* buffer, int count) override;
  int Write(const void* buffer, int length) override;
  int WriteString(const char16_t* text) override;
  void Flush() override;
  bool Seek(int offset, int origin) override;
  bool SaveAs(const char16_t* path) override;
  const char16_t* GetPath() override { return m_path.c_str(); }
  bool Parse(CSAXInterface* handler, bool asynchronous) override;
  void CancelParse() override;
  void WaitParse() override;
  void Close() override;

  void Rewind();
  // The parse itself, in the calling thread, with the mutex held.
  void ParseNow();
  void ResetAfterParse();

  // The folder of temporary files: $TMP, else $TMPDIR, else /tmp.
  static std::string TemporaryFolder();

 private:
  void ParseThread();
  // Text modes read and write UTF-8 lines; binary modes UTF-16LE units.
  bool IsBinary() const { return m_mode.find(u'b') != std::u16string::npos; }

  std::FILE* m_stream = nullptr;
  mv::Event m_started{mv::Event::ResetMode::kAuto};
  std::recursive_mutex m_mutex;
  std::u16string m_path;
  std::u16string m_mode;
  bool m_deleteOnClose = false;
  CSAXInterface* m_handler = nullptr;
  std::atomic<bool> m_parseCancel{false};
  std::thread m_parseThread;
};
