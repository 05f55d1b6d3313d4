// The selection item's way out of the program: the platform's data source
// filled with the program's formats, put on the clipboard or dragged.
// Apart from the rendering (server_item.cpp): the platform's drag types and
// the shape model's share names.
#include <cstring>

#include "docwindows/server_item.h"
#include "docwindows/server_item_internal.h"
#include "platform/com/data_object.h"
#include "platform/user/drag_drop.h"

namespace {
UINT Format(const char16_t* name) { return RegisterClipboardFormatW(name); }
}  // namespace

bool CMVSrvrItem::CopyToClipboard(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo,
                                  std::span<const std::uint8_t> iconPixels) {
  if (objects.empty()) return false;
  TakeSelection(std::move(objects), dragInfo, iconPixels);
  mv::ComPtr<mv::DataSource> data = GetClipboardData();
  return data && SUCCEEDED(mv::OleSetClipboard(data.Get()));
}

DWORD CMVSrvrItem::DragSelection(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo, const RECT& itemRect,
                                 std::span<const std::uint8_t> iconPixels, mv::DropSource* source) {
  if (objects.empty()) return 0;
  TakeSelection(std::move(objects), dragInfo, iconPixels);
  mv::ComPtr<mv::DataSource> data = GetClipboardData();
  if (!data) return 0;
  mv::DropSource standard;
  DWORD effect = 0;
  if (mv::DoDataObjectDragDrop(data.Get(), source ? source : &standard, kDragEffects, &effect, &itemRect) !=
      DRAGDROP_S_DROP)
    return 0;
  return effect;
}

mv::ComPtr<mv::DataSource> CMVSrvrItem::GetClipboardData() {
  mv::ComPtr<mv::DataSource> data = mv::DataSource::Create();
  if (data) AddProgramFormats(*data);
  return data;
}

void CMVSrvrItem::AddProgramFormats(mv::DataSource& source) {
  const std::uint8_t* info = m_dragInfo.data();
  source.CacheData(static_cast<CLIPFORMAT>(Format(mv::kDragInfoFormatName)),
                   std::vector<std::uint8_t>(info, info + m_dragInfo.size()));
  std::vector<std::uint8_t> fragment = ObjectFragmentBytes();
  if (!fragment.empty())
    source.CacheData(static_cast<CLIPFORMAT>(Format(mv::kObjectFormatName)), std::move(fragment));
  if (!m_icon.empty()) {
    std::vector<std::uint8_t> icon;
    mv::AppendLittleEndian<std::int32_t>(icon, 32);
    mv::AppendLittleEndian<std::int32_t>(icon, 32);
    mv::AppendLittleEndian<std::int32_t>(icon, 128);
    icon.insert(icon.end(), m_icon.begin(), m_icon.end());
    source.CacheData(static_cast<CLIPFORMAT>(Format(mv::kObjectIconFormatName)), std::move(icon));
    m_icon.clear();  // the icon goes on the clipboard once
  }
  std::vector<std::uint8_t> dib = RenderDib();
  if (!dib.empty()) source.CacheData(CF_DIB, std::move(dib));
  if (m_selection && ComputeBounds()) {
    std::vector<std::uint8_t> emf = EnhMetafileBytes();
    if (!emf.empty()) source.CacheData(CF_ENHMETAFILE, std::move(emf));
  }
}

