// BufStream: the program's buffered byte stream over a file descriptor or a
// block of memory. The native archive reads and writes documents through it
// (524288-byte buffer); the export writers use the 8192-byte form.
//
// A stream is in read state, write state or neither. Error bits are sticky:
// any of them stops every further transfer, and only a seek clears the end
// and limit bits. An optional position limit (-1 = none) stops reads and
// writes at that logical position and sets kBufStreamLimitReached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Open-mode bits, parsed from a mode text by ParseOpenMode.
inline constexpr std::int32_t kBufStreamModeRead = 0x01;
inline constexpr std::int32_t kBufStreamModeWrite = 0x02;
inline constexpr std::int32_t kBufStreamModeAppend = 0x04;
inline constexpr std::int32_t kBufStreamModeBinary = 0x08;
inline constexpr std::int32_t kBufStreamModeCreate = 0x10;  // create and truncate

// Error bits (BufStreamGetError).
inline constexpr std::int32_t kBufStreamEnd = 0x01;           // end of data reached
inline constexpr std::int32_t kBufStreamFailed = 0x02;        // back-end failure
inline constexpr std::int32_t kBufStreamLimitReached = 0x04;  // position limit reached

inline constexpr std::int32_t kBufStreamSmallBuffer = 8192;     // export writers, readers of one record
inline constexpr std::int32_t kBufStreamLargeBuffer = 524288;  // the document archive

struct BufStream;

// "r" adds 1, "w" 2 and 0x10, "a" 4, "+" 1 and 2, "b" 8; other letters are
// ignored.
std::int32_t ParseOpenMode(std::string_view mode);

// Opens a file (UTF-8 path) with permission 0666 before the umask; null when
// the open fails. Read-write access when both read and write bits are set,
// write-only with only the write bit, read-only otherwise.
BufStream* BufStreamOpenFile(const std::string& path, std::string_view mode,
                             std::int32_t bufferSize = kBufStreamSmallBuffer);
// The wide-path form the document archive uses.
BufStream* BufStreamOpenFile(std::u16string_view path, std::string_view mode,
                             std::int32_t bufferSize = kBufStreamLargeBuffer);
// A stream over a descriptor opened by the caller; the stream owns it from
// now on (also when the call fails and answers null).
BufStream* BufStreamOpenDescriptor(int descriptor, std::string_view mode, std::int32_t bufferSize);

// A memory stream (mode read, write, binary). Length > 0: capacity = length,
// not growable; length <= 0: capacity 1024, growable by doubling. With a
// block given the stream uses it without owning it (its data size is the
// length when that is > 0); without one it allocates an owned block. A lent
// block that must grow is copied into an owned one.
BufStream* BufStreamOpenMemory(std::uint8_t* block, std::int32_t length,
                               std::int32_t bufferSize = kBufStreamSmallBuffer);
// A read-only memory stream over `length` bytes the caller keeps alive.
BufStream* BufStreamOpenReadOnlyMemory(const std::uint8_t* data, std::int32_t length,
                                       std::int32_t bufferSize = kBufStreamSmallBuffer);

// Both answer the count transferred; fewer than asked at the end of data,
// at the limit or on an error (which then shows in the error bits).
std::int32_t BufStreamRead(BufStream* stream, void* destination, std::int32_t count);
std::int32_t BufStreamWrite(BufStream* stream, const void* source, std::int32_t count);
// The next `count` bytes in place when the read-ahead holds them all and
// reading them would succeed; null otherwise. Nothing is consumed, and the
// bytes stay valid until the stream is next read, written, moved or closed.
const std::uint8_t* BufStreamPeek(const BufStream* stream, std::int32_t count);
// Moves past `count` bytes BufStreamPeek answered, as reading them would.
void BufStreamSkipPeeked(BufStream* stream, std::int32_t count);
// 0 on success (also with nothing pending or in read state); -1 when pending
// output cannot be written (not writable, in error, or a short back-end
// write, which sets kBufStreamFailed).
std::int32_t BufStreamFlush(BufStream* stream);
// whence 0 from the start, 1 from the current position, 2 from the end; the
// new position or -1.
std::int64_t BufStreamSeek(BufStream* stream, std::int64_t offset, int whence);
// Overwrites `count` bytes at `position` when all of them are still pending
// output (written, not yet handed to the back end); false, changing
// nothing, otherwise.
bool BufStreamPatchPending(BufStream* stream, std::int64_t position, const void* source, std::int32_t count);
// The logical position: back-end position less unread buffered bytes plus
// pending output.
std::int64_t BufStreamTell(const BufStream* stream);
// Total length in bytes (pending output included) or -1; the position is kept.
std::int64_t BufStreamGetLength(BufStream* stream);
// Flushes, closes the back end and frees the stream; always 0. Null is allowed.
std::int32_t BufStreamClose(BufStream* stream);

std::int32_t BufStreamGetError(const BufStream* stream);
// errno of the write that failed the stream (no space, file too large...); 0 when none did.
int BufStreamGetSystemError(const BufStream* stream);
std::int32_t BufStreamGetMode(const BufStream* stream);
// -1 removes the limit. Clears kBufStreamLimitReached.
void BufStreamSetLimit(BufStream* stream, std::int64_t limit);

// Memory streams only (null otherwise): the block, valid until the next
// write or close. Call BufStreamFlush first to include buffered output.
std::uint8_t* BufStreamGetMemory(BufStream* stream);
// Memory streams only: the block, which the caller now owns and frees with
// std::free; the stream stops growing it and will not free it.
std::uint8_t* BufStreamDetachMemory(BufStream* stream);

namespace mv {

struct BufStreamCloser {
  void operator()(BufStream* stream) const { (void)BufStreamClose(stream); }
};
using BufStreamPtr = std::unique_ptr<BufStream, BufStreamCloser>;

}  // namespace mv
