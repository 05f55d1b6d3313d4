#include "view/input/drop_target.h"

#include <memory>

#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/drop_insert.h"

namespace {

constexpr std::size_t kDropFilesHeader = 20;

std::unique_ptr<CMVViewExtension> MakeDropTarget(CMavelView& view) {
  return std::make_unique<CMVDropTargetExtension>(view);
}

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

// The text of a drag: UTF-16 text up to its terminator, else 8-bit text
// read as Latin-1; empty when there is none.
std::u16string mv::DraggedText(const mv::DragData& data) {
  std::u16string text;
  if (auto it = data.formats.find(CF_UNICODETEXT); it != data.formats.end()) {
    const std::vector<std::uint8_t>& bytes = it->second;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
  } else if (auto narrow = data.formats.find(CF_TEXT); narrow != data.formats.end()) {
    for (std::uint8_t byte : narrow->second) {
      if (byte == 0) break;
      text.push_back(static_cast<char16_t>(byte));
    }
  }
  return text;
}

std::vector<std::u16string> mv::DropFileNames(std::span<const std::uint8_t> block) {
  std::vector<std::u16string> names;
  if (block.size() < kDropFilesHeader) return names;
  const std::size_t offset = ReadLe32(block, 0);
  const bool wide = ReadLe32(block, 16) != 0;
  const std::size_t unit = wide ? 2 : 1;
  if (offset < kDropFilesHeader || offset > block.size()) return names;
  std::u16string name;
  for (std::size_t at = offset; at + unit <= block.size(); at += unit) {
    const char16_t c = wide ? static_cast<char16_t>(block[at] | block[at + 1] << 8) : static_cast<char16_t>(block[at]);
    if (c != 0) {
      name.push_back(c);
      continue;
    }
    if (name.empty()) return names;  // the empty name ends the list
    names.push_back(std::move(name));
    name.clear();
  }
  // No terminating empty name: the block is damaged.
  names.clear();
  return names;
}

CMVDropTargetExtension::CMVDropTargetExtension(CMavelView& view) : CMVViewExtension(view) {}

CMVDropTargetExtension::~CMVDropTargetExtension() {
  if (m_registered != nullptr) (void)mv::RevokeDropTarget(m_registered);
}

bool CMVDropTargetExtension::OnViewMessage(UINT message, WPARAM, LPARAM, LRESULT*) {
  const HWND window = m_view.GetSafeHwnd();
  if (message == WM_DESTROY) {
    if (m_registered != nullptr) (void)mv::RevokeDropTarget(m_registered);
    m_registered = nullptr;
  } else if (m_registered == nullptr && window != nullptr && mv::RegisterDropTarget(window, this)) {
    m_registered = window;
  }
  return false;
}

DWORD CMVDropTargetExtension::EffectFor(const mv::DragData& data) {
  if (auto files = data.formats.find(CF_HDROP); files != data.formats.end() && !mv::DropFileNames(files->second).empty())
    return DROPEFFECT_COPY;
  return mv::DraggedText(data).empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
}

MVDPoint CMVDropTargetExtension::DocumentPoint(POINT screen) const {
  POINT client = screen;
  ::ScreenToClient(m_view.GetSafeHwnd(), &client);
  MVDPoint point{static_cast<double>(client.x), static_cast<double>(client.y)};
  m_view.GetTool().DeviceToDocPrecise(point, true);
  return point;
}

HRESULT CMVDropTargetExtension::DragEnter(const mv::DragData& data, DWORD, POINT, DWORD* effect) {
  // A stamp meant for one use ends when something else is dragged in.
  if (m_view.GetToolMode() == kToolStamp && m_view.m_stampOnce) {
    m_view.m_stampOnce = false;
    m_view.RestorePreviousToolMode();
  }
  m_effect = EffectFor(data);
  *effect = m_effect & *effect;
  return S_OK;
}

HRESULT CMVDropTargetExtension::DragOver(DWORD, POINT, DWORD* effect) {
  *effect = m_effect & *effect;
  return S_OK;
}

HRESULT CMVDropTargetExtension::DragLeave() {
  m_effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT CMVDropTargetExtension::Drop(const mv::DragData& data, DWORD, POINT pt, DWORD* effect) {
  std::vector<std::u16string> files;
  if (auto found = data.formats.find(CF_HDROP); found != data.formats.end()) files = mv::DropFileNames(found->second);
  const std::vector<CMVPlaceObject*> made =
      mv::drops::InsertDropped(m_view, files, files.empty() ? mv::DraggedText(data) : std::u16string(), DocumentPoint(pt));
  *effect = made.empty() ? DROPEFFECT_NONE : (DROPEFFECT_COPY & *effect);
  m_effect = DROPEFFECT_NONE;
  return S_OK;
}

void RegisterViewDropTarget() { RegisterViewExtension(MakeDropTarget); }
