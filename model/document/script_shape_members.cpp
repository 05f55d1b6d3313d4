#include "model/document/script_shape_members.h"

#include "model/connectors/mv_group.h"
#include "model/document/document_drawing.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"

namespace mv {

namespace {

CMVDocument* MembersDocumentOf(CMVPaint& paint) {
  CMVSIOwner* document = paint.GetDocument();
  return document != nullptr ? document->AsDocument() : nullptr;
}

}  // namespace

bool ScriptShapeMembers::Equal(CMVPaint* other) {
  if (other == nullptr || other == &m_paint || other->GetTypeCode() != m_paint.GetTypeCode()) return false;
  CMVDocument* document = MembersDocumentOf(m_paint);
  CMVEditTransaction transaction(document, false);
  if (!m_paint.BecomeCopyOf(*other)) return false;
  if (document != nullptr) document->ObjectChanged(m_paint);
  m_paint.AttachIds(0, nullptr);
  return true;
}

int ScriptShapeMembers::RemoveShape(int n) {
  if (!m_paint.IsKindOf(CMVGroup::kTypeCode)) return 0;
  CMVMasterGroup* group = m_paint.AsMasterGroup();
  CMVDocument* document = MembersDocumentOf(m_paint);
  if (group == nullptr || document == nullptr || group->GetPaintCount() < 2) {
    return group != nullptr ? group->GetPaintCount() : 0;
  }
  return DocumentDrawing(*group, *document, m_running).RemoveShape(n, true);
}

int ScriptShapeMembers::GeometriesNum() const {
  const CMVShape* shape = m_paint.AsShape();
  return shape != nullptr ? shape->GetSectionCount() : 0;
}

CMVGeometrySection* ScriptShapeMembers::Geometry(int n) const {
  const CMVShape* shape = m_paint.AsShape();
  if (shape == nullptr || n < 1 || n > shape->GetSectionCount()) return nullptr;
  return shape->GetSection(n - 1);
}

}  // namespace mv
