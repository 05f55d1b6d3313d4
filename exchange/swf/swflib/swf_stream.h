// The movie being written: the main timeline's tags, the character id
// counter and the file with its header.
//
// File layout (little-endian):
//   offset size  field
//   0      3     signature "FWS" (uncompressed)
//   3      1     version (5)
//   4      4     file length, header included
//   8      RECT  frame size in twips
//   ..     2     frame rate, 8.8 fixed point
//   ..     2     frame count: ShowFrame tags of the main timeline
//   ..           the tags, then the End tag
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/swf/swflib/swf_tag.h"

namespace swf {

class Stream {
 public:
  // The next character id; ids start at 1 and grow with every definition
  // made, not with the order in which they are appended.
  std::uint16_t NewId() { return ++m_lastId; }
  // Starts the ids again, as after a movie was written.
  void ResetIds() { m_lastId = 0; }

  // Appends a tag to the main timeline; the stream owns it, the caller may
  // keep filling it until the file is written.
  template <typename T>
  T& Append(std::unique_ptr<T> tag) {
    T& kept = *tag;
    m_tags.push_back(std::move(tag));
    return kept;
  }
  const std::vector<std::unique_ptr<Tag>>& Tags() const { return m_tags; }
  std::uint16_t FrameCount() const;

  // The whole file.
  std::vector<std::uint8_t> Serialize(const Rect& frame, double frameRate, std::uint8_t version = 5) const;
  // Writes the file under a temporary name beside it and renames it into
  // place, so a failure never leaves a partial movie at `path`.
  bool WriteFile(const std::string& path, const Rect& frame, double frameRate, std::uint8_t version = 5) const;

 private:
  std::vector<std::unique_ptr<Tag>> m_tags;
  std::uint16_t m_lastId = 0;
};

}  // namespace swf
