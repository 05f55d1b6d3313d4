#include "model/pictures/ole_paint.h"
#include "model/pictures/vector_stand_in.h"

#include <string>
#include <utility>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/object_stream.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

namespace {
constexpr MVDPoint kInitialPin{250, 100};
constexpr double kInitialSize = 325;
}  // namespace

CMVOlePaint::CMVOlePaint(CMVPaintOwner* owner, std::uint32_t id) : CMVPaint(owner, id) { (void)CreateItem(); }

// The item goes before the paint object's parts it draws into.
CMVOlePaint::~CMVOlePaint() { m_item.reset(); }

CMVCntrItem* CMVOlePaint::CreateItem() {
  if (m_owner == nullptr || m_owner->GetDocument() == nullptr) return nullptr;
  m_item = std::make_unique<CMVCntrItem>(this);
  return m_item.get();
}

std::unique_ptr<CMVOlePaint> CMVOlePaint::CreateOlePaint(CMVPaintOwner* owner, std::uint32_t id) {
  auto paint = std::make_unique<CMVOlePaint>(owner, id);
  paint->Init();
  return paint;
}

std::unique_ptr<CMVOlePaint> CMVOlePaint::CreateOlePaintAt(CMVPaintOwner* owner, std::uint32_t id, double x,
                                                           double y, double width, double height) {
  auto paint = std::make_unique<CMVOlePaint>(owner, id);
  (void)paint->PlaceItem(x, y, width, height, nullptr);
  return paint;
}

std::unique_ptr<CMVOlePaint> CMVOlePaint::CreateOlePaintFrom(CMVPaintOwner* owner, std::uint32_t id,
                                                             const CMVCntrItem* source, double x, double y) {
  auto paint = std::make_unique<CMVOlePaint>(owner, id);
  double width = kInitialSize, height = kInitialSize;
  if (source != nullptr) {
    const double scale = paint->GetDocumentScale();
    width = source->GetItemSize().x * scale;
    height = source->GetItemSize().y * scale;
  }
  if (!paint->PlaceItem(x, y, width, height, source)) return nullptr;
  return paint;
}

void CMVOlePaint::Init() { (void)PlaceItem(kInitialPin.x, kInitialPin.y, kInitialSize, kInitialSize, nullptr); }

bool CMVOlePaint::PlaceItem(double x, double y, double width, double height, const CMVCntrItem* source) {
  CMVPaint::Init();
  WidthCell().SetDouble(width);
  HeightCell().SetDouble(height);
  MVDPoint pin{x, y};
  if (m_owner != nullptr) m_owner->WorldToLocalPt(pin, nullptr);
  PinXCell().SetDouble(pin.x);
  PinYCell().SetDouble(pin.y);
  LocPinXCell().SetDouble(width / 2);
  LocPinYCell().SetDouble(height / 2);
  AngleCell().SetDouble(0);
  (void)SetLockRotate(nullptr, true);
  RecalcBounds();
  if (m_item == nullptr) (void)CreateItem();
  if (source == nullptr) return true;
  return m_item != nullptr && m_item->CopyFrom(*source);
}

void CMVOlePaint::SetBoundsFromItem(const MVDRect& pageRect) {
  const double width = pageRect.right - pageRect.left, height = pageRect.bottom - pageRect.top;
  WidthCell().SetDouble(width);
  HeightCell().SetDouble(height);
  MVDPoint pin{(pageRect.left + pageRect.right) / 2, (pageRect.top + pageRect.bottom) / 2};
  if (m_owner != nullptr) m_owner->WorldToLocalPt(pin, nullptr);
  PinXCell().SetDouble(pin.x);
  PinYCell().SetDouble(pin.y);
  LocPinXCell().SetDouble(width / 2);
  LocPinYCell().SetDouble(height / 2);
  RecalcBounds();
}

bool CMVOlePaint::SetLockRotate(CMVUndoManager*, bool) { return CMVPaint::SetLockRotate(nullptr, true); }

int CMVOlePaint::CopyFrom(const CMVPaint& other) {
  const int result = CMVPaint::CopyFrom(other);
  const auto* ole = dynamic_cast<const CMVOlePaint*>(&other);
  if (ole == nullptr || ole == this) return result;
  m_foreignItem = ole->m_foreignItem;
  if (ole->m_item == nullptr) return result;
  if (m_item == nullptr) (void)CreateItem();
  if (m_item != nullptr) (void)m_item->CopyFrom(*ole->m_item);
  return result;
}

std::unique_ptr<CMVCommonObj> CMVOlePaint::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  std::unique_ptr<CMVOlePaint> copy = CreateOlePaint(owner, id);
  copy->CopyFrom(*this);
  return copy;
}

void CMVOlePaint::Release(int keep) {
  CMVPaint::Release(keep);
  m_item.reset();
}

bool CMVOlePaint::PaintText(CMVTool& tool, int flags) {
  if (!IsVisibleInTool(tool, flags)) return false;
  if (m_item != nullptr) (void)m_item->Draw(tool, *this);
  return CMVPaint::PaintText(tool, flags);
}

bool CMVOlePaint::Activate(bool open) {
  if (m_item == nullptr) return false;
  return m_item->DoVerb(open ? CMVCntrItem::kVerbOpen : CMVCntrItem::kVerbPrimary);
}

HENHMETAFILE CMVOlePaint::RenderToMetafile() const { return m_item ? m_item->RenderToMetafile() : nullptr; }

std::unique_ptr<CMVVFPicture> CMVOlePaint::MakeVectorStandIn(CMVResourceTable& table) {
  if (m_item == nullptr || !m_item->HasPicture()) return nullptr;
  const std::vector<std::uint8_t> bytes = m_item->GetPictureBytes();
  return mv::MakeVectorStandIn(*this, bytes, table);
}

mv::Status CMVOlePaint::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVPaint::Serialize(ar); !s.ok()) return s;
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    const std::size_t countAt = out.Size();
    out.I32(0);
    const std::size_t start = out.Size();
    if (mv::Status s = WriteItemImage(ar); !s.ok()) return s;
    out.PatchU32(countAt, static_cast<std::uint32_t>(out.Size() - start));
    return mv::Status::Ok();
  }
  // The extent is not stored: without it a read object would add nothing
  // to the bounds of a copy or a selection.
  RecalcBounds();
  mv::LeReader& in = ar.In();
  const std::int32_t count = in.I32();
  if (in.Ok() && (count < 0 || !in.Has(static_cast<std::uint64_t>(count)))) {
    return in.Fail("embedded object item of " + std::to_string(count) + " bytes past the end of its object");
  }
  if (mv::Status s = ar.Check(); !s.ok() || count == 0) return s;
  const std::span<const std::uint8_t> image = in.Bytes(static_cast<std::size_t>(count));
  if (std::string warning = ReadItemImage(image, ar.Version(), ar.IsEarlierGeneration()); !warning.empty()) {
    ar.Warn(std::move(warning));
  }
  return mv::Status::Ok();
}

std::string CMVOlePaint::ReadItemImage(std::span<const std::uint8_t> image, std::int32_t version,
                                       bool earlierGeneration) {
  if (m_item == nullptr && CreateItem() == nullptr) return {};
  // The item is read into one of its own first: an item this program cannot
  // follow is kept as it was and written back, and costs the document
  // nothing but the object's picture.
  CMVCntrItem probe(this);
  mv::LeReader itemIn(image);
  mv::ObjectStream itemAr(itemIn, version);
  itemAr.SetEarlierGeneration(earlierGeneration);
  const mv::Status read = probe.Serialize(itemAr);
  if (!read.ok() || !itemIn.AtEnd()) {
    m_foreignItem.assign(image.begin(), image.end());
    return "embedded object " + std::to_string(GetObjectIdValue()) + " is stored in a layout this program does not know (" +
           (read.ok() ? std::string("item shorter than its byte count") : read.error().message) +
           "): shown without its picture";
  }
  m_foreignItem.clear();
  (void)m_item->CopyFrom(probe);
  m_item->SetOlePaint(this);
  return {};
}

mv::Status CMVOlePaint::WriteItemImage(mv::ObjectStream& ar) {
  if (HoldsForeignItem()) {
    ar.Out().Bytes(m_foreignItem);
    return mv::Status::Ok();
  }
  return m_item != nullptr ? m_item->Serialize(ar) : mv::Status::Ok();
}

bool CMVOlePaint::HoldsForeignItem() const {
  return !m_foreignItem.empty() &&
         (m_item == nullptr || (m_item->GetClassName().empty() && m_item->GetData().empty() && !m_item->HasPicture()));
}
