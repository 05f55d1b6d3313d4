// The chunk operations of CMVBinArch: nesting, link fields and the search.
#include <algorithm>
#include <cassert>
#include <climits>

#include "fileformat/binary/bin_arch.h"

namespace {

constexpr std::uint8_t kFirstUnlinkedTag = 100;  // tags from here on have no link fields
constexpr std::int64_t kShortHeader = 5;          // tag and end
constexpr std::int64_t kLinkedHeader = 13;        // tag, end, first child, next sibling
constexpr std::int64_t kFirstChildField = 5;
constexpr std::int64_t kNextSiblingField = 9;

std::int64_t HeaderSize(std::uint8_t tag) { return tag < kFirstUnlinkedTag ? kLinkedHeader : kShortHeader; }

// A header field: a little-endian int32, as ReadInt32 takes it.
std::int64_t LeInt32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   std::uint32_t{p[3]} << 24);
}

}  // namespace

std::int32_t CMVBinArch::StoredOffset(std::int64_t position) {
  if (position < 0 || position > INT32_MAX) Fail("archive offset " + std::to_string(position) + " beyond 2 GB");
  return static_cast<std::int32_t>(position);
}

bool CMVBinArch::OpenChunk(std::uint8_t tag) {
  assert(IsOpen() && "chunk on a closed archive");
  const std::int64_t start = GetPosition();
  const std::size_t depth = m_chunks.size();
  if (depth >= mv::kMaxChunkDepth) Fail("chunks nested deeper than " + std::to_string(mv::kMaxChunkDepth));

  if (!m_loading) {
    const std::int32_t stored = StoredOffset(start);
    // The tag, then -1 in the end and the link fields, completed later: one
    // write, as a drawing opens a chunk or two for each object.
    std::uint8_t header[kLinkedHeader] = {tag};
    std::fill(header + 1, header + kLinkedHeader, std::uint8_t{0xFF});
    WriteRaw(header, HeaderSize(tag));
    std::int64_t firstChild = -1;
    if (tag < kFirstUnlinkedTag) {
      if (m_lastSibling[depth] >= 0) {
        PatchField(m_lastSibling[depth] + kNextSiblingField, stored);
      } else if (depth > 0 && m_chunks.back().tag < kFirstUnlinkedTag && m_chunks.back().firstChild < 0) {
        PatchField(m_chunks.back().start + kFirstChildField, stored);
        m_chunks.back().firstChild = start;
      }
      m_lastSibling[depth] = start;
    }
    m_lastSibling.resize(depth + 2);
    m_lastSibling[depth + 1] = -1;
    m_chunks.push_back({start, -1, firstChild, -1, tag});
    return true;
  }

  const std::int64_t bound = ReadBound();
  // The optional chunks are asked for at the end of their parent, where
  // none can start.
  if (start >= bound) return false;
  Chunk chunk{start, -1, -1, -1, tag};
  // Nearly every header lies whole in the read-ahead: looked at there and
  // passed over, where a chunk that is not there is read and stepped back
  // from. The reads below answer the rest, their failures with them.
  if (const std::uint8_t* header = PeekRaw(HeaderSize(tag))) {
    if (header[0] != tag) return false;
    chunk.end = LeInt32At(header + 1);
    if (tag < kFirstUnlinkedTag) {
      chunk.firstChild = LeInt32At(header + kFirstChildField);
      chunk.nextSibling = LeInt32At(header + kNextSiblingField);
    }
    BufStreamSkipPeeked(m_stream.get(), static_cast<std::int32_t>(HeaderSize(tag)));
  } else {
    if (ReadByte() != tag) {
      Seek(start);
      return false;
    }
    chunk.end = ReadInt32();
    if (tag < kFirstUnlinkedTag) {
      chunk.firstChild = ReadInt32();
      chunk.nextSibling = ReadInt32();
    }
  }
  const std::int64_t end = chunk.end;
  if (end < start + HeaderSize(tag) || end > bound) {
    Fail("chunk " + std::to_string(tag) + " at offset " + std::to_string(start) + " ends at " + std::to_string(end) +
         ", outside " + (depth > 0 ? "its parent chunk" : "the data") + " (which ends at " + std::to_string(bound) +
         ")");
  }
  m_chunks.push_back(chunk);
  return true;
}

void CMVBinArch::CloseChunk() {
  assert(!m_chunks.empty() && "CloseChunk without an open chunk");
  if (m_chunks.empty()) return;
  const Chunk chunk = m_chunks.back();
  if (!m_loading) {
    PatchField(chunk.start + 1, StoredOffset(GetPosition()));
    m_chunks.pop_back();
    m_lastSibling.resize(m_chunks.size() + 1);
    return;
  }
  m_chunks.pop_back();
  if (GetPosition() != chunk.end) Seek(chunk.end);
}

void CMVBinArch::EndChunkChain() {
  assert(!m_loading && "EndChunkChain is for writing");
  m_lastSibling[m_chunks.size()] = -1;
}

void CMVBinArch::PatchField(std::int64_t offset, std::int32_t value) {
  // Most headers are still in the write buffer when their fields become
  // known; patching one that reached the back end costs a seek and a write.
  const auto v = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  if (!BufStreamPatchPending(m_stream.get(), offset, bytes, 4)) m_patches.push_back({offset, value});
}

void CMVBinArch::ApplyPatches() {
  if (m_patches.empty()) return;
  const std::int64_t end = GetPosition();
  for (const Patch& patch : m_patches) {
    Seek(patch.offset);
    WriteInt32(patch.value);
  }
  m_patches.clear();
  Seek(end);
}

std::int64_t CMVBinArch::FindChunk(std::uint8_t tag, bool descend, std::int64_t from, std::int64_t bound,
                                   std::size_t depth) {
  // Positions only move forward and children lie inside their parent, so a
  // damaged file cannot make the walk loop; each header is checked against
  // its bound before it is read.
  std::int64_t position = from;
  while (position >= 0 && position + kShortHeader <= bound) {
    Seek(position);
    const std::uint8_t found = ReadByte();
    const std::int64_t end = ReadInt32();
    if (position + HeaderSize(found) > bound || end < position + HeaderSize(found) || end > bound) return -1;
    if (found == tag) return position;
    if (found >= kFirstUnlinkedTag) {
      // No links: the next chunk can only be the one right after it.
      position = end;
      continue;
    }
    const std::int64_t firstChild = ReadInt32();
    const std::int64_t nextSibling = ReadInt32();
    if (descend && depth + 1 < mv::kMaxChunkDepth && firstChild >= position + kLinkedHeader && firstChild < end) {
      const std::int64_t inside = FindChunk(tag, descend, firstChild, end, depth + 1);
      if (inside >= 0) return inside;
    }
    position = nextSibling >= end && nextSibling < bound ? nextSibling : -1;
  }
  return -1;
}

std::int64_t CMVBinArch::LocateChunk(std::uint8_t tag, bool descend) { return LocateChunk({tag}, descend); }

std::int64_t CMVBinArch::LocateChunk(std::initializer_list<std::uint8_t> chain, bool descend) {
  assert(IsOpen() && m_loading && "LocateChunk is for reading");
  const std::int64_t origin = GetPosition();
  std::int64_t from = origin;
  std::int64_t bound = ReadBound();
  std::int64_t found = -1;
  std::size_t index = 0;
  for (std::uint8_t tag : chain) {
    found = FindChunk(tag, descend, from, bound, m_chunks.size());
    if (found < 0) break;
    if (++index == chain.size()) break;
    // Search the next tag among this chunk's nested chunks.
    Seek(found + 1);
    bound = ReadInt32();
    from = found + HeaderSize(tag);
    if (tag < kFirstUnlinkedTag) {
      from = ReadInt32();
      if (from < found + kLinkedHeader || from >= bound) {
        found = -1;
        break;
      }
    }
  }
  Seek(found >= 0 ? found : origin);
  return found;
}
