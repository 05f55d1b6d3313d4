#include "fileformat/binary/buf_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/utf16.h"

namespace {

constexpr std::int32_t kStateBuffered = 0x02;
constexpr std::int32_t kStateOwnsBuffer = 0x08;
constexpr std::int32_t kStateReading = 0x10;  // buffer holds read-ahead
constexpr std::int32_t kStateWriting = 0x20;  // buffer holds pending output

// The back end's operations; read and write answer the byte count (negative
// on failure), seek the new position (negative on failure).
struct BackEnd {
  std::int64_t (*read)(void* ctx, std::uint8_t* dst, std::int64_t n);
  std::int64_t (*write)(void* ctx, const std::uint8_t* src, std::int64_t n);
  std::int64_t (*seek)(void* ctx, std::int64_t offset, int whence);
  void (*close)(void* ctx);
};

// ---- file back end: one descriptor ----

struct FileContext {
  int fd;
};

std::int64_t FileRead(void* ctx, std::uint8_t* dst, std::int64_t n) {
  for (;;) {
    const ssize_t got = ::read(static_cast<FileContext*>(ctx)->fd, dst, static_cast<std::size_t>(n));
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::int64_t FileWrite(void* ctx, const std::uint8_t* src, std::int64_t n) {
  std::int64_t done = 0;
  while (done < n) {
    const ssize_t put = ::write(static_cast<FileContext*>(ctx)->fd, src + done, static_cast<std::size_t>(n - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += put;
  }
  return done;
}

std::int64_t FileSeek(void* ctx, std::int64_t offset, int whence) {
  return ::lseek(static_cast<FileContext*>(ctx)->fd, offset, whence);
}

void FileClose(void* ctx) {
  auto* file = static_cast<FileContext*>(ctx);
  ::close(file->fd);
  delete file;
}

constexpr BackEnd kFileBackEnd{FileRead, FileWrite, FileSeek, FileClose};

// ---- memory back end ----

struct MemoryContext {
  std::uint8_t* block;
  std::int64_t capacity;
  std::int64_t size;      // bytes of valid data
  std::int64_t position;  // may lie beyond size
  bool growable;
  bool owns;
};

std::int64_t MemoryRead(void* ctx, std::uint8_t* dst, std::int64_t n) {
  auto* m = static_cast<MemoryContext*>(ctx);
  if (m->position >= m->size) return 0;
  const std::int64_t count = std::min(m->size - m->position, n);
  std::memcpy(dst, m->block + m->position, static_cast<std::size_t>(count));
  m->position += count;
  return count;
}

std::int64_t MemoryWrite(void* ctx, const std::uint8_t* src, std::int64_t n) {
  auto* m = static_cast<MemoryContext*>(ctx);
  if (m->growable && m->position + n > m->capacity) {
    std::int64_t capacity = std::max<std::int64_t>(m->capacity, 1);
    while (capacity < m->position + n) capacity *= 2;
    if (capacity > INT32_MAX) return -1;
    // A block the caller lent is copied, never reallocated under it.
    void* grown = m->owns ? std::realloc(m->block, static_cast<std::size_t>(capacity))
                          : std::malloc(static_cast<std::size_t>(capacity));
    if (grown == nullptr) return -1;
    if (!m->owns && m->size > 0) std::memcpy(grown, m->block, static_cast<std::size_t>(m->size));
    m->block = static_cast<std::uint8_t*>(grown);
    m->capacity = capacity;
    m->owns = true;
  }
  if (m->position > m->size) {
    const std::int64_t fillEnd = std::min(m->position, m->capacity);
    if (fillEnd > m->size) {
      std::memset(m->block + m->size, 0, static_cast<std::size_t>(fillEnd - m->size));
      m->size = fillEnd;
    }
    if (m->position > m->capacity) return 0;
  }
  const std::int64_t count = std::min(m->capacity - m->position, n);
  if (count <= 0) return 0;
  std::memcpy(m->block + m->position, src, static_cast<std::size_t>(count));
  m->position += count;
  m->size = std::max(m->size, m->position);
  return count;
}

std::int64_t MemorySeek(void* ctx, std::int64_t offset, int whence) {
  auto* m = static_cast<MemoryContext*>(ctx);
  std::int64_t target = 0;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = m->position + offset; break;
    case SEEK_END: target = m->size + offset; break;
    default: return -1;
  }
  if (target < 0 || target > INT32_MAX) return -1;
  m->position = target;
  return target;
}

void MemoryClose(void* ctx) {
  auto* m = static_cast<MemoryContext*>(ctx);
  if (m->owns) std::free(m->block);
  delete m;
}

constexpr BackEnd kMemoryBackEnd{MemoryRead, MemoryWrite, MemorySeek, MemoryClose};

}  // namespace

struct BufStream {
  std::int32_t mode = 0;
  std::int32_t state = 0;
  std::int32_t error = 0;
  int systemError = 0;  // errno of the failed write that set kBufStreamFailed
  std::unique_ptr<std::uint8_t[]> buffer;  // null when allocation failed
  std::uint8_t* start = nullptr;
  std::int32_t size = 0;
  std::uint8_t* cursor = nullptr;
  std::int32_t room = 0;        // read-ahead left (reading) or free bytes (writing)
  std::uint8_t inlineByte = 0;  // the one-byte buffer when allocation failed
  const BackEnd* ops = nullptr;
  void* ctx = nullptr;
  std::int64_t limit = -1;
  std::int64_t backEndPosition = 0;  // where the back end stands
};

namespace {

BufStream* NewStream(std::int32_t mode, std::int32_t bufferSize, const BackEnd* ops, void* ctx,
                     std::int64_t position) {
  auto* stream = new (std::nothrow) BufStream;
  if (stream == nullptr) {
    ops->close(ctx);
    return nullptr;
  }
  stream->mode = mode;
  stream->ops = ops;
  stream->ctx = ctx;
  stream->backEndPosition = position;
  stream->buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(std::max(bufferSize, 1))]);
  if (stream->buffer) {
    stream->start = stream->buffer.get();
    stream->size = std::max(bufferSize, 1);
    stream->state = kStateBuffered | kStateOwnsBuffer;
  } else {
    stream->start = &stream->inlineByte;
    stream->size = 1;
    stream->state = kStateBuffered;
  }
  stream->cursor = stream->start;
  return stream;
}

void DropBuffer(BufStream* s) {
  s->room = 0;
  s->cursor = s->start;
  s->state &= ~(kStateReading | kStateWriting);
}

std::int32_t PendingOutput(const BufStream* s) {
  return (s->state & kStateWriting) ? static_cast<std::int32_t>(s->cursor - s->start) : 0;
}

bool WritePending(BufStream* s) {
  const std::int32_t pending = PendingOutput(s);
  if (pending == 0) return true;
  if (s->error != 0 || (s->mode & (kBufStreamModeWrite | kBufStreamModeAppend)) == 0) return false;
  errno = 0;
  const std::int64_t put = s->ops->write(s->ctx, s->start, pending);
  const int writeErrno = errno;
  if (put > 0) s->backEndPosition += put;
  s->cursor = s->start;
  s->room = s->size;
  if (put != pending) {
    s->error |= kBufStreamFailed;
    s->systemError = writeErrno != 0 ? writeErrno : EIO;
    return false;
  }
  return true;
}

// Bytes that may still move before the position limit; INT64_MAX without one.
std::int64_t RoomBeforeLimit(const BufStream* s) {
  if (s->limit < 0) return INT64_MAX;
  return std::max<std::int64_t>(s->limit - BufStreamTell(s), 0);
}

int OpenFlags(std::int32_t mode) {
  int flags = 0;
  if ((mode & kBufStreamModeRead) && (mode & kBufStreamModeWrite)) flags = O_RDWR;
  else if (mode & kBufStreamModeWrite) flags = O_WRONLY;
  else flags = O_RDONLY;
  if (mode & kBufStreamModeAppend) flags |= O_APPEND;
  if (mode & kBufStreamModeCreate) flags |= O_CREAT | O_TRUNC;
  return flags | O_CLOEXEC;
}

}  // namespace

std::int32_t ParseOpenMode(std::string_view mode) {
  std::int32_t bits = 0;
  for (char c : mode) {
    switch (c) {
      case 'r': bits |= kBufStreamModeRead; break;
      case 'w': bits |= kBufStreamModeWrite | kBufStreamModeCreate; break;
      case 'a': bits |= kBufStreamModeAppend; break;
      case '+': bits |= kBufStreamModeRead | kBufStreamModeWrite; break;
      case 'b': bits |= kBufStreamModeBinary; break;
      default: break;
    }
  }
  return bits;
}

BufStream* BufStreamOpenFile(const std::string& path, std::string_view mode, std::int32_t bufferSize) {
  const std::int32_t bits = ParseOpenMode(mode);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), OpenFlags(bits), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  return BufStreamOpenDescriptor(fd, mode, bufferSize);
}

BufStream* BufStreamOpenFile(std::u16string_view path, std::string_view mode, std::int32_t bufferSize) {
  return BufStreamOpenFile(mv::Utf16ToUtf8(path), mode, bufferSize);
}

BufStream* BufStreamOpenDescriptor(int descriptor, std::string_view mode, std::int32_t bufferSize) {
  auto* ctx = new (std::nothrow) FileContext{descriptor};
  if (ctx == nullptr) {
    ::close(descriptor);
    return nullptr;
  }
  const std::int32_t bits = ParseOpenMode(mode);
  std::int64_t position = ::lseek(descriptor, 0, (bits & kBufStreamModeAppend) ? SEEK_END : SEEK_CUR);
  return NewStream(bits, bufferSize, &kFileBackEnd, ctx, std::max<std::int64_t>(position, 0));
}

BufStream* BufStreamOpenMemory(std::uint8_t* block, std::int32_t length, std::int32_t bufferSize) {
  auto* ctx = new (std::nothrow) MemoryContext{};
  if (ctx == nullptr) return nullptr;
  ctx->capacity = length > 0 ? length : 1024;
  ctx->growable = length <= 0;
  if (block != nullptr) {
    ctx->block = block;
    ctx->size = length > 0 ? length : 0;
    ctx->owns = false;
  } else {
    ctx->block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(ctx->capacity)));
    if (ctx->block == nullptr) {
      delete ctx;
      return nullptr;
    }
    ctx->owns = true;
  }
  return NewStream(kBufStreamModeRead | kBufStreamModeWrite | kBufStreamModeBinary, bufferSize, &kMemoryBackEnd,
                   ctx, 0);
}

BufStream* BufStreamOpenReadOnlyMemory(const std::uint8_t* data, std::int32_t length, std::int32_t bufferSize) {
  auto* ctx = new (std::nothrow) MemoryContext{};
  if (ctx == nullptr) return nullptr;
  // The back end never writes without the stream's write bit, so the block
  // stays untouched.
  ctx->block = const_cast<std::uint8_t*>(data);
  ctx->capacity = ctx->size = data != nullptr ? std::max(length, 0) : 0;
  return NewStream(kBufStreamModeRead | kBufStreamModeBinary, bufferSize, &kMemoryBackEnd, ctx, 0);
}

std::int32_t BufStreamRead(BufStream* s, void* destination, std::int32_t count) {
  if (s == nullptr || count <= 0 || s->error != 0) return 0;
  if ((s->mode & kBufStreamModeRead) == 0) return 0;
  std::int64_t wanted = count;
  const std::int64_t allowed = RoomBeforeLimit(s);
  if (allowed == 0) {
    s->error |= kBufStreamLimitReached;
    return 0;
  }
  if ((s->state & kStateWriting) && !WritePending(s)) return 0;
  if (!(s->state & kStateReading)) {
    DropBuffer(s);
    s->state |= kStateReading;
  }
  const bool limited = wanted > allowed;
  wanted = std::min(wanted, allowed);
  auto* out = static_cast<std::uint8_t*>(destination);
  std::int64_t done = 0;
  while (done < wanted) {
    if (s->room == 0) {
      s->cursor = s->start;
      const std::int64_t got = s->ops->read(s->ctx, s->start, s->size);
      if (got <= 0) {
        s->error |= got == 0 ? kBufStreamEnd : kBufStreamFailed;
        return static_cast<std::int32_t>(done);
      }
      s->backEndPosition += got;
      s->room = static_cast<std::int32_t>(got);
    }
    const std::int64_t take = std::min<std::int64_t>(s->room, wanted - done);
    std::memcpy(out + done, s->cursor, static_cast<std::size_t>(take));
    s->cursor += take;
    s->room -= static_cast<std::int32_t>(take);
    done += take;
  }
  if (limited) s->error |= kBufStreamLimitReached;
  return static_cast<std::int32_t>(done);
}

const std::uint8_t* BufStreamPeek(const BufStream* s, std::int32_t count) {
  if (s == nullptr || count <= 0 || s->error != 0 || (s->mode & kBufStreamModeRead) == 0) return nullptr;
  if ((s->state & (kStateReading | kStateWriting)) != kStateReading || s->room < count) return nullptr;
  return RoomBeforeLimit(s) < count ? nullptr : s->cursor;
}

void BufStreamSkipPeeked(BufStream* s, std::int32_t count) {
  assert(BufStreamPeek(s, count) != nullptr && "only bytes a peek answered are skipped");
  s->cursor += count;
  s->room -= count;
}

std::int32_t BufStreamWrite(BufStream* s, const void* source, std::int32_t count) {
  if (s == nullptr || count <= 0 || s->error != 0) return 0;
  if ((s->mode & (kBufStreamModeWrite | kBufStreamModeAppend)) == 0) return 0;
  std::int64_t wanted = count;
  const std::int64_t allowed = RoomBeforeLimit(s);
  if (allowed == 0) {
    s->error |= kBufStreamLimitReached;
    return 0;
  }
  if (s->state & kStateReading) {
    // Put the back end where the reader stands, not after its read-ahead.
    if (s->room > 0) {
      const std::int64_t at = s->ops->seek(s->ctx, -static_cast<std::int64_t>(s->room), SEEK_CUR);
      if (at < 0) {
        s->error |= kBufStreamFailed;
        return 0;
      }
      s->backEndPosition = at;
    }
    DropBuffer(s);
  }
  if (!(s->state & kStateWriting)) {
    s->cursor = s->start;
    s->room = s->size;
    s->state |= kStateWriting;
  }
  const bool limited = wanted > allowed;
  wanted = std::min(wanted, allowed);
  const auto* in = static_cast<const std::uint8_t*>(source);
  std::int64_t done = 0;
  while (done < wanted) {
    if (s->room == 0 && !WritePending(s)) return static_cast<std::int32_t>(done);
    const std::int64_t put = std::min<std::int64_t>(s->room, wanted - done);
    std::memcpy(s->cursor, in + done, static_cast<std::size_t>(put));
    s->cursor += put;
    s->room -= static_cast<std::int32_t>(put);
    done += put;
  }
  if (limited) s->error |= kBufStreamLimitReached;
  return static_cast<std::int32_t>(done);
}

std::int32_t BufStreamFlush(BufStream* s) {
  if (s == nullptr) return -1;
  if (s->state & kStateReading) return 0;
  return WritePending(s) ? 0 : -1;
}

std::int64_t BufStreamSeek(BufStream* s, std::int64_t offset, int whence) {
  if (s == nullptr) return -1;
  s->error &= ~(kBufStreamEnd | kBufStreamLimitReached);
  if ((s->state & kStateReading) && whence != SEEK_END) {
    // A reader that peeks at a header and steps back stays inside its
    // read-ahead: moving the cursor spares the back end a seek and the
    // whole buffer's refill.
    const std::int64_t target = whence == SEEK_SET ? offset : BufStreamTell(s) + offset;
    const std::int64_t bufferStart = s->backEndPosition - s->room - (s->cursor - s->start);
    if (target >= bufferStart && target <= s->backEndPosition) {
      s->cursor = s->start + (target - bufferStart);
      s->room = static_cast<std::int32_t>(s->backEndPosition - target);
      return target;
    }
  }
  if ((s->state & kStateReading) && whence == SEEK_CUR) offset -= s->room;
  if ((s->state & kStateWriting) && !WritePending(s)) return -1;
  DropBuffer(s);
  const std::int64_t at = s->ops->seek(s->ctx, offset, whence);
  if (at < 0) return -1;
  s->backEndPosition = at;
  return at;
}

bool BufStreamPatchPending(BufStream* s, std::int64_t position, const void* source, std::int32_t count) {
  if (s == nullptr || count < 0 || !(s->state & kStateWriting)) return false;
  if (position < s->backEndPosition || position + count > s->backEndPosition + PendingOutput(s)) return false;
  std::memcpy(s->start + (position - s->backEndPosition), source, static_cast<std::size_t>(count));
  return true;
}

std::int64_t BufStreamTell(const BufStream* s) {
  if (s == nullptr) return -1;
  if (s->state & kStateReading) return s->backEndPosition - s->room;
  return s->backEndPosition + PendingOutput(s);
}

std::int64_t BufStreamGetLength(BufStream* s) {
  if (s == nullptr) return -1;
  const std::int64_t position = BufStreamTell(s);
  if ((s->state & kStateWriting) && !WritePending(s)) return -1;
  DropBuffer(s);
  const std::int64_t length = s->ops->seek(s->ctx, 0, SEEK_END);
  const std::int64_t back = s->ops->seek(s->ctx, position, SEEK_SET);
  if (length < 0 || back < 0) return -1;
  s->backEndPosition = back;
  return length;
}

std::int32_t BufStreamClose(BufStream* s) {
  if (s == nullptr) return 0;
  (void)BufStreamFlush(s);
  s->ops->close(s->ctx);
  delete s;
  return 0;
}

std::int32_t BufStreamGetError(const BufStream* s) { return s != nullptr ? s->error : kBufStreamFailed; }

int BufStreamGetSystemError(const BufStream* s) { return s != nullptr ? s->systemError : 0; }

std::int32_t BufStreamGetMode(const BufStream* s) { return s != nullptr ? s->mode : 0; }

void BufStreamSetLimit(BufStream* s, std::int64_t limit) {
  if (s == nullptr) return;
  s->limit = limit < 0 ? -1 : limit;
  s->error &= ~kBufStreamLimitReached;
}

std::uint8_t* BufStreamGetMemory(BufStream* s) {
  if (s == nullptr || s->ops != &kMemoryBackEnd) return nullptr;
  return static_cast<MemoryContext*>(s->ctx)->block;
}

std::uint8_t* BufStreamDetachMemory(BufStream* s) {
  if (s == nullptr || s->ops != &kMemoryBackEnd) return nullptr;
  auto* m = static_cast<MemoryContext*>(s->ctx);
  m->growable = false;
  m->owns = false;
  return m->block;
}
