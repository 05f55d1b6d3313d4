// CMemFile: a file in a memory block that grows by steps of nGrowBytes, can
// work in place on a caller's block (Attach) and hand its block over
// (Detach). CSharedFile: a memory file whose contents go to and come from
// the clipboard as one byte block.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/afx/afx_file.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  explicit CMemFile(UINT growBytes = 1024);
  // Works on the caller's block in place; see Attach.
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  // Uses the caller's block, which stays the caller's. With growBytes 0 the
  // file cannot grow past bufferSize and its length starts at bufferSize
  // (reading a block); otherwise it starts empty and moves to a block of its
  // own when it outgrows the caller's.
  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  // Hands the block over and empties the file. A block the file allocated
  // was allocated with malloc: the caller releases it with free(). Null when
  // the file holds no block.
  BYTE* Detach();

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

  // The bytes written so far (a view valid until the next write).
  const BYTE* GetData() const { return m_lpBuffer; }

 protected:
  void GrowFile(ULONGLONG newSize);

  struct FreeDeleter {
    void operator()(BYTE* block) const { std::free(block); }
  };

  UINT m_nGrowBytes;
  std::unique_ptr<BYTE, FreeDeleter> m_owned;  // set when the block is ours
  BYTE* m_lpBuffer = nullptr;                  // the block in use, ours or the caller's
  SIZE_T m_nBufferSize = 0;                    // bytes of the block
  SIZE_T m_nFileSize = 0;                      // bytes of file data in it
  SIZE_T m_nPosition = 0;
};

class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)

 public:
  explicit CSharedFile(UINT growBytes = 4096) : CMemFile(growBytes) {}

  // The contents as one block, ready for mv::SetClipboardBytes; the file is
  // empty afterwards.
  std::vector<BYTE> Detach();
  // Takes a block (from mv::GetClipboardBytes) as the file's contents,
  // positioned at the start.
  void SetHandle(std::vector<BYTE> block);
};
