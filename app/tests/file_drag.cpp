#include "app/tests/file_drag.h"

#include <cstdint>

#include "platform/user/drag_drop.h"
#include "platform/user/headless.h"

namespace apptest {
namespace {

// The 20-byte header (names at offset 20, wide), the names each ended by a
// zero, and an empty name.
std::vector<std::uint8_t> FileListBlock(const std::vector<std::filesystem::path>& files) {
  std::vector<std::uint8_t> block(20, 0);
  block[0] = 20;
  block[16] = 1;
  const auto put = [&](char16_t c) {
    block.push_back(static_cast<std::uint8_t>(c));
    block.push_back(static_cast<std::uint8_t>(c >> 8));
  };
  for (const std::filesystem::path& file : files) {
    for (char16_t c : file.u16string()) put(c);
    put(0);
  }
  put(0);
  return block;
}

}  // namespace

FileDragResult DragFiles(POINT from, POINT to, const std::vector<std::filesystem::path>& files,
                         const std::function<void()>& pressed) {
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  mv::PumpMessages();
  if (pressed) pressed();
  mv::input::MoveTo(to.x - 2, to.y - 2);
  mv::input::MoveTo(to.x, to.y);
  mv::input::Release();
  mv::DragData data;
  data.formats[CF_HDROP] = FileListBlock(files);
  FileDragResult result;
  result.dropped = mv::DoDragDrop(data, nullptr, DROPEFFECT_COPY, &result.effect) == DRAGDROP_S_DROP;
  mv::PumpMessages();
  return result;
}

}  // namespace apptest
