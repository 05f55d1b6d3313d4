// The byte streams under the XML archives: a file stream with optional text
// mode, a memory stream and a file mapped whole for reading. Writing a file goes through a temporary file in
// the target's folder that replaces the target only when everything was
// written, so a failed or interrupted write never leaves half a file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/replacing_file.h"

namespace mv {

// What the archives read from and write to.
class SXStream {
 public:
  virtual ~SXStream() = default;
  virtual bool IsOpen() const = 0;
  // Bytes read into `buffer`; 0 at the end or when the stream cannot read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // True when every byte was taken.
  virtual bool Write(const void* buffer, std::size_t count) = 0;
  // Back to the first byte, for reading again; false when the stream cannot.
  virtual bool Rewind() { return false; }
};

}  // namespace mv

class CSXFile : public mv::SXStream {
 public:
  enum : int {
    kRead = 1,
    kWrite = 2,
    kBinary = 4,  // untranslated bytes; without it LF is written as CR LF and CR LF read as LF
    kCreate = 8,  // writing may create the file; without it the file must exist
  };

  CSXFile() = default;
  // Opens at once; IsOpen tells whether it worked.
  CSXFile(const std::string& path, int flags);
  CSXFile(const CSXFile&) = delete;
  CSXFile& operator=(const CSXFile&) = delete;
  ~CSXFile() override;  // closes, which commits a file being written

  // Closes a file held before. Reading and writing at once is refused.
  bool Open(const std::string& path, int flags);
  bool IsOpen() const override { return m_file != nullptr; }
  // Length in bytes as stored; 0 when not open.
  std::uint64_t GetLength() const;
  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* buffer, std::size_t count) override;
  bool Rewind() override;
  bool IsEOF() const;
  // For a file being written: true when the target now holds everything
  // written. After a failed write the target is left as it was.
  bool Close();
  // Drops a file being written; the target is left as it was.
  void Discard();
  const std::string& GetPath() const { return m_path; }
  // Why the last Open, Write or Close of a file being written failed.
  const std::string& GetFailure() const { return m_failure; }

 private:
  std::FILE* m_file = nullptr;
  std::string m_path;      // the file named by the caller
  mv::ReplacingFile m_target;  // while writing: the temporary that replaces m_path on Close
  std::string m_failure;       // why opening, writing or replacing failed
  bool m_text = false;     // CR LF translation
  bool m_writing = false;
  bool m_writeFailed = false;
};

class CSXMemoryFile : public mv::SXStream {
 public:
  // Reads the caller's bytes, which must outlive the stream.
  CSXMemoryFile(const void* data, std::size_t size);
  // Writes into an own buffer that grows as needed.
  explicit CSXMemoryFile(std::size_t initialCapacity);

  bool IsOpen() const override { return true; }
  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* buffer, std::size_t count) override;  // appends; refused on a reading stream
  bool Rewind() override;                                      // reading only

  // The bytes written so far.
  const std::uint8_t* GetBuffer() const { return m_buffer.data(); }
  std::size_t GetCount() const { return m_buffer.size(); }

 private:
  const std::uint8_t* m_data = nullptr;  // reading: the caller's bytes
  std::size_t m_size = 0;                // reading: their count
  std::size_t m_position = 0;            // reading: next byte
  bool m_reading = false;
  std::vector<std::uint8_t> m_buffer;  // writing
};

// A regular file's bytes mapped whole for reading, its pages brought in by
// the kernel at once: reading a large drawing touches no fresh memory of
// its own, and no page of it faults one at a time.
class CSXMappedFile {
 public:
  explicit CSXMappedFile(const std::string& path);
  CSXMappedFile(const CSXMappedFile&) = delete;
  CSXMappedFile& operator=(const CSXMappedFile&) = delete;
  ~CSXMappedFile();

  // False when the file could not be opened or mapped (or is no regular
  // file); an empty file is open and has no bytes.
  bool IsOpen() const { return m_open; }
  const char* GetData() const { return m_size == 0 ? "" : static_cast<const char*>(m_data); }
  std::size_t GetSize() const { return m_size; }

 private:
  void* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_open = false;
};
