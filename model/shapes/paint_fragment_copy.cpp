// Copies of paint objects through the object fragment: an object taking
// another's content in place, and an object copied into a library master.
#include "model/shapes/object_fragments.h"
#include "model/shapes/paint.h"

namespace {
mv::IObjectFragments* g_fragments = nullptr;
}  // namespace

mv::IObjectFragments* mv::GetObjectFragments() { return g_fragments; }
void mv::SetObjectFragments(IObjectFragments* fragments) { g_fragments = fragments; }

bool CMVPaint::BecomeCopyOf(CMVPaint& other) {
  mv::IObjectFragments* fragments = mv::GetObjectFragments();
  if (fragments == nullptr || &other == this || other.GetTypeCode() != GetTypeCode()) return false;
  const std::vector<std::uint8_t> bytes = fragments->WriteFragment(other);
  if (bytes.empty()) return false;
  const std::uint32_t id = m_id, subId = m_subId;
  ReleaseContents(1);
  const bool read = fragments->ReadFragmentInto(bytes, *this);
  // The object keeps its own identity and place in its container.
  m_id = id;
  m_subId = subId;
  // The identifier is this object's own, already claimed in its document.
  if (m_owner != nullptr && subId != 0) m_owner->ClaimSubId(subId);
  return read;
}

std::unique_ptr<CMVPaint> CMVPaint::CopyIntoMaster(CMVPaintOwner& master) {
  mv::IObjectFragments* fragments = mv::GetObjectFragments();
  if (fragments == nullptr) return nullptr;
  const std::vector<std::uint8_t> bytes = fragments->WriteFragment(*this);
  if (bytes.empty()) return nullptr;
  return fragments->ReadFragmentForMaster(bytes, master);
}
