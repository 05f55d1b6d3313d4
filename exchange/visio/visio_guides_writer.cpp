// Guides of a page written as Shapes of Type "Guide": the pin and the angle.
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/guide.h"

void CVisioXmlWriter::WriteGuides(CMVPage& page) {
  for (int i = 0; i < page.GetServiceCount(); ++i) {
    CMVServiceObj* service = page.GetServiceAt(i) ? page.GetServiceAt(i)->AsServiceObj() : nullptr;
    if (CMVGuide* guide = service ? service->AsGuide() : nullptr) WriteGuide(*guide);
  }
}

void CVisioXmlWriter::WriteGuide(CMVGuide& guide) {
  CXMLTagSaver saver(m_archive);
  saver.Open("Shape");
  m_archive.WriteAttrLong("ID", static_cast<long>(guide.GetObjectIdValue()));
  m_archive.WriteAttrConst("Type", "Guide");
  m_archive.CloseStartTag();
  m_archive.EndLine();
  WriteGuideXForm(guide);
}

void CVisioXmlWriter::WriteGuideXForm(CMVGuide& guide) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("XForm");
  Value("PinX", guide.GetPinX() / kUnitsPerInch);
  Value("PinY", ToVisioY(guide.GetPinY(), guide.GetOwner() ? guide.GetOwner()->AsGroup() : nullptr));
  // A guide's angle keeps its sign: the reader takes it as it stands.
  CXMLTagSaver angle(m_archive);
  angle.Open("Angle");
  m_archive.WriteAttrConst("Unit", "RAD");
  m_archive.CloseStartTag();
  m_archive.WriteTextDouble(guide.GetAngle());
}
