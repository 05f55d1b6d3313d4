// Guides of a page: Shapes of Type "Guide" become guides of the container
// being read, placed by their XForm and turned to horizontal or vertical.
#include <cmath>

#include "core/geometry.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/mv_document.h"
#include "model/shapes/guide.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"

CMVGuide* CVisioXmlSerializer::GetOrCreateGuide(CMVMasterGroup& container, std::int32_t id) {
  CMVDocument* doc = GetDocument();
  if (!doc) return nullptr;
  if (CMVSIOwner* found = doc->FindServiceObjectById(id)) {
    CMVServiceObj* service = found->AsServiceObj();
    if (CMVGuide* guide = service ? service->AsGuide() : nullptr) return guide;
  }
  std::unique_ptr<CMVGuide> made = CMVGuide::CreateGuide(container.GetOwnerInterface(), static_cast<std::uint32_t>(id));
  if (!made) return nullptr;
  CMVServiceObj& added = doc->AddServiceObject(std::move(made), container, -1);
  return added.AsGuide();
}

bool CVisioXmlSerializer::BeginGuideShape(int visioId) {
  CMVDocument* doc = GetDocument();
  CMVMasterGroup* container = CurrentContainer();
  // A master's guides mean nothing to its instances.
  if (!doc || !container || m_masterId >= 0) return false;
  std::int32_t id = visioId >= 0 && visioId < 0x3FFFFFFF ? visioId + 1 : 0;
  // Shapes and guides share the document's identifiers.
  if (id <= 0 || doc->FindServiceObjectById(id) || doc->FindObjectById(id)) id = doc->NewObjectId();
  else doc->ClaimObjectId(id);
  CMVGuide* guide = GetOrCreateGuide(*container, id);
  if (!guide) {
    ReportError(CNewXmlArch::kErrCreateObject);
    return false;
  }
  m_objectIds.Set(visioId, id);
  SetGuide(guide);
  // While the guide is read there is no current shape: the sections of
  // shapes find nothing to fill.
  SetShape(nullptr);
  return true;
}

void CVisioXmlSerializer::EndGuide() {
  CMVGuide* guide = GetGuide();
  if (!guide) return;
  const std::u16string* name = Attribute("Shape", "Name");
  if (!name) name = Attribute("Shape", "NameU");
  if (name) static_cast<void>(guide->SetName(nullptr, *name));
  ClearGuide();
}

void CVisioXmlSerializer::PlaceGuide() {
  CMVGuide* guide = GetGuide();
  CMVDocument* doc = GetDocument();
  if (!guide || !doc) return;
  if (const std::u16string* text = CellText("Angle")) {
    // Every guide the program draws runs across or down the page.
    const double angle = NormalizeAngle(mv::visio::ReadDouble(text).value_or(0));
    const double quarter = kMVPi / 4;
    const bool vertical = (angle > quarter && angle < 3 * quarter) || (angle > -3 * quarter && angle < -quarter);
    static_cast<void>(guide->RotateBy((vertical ? kMVHalfPi : 0.0) - guide->GetAngle()));
  }
  if (const auto x = mv::visio::ReadDouble(CellText("PinX"))) {
    guide->PinXCell().SetDouble(ConvertLength(*x));
    guide->PinXCell().SetValid();
  }
  if (const auto y = mv::visio::ReadDouble(CellText("PinY"))) {
    // The guide is on no shape stack: inside a group its parent is the
    // innermost shape, else the page.
    double height = 0;
    if (m_containers.size() > 1 && !m_shapeStack.empty()) {
      height = m_shapeStack.back()->GetHeight();
    } else {
      const double scale = doc->GetScaleFactor();
      height = doc->GetPageHeight() / (scale > 0 ? scale : 1.0);
    }
    const double value = height - ConvertLength(*y);
    if (std::isfinite(value)) {
      guide->PinYCell().SetDouble(value);
      guide->PinYCell().SetValid();
    }
  }
}
