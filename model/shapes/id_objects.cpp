#include "model/shapes/id_objects.h"

#include "core/object_stream.h"
#include "core/number_text.h"
#include "model/shapes/paint_internal.h"

mv::Status CMVIdObj::Serialize(mv::ObjectStream& ar) {
  if (ar.IsLoading()) {
    m_id = ar.In().U32();
    return ar.Check();
  }
  ar.Out().U32(m_id);
  return mv::Status::Ok();
}

void CMVIdObj::GetDescription(std::u16string& text) const { text = mv::FormatInt(static_cast<std::int32_t>(m_id)); }

mv::Status CMVSubIdObj::Serialize(mv::ObjectStream& ar) {
  if (ar.IsLoading()) {
    m_id = ar.In().U32();
    m_subId = ar.In().U32();
    if (mv::Status s = ar.Check(); !s.ok()) return s;
  } else {
    ar.Out().U32(m_id);
    ar.Out().U32(m_subId);
  }
  if (mv::Status s = m_name.Serialize(ar); !s.ok()) return s;
  if (!ar.IsLoading()) return const_cast<CMVRefStringProp&>(Description()).Serialize(ar);
  return mv::ReadLazyBlock(m_description, [&ar](CMVRefStringProp& cell) { return cell.Serialize(ar); },
                           [](const CMVRefStringProp& cell) { return cell.GetValue().empty() && !cell.IsSource(); });
}

CMVRefStringProp& CMVSubIdObj::DescriptionCell() {
  if (!m_description) m_description = std::make_unique<CMVRefStringProp>();
  return *m_description;
}

const CMVRefStringProp& CMVSubIdObj::NoDescription() {
  static const CMVRefStringProp empty;
  return empty;
}

void CMVSubIdObj::GetSubIdText(std::u16string& text) const { text = mv::FormatInt(static_cast<std::int32_t>(m_subId)); }

void CMVSubIdObj::CopyNameAndDescription(const CMVSubIdObj& other) {
  m_name.CopyValueFrom(other.m_name);
  if (other.m_name.IsSource()) m_name.SetSource(); else m_name.ClearSource();
  if (!other.m_description && !m_description) return;
  CMVRefStringProp& description = DescriptionCell();
  description.CopyValueFrom(other.Description());
  if (other.Description().IsSource()) description.SetSource(); else description.ClearSource();
}
