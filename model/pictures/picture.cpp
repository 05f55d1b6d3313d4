#include "model/pictures/picture.h"

#include <algorithm>
#include <cmath>

#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/si_table.h"
#include "core/util/screen_metrics.h"
#include "model/pictures/picture_document.h"

namespace {
constexpr std::int32_t kDragResize = 8;
constexpr std::int32_t kNoDrag = -1;
constexpr double kDefaultPixelsPerUnit = 96.0 / 254.0;
}  // namespace

CMVPicture::CMVPicture(CMVPaintOwner* owner, std::uint32_t id) : CMVDrawPaint(owner, id) {}

// The interface releases its data while the placement and table still exist.
CMVPicture::~CMVPicture() { m_interface.reset(); }

CMVResourceTable* CMVPicture::DocumentTableOf(CMVPaintOwner* owner) {
  if (owner == nullptr) return nullptr;
  auto* document = dynamic_cast<mv::IPictureDocument*>(owner->GetDocument());
  return document ? document->GetResourceTable() : owner->GetLibraryResourceTable();
}

CMVResourceTable* CMVPicture::TableFor(CMVPaintOwner* owner, CMVResourceTable* table) {
  return table != nullptr ? table : DocumentTableOf(owner);
}

mv::Status CMVPicture::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVDrawPaint::Serialize(ar); !s) return s;
  // A picture read into a library master is made before it has an owner;
  // it is placed, and so finds the library's table, only before reading.
  if (m_interface && m_interface->GetTable() == nullptr) m_interface->SetTable(DocumentTableOf(m_owner));
  if (mv::Status s = CMVResource::Serialize(ar); !s) return s;
  // The frame pictures are drawn into follows the size just read.
  if (ar.IsLoading()) RecalcBounds();
  return mv::Status::Ok();
}

bool CMVPicture::ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) {
  static constexpr std::uint32_t kOrder[] = {8192, 1, 0x40000, 16, 128, 256, 0x4000, 0x10000,
                                             8, 4096, 512, 1024, 2048, 0x20000, 0x8000, 32};
  for (std::uint32_t kind : kOrder)
    if (std::unique_ptr<CMVSITable> table = GetPropertyTable(kind)) list.push_back(std::move(table));
  return true;
}

bool CMVPicture::InitByIndex(std::int32_t index, const MVDPoint& position) {
  if (!m_interface || !m_interface->AttachByIndex(index)) return false;
  SetSizeFromResource(position);
  Init();
  return true;
}

bool CMVPicture::InitByID(const CMVResourceID& identity, const MVDPoint& position) {
  if (!m_interface || !m_interface->AttachByID(identity)) return false;
  SetSizeFromResource(position);
  Init();
  SetLinePattern(nullptr, 0);
  SetFillPattern(nullptr, 0);
  SetShadowPattern(nullptr, 0);
  RecalcBounds();
  return true;
}

bool CMVPicture::InitFromFile(const std::u16string& path, const MVDPoint& position) {
  CMVResourceID identity;
  return CMVResourceID::MakeFromFile(identity, path) && InitByID(identity, position);
}

void CMVPicture::SetSizeFromResource(const MVDPoint& position) {
  double width = 0, height = 0;
  if (m_interface) m_interface->GetSourceSize(width, height);
  const CMVResourceData* data = GetResourceData();
  if (data != nullptr && data->GetKind() == kResRaster) {
    // Screen pixels to document units at the screen's logical resolution.
    const mv::ScreenResolution screen = mv::GetScreenResolution();
    width /= screen.logicalX > 0 ? screen.logicalX : kDefaultPixelsPerUnit;
    height /= screen.logicalY > 0 ? screen.logicalY : kDefaultPixelsPerUnit;
  }
  WidthCell().SetDouble(width);
  HeightCell().SetDouble(height);
  const MVDPoint pin = m_owner ? m_owner->WorldToLocal(position) : position;
  PinXCell().SetDouble(pin.x);
  PinYCell().SetDouble(pin.y);
  LocPinXCell().SetDouble(width * 0.5);
  LocPinYCell().SetDouble(height * 0.5);
}

void CMVPicture::MoveResourceToTable(CMVResourceTable* table) {
  if (m_interface) m_interface->MoveToTable(table);
}

void CMVPicture::RemapResource(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  CMVResourceData* data = GetResourceData();
  if (pairs.empty() || data == nullptr) return;
  const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == data->m_index; });
  if (pair == pairs.end()) return;
  m_interface->Release();
  m_interface->SetTable(DocumentTableOf(m_owner));
  m_interface->RebindByIndex(pair->second);
  AfterLoad();
  if (CMVResourceData* bound = GetResourceData()) {
    ++bound->m_useCount;
    ++bound->m_attachCount;
  }
}

void CMVPicture::DeviceCorners(const CMVTool& tool, MVDPoint corners[4]) const {
  const double w = GetWidth(), h = GetHeight();
  const MVDPoint local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = LocalToWorld(local[i]);
    tool.DocToDevicePrecise(corners[i], true);
  }
}

RECT CMVPicture::VisibleDeviceRect(const CMVTool& tool, CMVMetaDC& dc) {
  MVDRect box;
  tool.m_visible.GetBounds(box, true);
  if (box.Width() == 0 && box.Height() == 0) {
    RECT clip{};
    dc.GetClipBox(clip);
    return clip;
  }
  MVDPoint a{box.left, box.top}, b{box.right, box.bottom};
  tool.DocToDevicePrecise(a, true);
  tool.DocToDevicePrecise(b, true);
  return RECT{static_cast<LONG>(std::min(a.x, b.x)), static_cast<LONG>(std::min(a.y, b.y)),
              RoundHalfAway(std::max(a.x, b.x)), RoundHalfAway(std::max(a.y, b.y))};
}

bool CMVPicture::ShouldDraw(CMVTool& tool) {
  const std::int32_t drag = GetDragKind();
  return tool.GetDC() != nullptr && IsVisibleInTool(tool, 1) &&
         (drag == kNoDrag || drag == kDragResize);
}
