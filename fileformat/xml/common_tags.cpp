#include "fileformat/xml/common_tags.h"

#include "core/util/cached_cast.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/xml_serializer.h"

CCommonTags::~CCommonTags() = default;

CMVXmlSerializer* CCommonTags::Reader() const {
  return GetArchive() ? mv::CachedCast<CMVXmlSerializer>(GetSerializer()) : nullptr;
}

bool CCommonTags::SkipUnless(bool begun, const char* element) const {
  if (!begun && GetArchive()) GetArchive()->SkipElement(element);
  return begun;
}

void CCommonTags::OnRootStart(const char* element) {
  if (CMVXmlSerializer* reader = Reader())
    static_cast<void>(reader->Import(*GetArchive(), reader->GetDocument(), this, element, nullptr));
}

void CCommonTags::OnDocumentPropertiesEnd(const char* element) { OnRootStart(element); }

void CCommonTags::OnPreviewPictureEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader())
    static_cast<void>(reader->ReadPreview(*GetArchive(), reader->GetResultSlot(), this));
}

void CCommonTags::OnMasterStart(const char* element) {
  CMVXmlSerializer* reader = Reader();
  if (!reader) return;
  if (!reader->GetLibrary() && !SkipUnless(reader->BeginMasters(), element)) return;
  SkipUnless(reader->BeginMaster(), element);
}

void CCommonTags::OnMasterEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) {
    reader->EndMaster();
    reader->ClearMaster();
  }
}

void CCommonTags::OnPageStart(const char* element) {
  if (CMVXmlSerializer* reader = Reader()) SkipUnless(reader->BeginPage(), element);
}

void CCommonTags::OnPageEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) {
    reader->EndPage();
    reader->ClearContainer();
  }
}

void CCommonTags::OnShapesStart(const char*) {
  if (CMVXmlSerializer* reader = Reader()) reader->EnterGroup();
}

void CCommonTags::OnShapesEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) reader->LeaveGroup();
}

void CCommonTags::OnShapeStart(const char* element) {
  CMVXmlSerializer* reader = Reader();
  if (reader && SkipUnless(reader->BeginShape(), element)) reader->ShapeStarted();
}

void CCommonTags::OnShapeEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) {
    reader->EndShape();
    reader->ShapeFinished();
  }
}

void CCommonTags::OnGeometryStart(const char* element) {
  if (CMVXmlSerializer* reader = Reader()) SkipUnless(reader->BeginGeometry(), element);
}

void CCommonTags::OnGeometryEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) {
    reader->EndGeometry();
    reader->ClearGeometry();
  }
}

void CCommonTags::OnGeometryRowStart(const char* element) {
  if (CMVXmlSerializer* reader = Reader()) SkipUnless(reader->BeginGeometryRow(), element);
}

void CCommonTags::OnGeometryRowEnd(const char*) {
  if (CMVXmlSerializer* reader = Reader()) {
    reader->EndGeometryRow();
    reader->ClearGeometryRow();
  }
}
