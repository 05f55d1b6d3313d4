#include "model/shapes/id_objects.h"

#include "core/object_stream.h"
#include "core/number_text.h"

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
  return m_description.Serialize(ar);
}

void CMVSubIdObj::GetSubIdText(std::u16string& text) const { text = mv::FormatInt(static_cast<std::int32_t>(m_subId)); }

void CMVSubIdObj::CopyNameAndDescription(const CMVSubIdObj& other) {
  m_name.CopyValueFrom(other.m_name);
  m_description.CopyValueFrom(other.m_description);
  if (other.m_name.IsSource()) m_name.SetSource(); else m_name.ClearSource();
  if (other.m_description.IsSource()) m_description.SetSource(); else m_description.ClearSource();
}
