#include "exchange/swf/swflib/swf_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace swf {

std::uint16_t Stream::FrameCount() const {
  return static_cast<std::uint16_t>(
      std::count_if(m_tags.begin(), m_tags.end(), [](const auto& t) { return t->IsShowFrame(); }));
}

std::vector<std::uint8_t> Stream::Serialize(const Rect& frame, double frameRate, std::uint8_t version) const {
  BitWriter out;
  out.Bytes(reinterpret_cast<const std::uint8_t*>("FWS"), 3);
  out.U8(version);
  out.U32(0);  // the length, filled in below
  WriteRect(out, frame);
  out.U16(static_cast<std::uint16_t>(std::lround(std::clamp(frameRate, 0.0, 255.0) * 256)));
  out.U16(FrameCount());
  for (const auto& t : m_tags) t->Write(out);
  WriteTagHeader(out, kTagEnd, 0, false);
  std::vector<std::uint8_t> bytes = out.Data();
  const auto length = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  return bytes;
}

bool Stream::WriteFile(const std::string& path, const Rect& frame, double frameRate, std::uint8_t version) const {
  if (path.empty()) return false;
  const std::vector<std::uint8_t> bytes = Serialize(frame, frameRate, version);
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace swf
