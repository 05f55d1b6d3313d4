#include "model/connectors/mv_group.h"

#include <algorithm>
#include <limits>

#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"

CMVGroup::CMVGroup(CMVPaintOwner* owner, std::uint32_t id) : CMVPaint(owner, id) {}

CMVGroup::CMVGroup(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height)
    : CMVPaint(owner, id, pin, width, height) {}

CMVGroup::~CMVGroup() = default;

std::unique_ptr<CMVGroup> CMVGroup::Create(CMVPaintOwner* owner, std::uint32_t id) {
  auto group = std::make_unique<CMVGroup>(owner, id);
  group->Init();
  return group;
}

std::unique_ptr<CMVGroup> CMVGroup::CreateNew(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& centre,
                                              double width, double height) {
  auto group = std::make_unique<CMVGroup>(owner, id, centre, width, height);
  group->Init();
  return group;
}

std::unique_ptr<CMVGroup> CMVGroup::CreateBounding(CMVPaintOwner* owner, const std::vector<CMVPlaceObject*>& objects) {
  if (objects.empty()) return nullptr;
  MVDPoint low{1e301, 1e301};
  MVDPoint high{-1e301, -1e301};
  for (CMVPlaceObject* object : objects) {
    const double w = object->GetWidth();
    const double h = object->GetHeight();
    for (const MVDPoint corner : {MVDPoint{0, 0}, MVDPoint{0, h}, MVDPoint{w, h}, MVDPoint{w, 0}}) {
      const MVDPoint p = object->LocalToWorld(corner);
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  return CreateNew(owner, 1, MVDPoint{(low.x + high.x) / 2, (low.y + high.y) / 2}, high.x - low.x, high.y - low.y);
}

// ---------------------------------------------------------------------------
// Owner side and lookups

CMVPaint* CMVGroup::GetNextAfter(CMVPaint* member) {
  if (CMVPaint* next = CMVMasterGroup::GetNextAfter(member)) return next;
  return m_owner ? m_owner->GetNextAfter(this) : nullptr;
}

CMVPaint* CMVGroup::GetPrevBefore(CMVPaint* member) {
  if (CMVPaint* previous = CMVMasterGroup::GetPrevBefore(member)) return previous;
  return m_owner ? m_owner->GetPrevBefore(this) : nullptr;
}

CMVSIOwner* CMVGroup::FindObjectById(std::int32_t id) {
  if (CMVCommonObj* service = FindServiceObjById(id)) return service;
  return CMVPaint::FindObjectById(id);
}

CMVPaint* CMVGroup::FindPaintById(std::int32_t id) {
  if (static_cast<std::int32_t>(GetObjectIdValue()) == id) return this;
  return CMVMasterGroup::FindPaintById(id);
}

bool CMVGroup::Contains(const CMVObject* object) {
  return object == static_cast<const CMVObject*>(this) || CMVMasterGroup::Contains(object);
}

std::uint32_t CMVGroup::NewObjectId() { return m_owner ? m_owner->NewObjectId() : 0; }

CMVSIOwner* CMVGroup::GetChild(std::int32_t index) { return GetPaintAt(index); }

CMVPaint* CMVGroup::FindByName(std::u16string_view text) {
  if (CMVPaint* self = CMVPaint::FindByName(text)) return self;
  return CMVMasterGroup::FindByName(text);
}

// ---------------------------------------------------------------------------
// Stored form

mv::Status CMVGroup::Serialize(mv::ObjectStream& ar) {
  mv::Status status = CMVPaint::Serialize(ar);
  if (!status.ok()) return status;
  if (!ar.IsLoading()) {
    ar.Out().I32(GetPaintCount());
    for (const auto& member : m_paints) {
      ar.Out().I32(member->GetTypeCode());
      status = member->Serialize(ar);
      if (!status.ok()) return status;
    }
    ar.Out().I32(m_subIds.GetHighestId());
    ar.Out().U8(m_flags);
    return mv::Status::Ok();
  }
  const std::int32_t count = ar.In().I32();
  if (!ar.In().Ok()) return ar.Check();
  // Every member takes at least its type code: a count beyond the bytes
  // left is corrupt, not an allocation to attempt.
  if (count < 0 || !ar.In().Has(std::uint64_t(count) * 4)) return ar.In().Fail("group member count past end");
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t code = ar.In().I32();
    if (!ar.In().Ok()) return ar.Check();
    std::unique_ptr<CMVObject> object = CreateObjectToRead(code, this);
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    CMVPaint* member = placed ? placed->AsPaint() : nullptr;
    if (member == nullptr) return ar.In().Fail("group member of unknown type");
    (void)object.release();
    CMVPaint& added = AddPaint(std::unique_ptr<CMVPaint>(member), nullptr);
    status = added.Serialize(ar);
    if (!status.ok()) return status;
  }
  auto highest = static_cast<std::uint32_t>(ar.In().I32());
  const std::uint8_t flags = ar.In().U8();
  if (!ar.In().Ok()) return ar.Check();
  // The members' own numbers count whatever the stored counter says.
  for (const auto& member : m_paints) highest = std::max(highest, member->GetSubIdValue());
  m_subIds.SetHighestId(highest);
  m_flags = flags;
  return mv::Status::Ok();
}

// ---------------------------------------------------------------------------
// Life cycle and copies

void CMVGroup::Release(int keep) {
  ReleaseMembers(keep);
  ReleaseServices(keep);
  CMVPaint::Release(keep);
}

int CMVGroup::CopyFrom(const CMVPaint& other) {
  const int result = CMVPaint::CopyFrom(other);
  if (const auto* group = dynamic_cast<const CMVGroup*>(&other)) {
    CMVPaintObjContainer::CopyFrom(*group);
    m_flags = group->m_flags;
  }
  return result;
}

std::unique_ptr<CMVCommonObj> CMVGroup::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  std::unique_ptr<CMVGroup> copy = Create(owner, id);
  if (copy == nullptr) return nullptr;
  (void)copy->CopyFrom(*this);
  return copy;
}

// ---------------------------------------------------------------------------
// Flags

void CMVGroup::SetFlags(std::uint8_t flags, CMVUndoManager* undo) {
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdFlags, static_cast<CMVPlaceObject*>(this), m_flags));
  m_flags = flags;
}

void CMVGroup::SetTextEditTarget(bool on, CMVUndoManager* undo) {
  SetFlags(on ? (m_flags | kUseGroupText) : (m_flags & ~kUseGroupText), undo);
}

void CMVGroup::SetSelectGroupOnly(bool on, CMVUndoManager* undo) {
  SetFlags(on ? (m_flags | kSelectGroupOnly) : (m_flags & ~kSelectGroupOnly), undo);
}

bool CMVGroup::ApplyFlagsCommand(CMVCommand& command, CMVUndoManager* inverse) {
  if (command.GetType() != kCmdFlags) return false;
  SetFlags(static_cast<std::uint8_t>(command.GetValue()), inverse);
  return true;
}

// ---------------------------------------------------------------------------
// Paint operations that reach the members

void CMVGroup::PropagatePaintCells(CMVProgressInterface* progress) {
  CMVPaint::PropagatePaintCells(progress);
  PropagateMembersCells(progress);
}

void CMVGroup::RemapPastedIds(const mv::IPastedIdMap& map) {
  CMVPaint::RemapPastedIds(map);
  RemapMemberIds(map);
}

void CMVGroup::AttachIds(std::uint32_t flags, CMVProgressInterface* progress) {
  CMVPaint::AttachIds(flags, progress);
  ForEachMember([&](CMVPaint& member) { member.AttachIds(flags, progress); });
}

bool CMVGroup::SetResizeBehaviour(CMVUndoManager* undo, std::uint8_t value, int mode) {
  const bool result = CMVPaint::SetResizeBehaviour(undo, value, mode);
  if (mode == 0 && !result) return false;
  // A member group passes the value on only while it inherits itself.
  constexpr std::uint8_t kInherit = 2;
  if (mode != 0 && (GetResizeBehaviour() & 0x03) != kInherit) return result;
  ForEachMember([&](CMVPaint& member) { (void)member.SetResizeBehaviour(undo, value, 1); });
  return result;
}

void CMVGroup::OnBeginMove(CMVUndoManager* undo) {
  for (const auto& member : m_paints) member->OnBeginMove(undo);
}

void CMVGroup::OnMovedBy(const MVDPoint& offset) {
  for (const auto& member : m_paints) member->OnMovedBy(offset);
}

bool CMVGroup::ScaleBy(double factor, bool honourLocks) {
  if (!CMVPaint::ScaleBy(factor, honourLocks)) return false;
  ForEachMember([&](CMVPaint& member) { (void)member.ScaleBy(factor, honourLocks); });
  return true;
}

const mv::AppliedStyle* CMVGroup::ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  ApplyStyleToMembers(style, undo);
  return style;
}

void CMVGroup::SetCornersRounding(CMVUndoManager* undo, double value) {
  ForEachMember([&](CMVPaint& member) { member.SetCornersRounding(undo, value); });
}

double CMVGroup::GetCornersRounding() { return m_paints.empty() ? -2.0 : m_paints.front()->GetCornersRounding(); }

CMVPlaceObject* CMVGroup::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  return HitTest(tool, point);
}

bool CMVGroup::PaintText(CMVTool& tool, int flags) {
  if (!IsVisibleInTool(tool, 1)) return false;
  ForEachMember([&](CMVPaint& member) { (void)member.PaintText(tool, flags); });
  return CMVPaint::PaintText(tool, flags);
}

std::int32_t CMVGroup::GetLinePattern() const { return FirstMember() ? FirstMember()->GetLinePattern() : -2; }
const MV_COLOR* CMVGroup::GetLineColor() const { return FirstMember() ? FirstMember()->GetLineColor() : nullptr; }
std::int32_t CMVGroup::GetLineWeight() const { return FirstMember() ? FirstMember()->GetLineWeight() : -2; }
std::int32_t CMVGroup::GetFillPattern() const { return FirstMember() ? FirstMember()->GetFillPattern() : -2; }
const MV_COLOR* CMVGroup::GetFillColor() const { return FirstMember() ? FirstMember()->GetFillColor() : nullptr; }
const MV_COLOR* CMVGroup::GetFillPatColor() const {
  return FirstMember() ? FirstMember()->GetFillPatColor() : nullptr;
}
std::int32_t CMVGroup::GetShadowPattern() const { return FirstMember() ? FirstMember()->GetShadowPattern() : -2; }
const MV_COLOR* CMVGroup::GetShadowColor() const {
  return FirstMember() ? FirstMember()->GetShadowColor() : nullptr;
}

void CMVGroup::SetLinePattern(CMVUndoManager* undo, std::int32_t value) {
  ForEachMember([&](CMVPaint& m) { m.SetLinePattern(undo, value); });
}
void CMVGroup::SetLineColor(CMVUndoManager* undo, const MV_COLOR& value) {
  ForEachMember([&](CMVPaint& m) { m.SetLineColor(undo, value); });
}
void CMVGroup::SetLineWeight(CMVUndoManager* undo, std::int32_t value) {
  ForEachMember([&](CMVPaint& m) { m.SetLineWeight(undo, value); });
}
void CMVGroup::SetFillPattern(CMVUndoManager* undo, std::int32_t value) {
  ForEachMember([&](CMVPaint& m) { m.SetFillPattern(undo, value); });
}
void CMVGroup::SetFillColor(CMVUndoManager* undo, const MV_COLOR& value) {
  ForEachMember([&](CMVPaint& m) { m.SetFillColor(undo, value); });
}
void CMVGroup::SetFillPatColor(CMVUndoManager* undo, const MV_COLOR& value) {
  ForEachMember([&](CMVPaint& m) { m.SetFillPatColor(undo, value); });
}
void CMVGroup::SetShadowPattern(CMVUndoManager* undo, std::int32_t value) {
  ForEachMember([&](CMVPaint& m) { m.SetShadowPattern(undo, value); });
}
void CMVGroup::SetShadowColor(CMVUndoManager* undo, const MV_COLOR& value) {
  ForEachMember([&](CMVPaint& m) { m.SetShadowColor(undo, value); });
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// A reader's empty group in `container` (a page, a group or a master).
std::unique_ptr<CMVObject> MakeGroup(CMVSIOwner* container) {
  auto* owner = dynamic_cast<CMVPaintOwner*>(container);
  const std::uint32_t id = owner ? owner->NewObjectId() : 0;
  std::unique_ptr<CMVGroup> group = CMVGroup::Create(owner, id);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(group.release()));
}

}  // namespace

void mv::RegisterGroupClasses() { (void)RegisterObjectCreator(CMVGroup::kTypeCode, MakeGroup); }
