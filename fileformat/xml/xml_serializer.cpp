#include "fileformat/xml/xml_serializer.h"

#include <utility>

#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"

CXmlSerializer::~CXmlSerializer() = default;

bool CXmlSerializer::Export(CNewXmlArch& archive, CMVDocument* document) {
  if (!archive.IsStoring() || !document) return false;
  m_document = document;
  return true;
}

bool CXmlSerializer::Import(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                            CMVProgressInterface* progress) {
  return RunImport(archive, document, table, element, progress, true);
}

bool CXmlSerializer::ImportPart(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                                CMVProgressInterface* progress) {
  return RunImport(archive, document, table, element, progress, false);
}

bool CXmlSerializer::RunImport(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                               CMVProgressInterface* progress, bool finish) {
  if (!archive.IsLoading()) return false;
  // Handlers of the root and of the document properties call in again while
  // the parse runs; the outer call does the work.
  if (archive.IsParserRunning()) return true;
  if (element || !document || !table || table->IsEmpty()) return false;
  m_pageCreated = false;
  table->SetSerializer(this);
  m_document = document;
  BeginLoad(progress, true);
  // The outcome is the archive's error state, checked below.
  static_cast<void>(archive.Parse(*table, progress));
  if (finish) FinishImport(progress);
  return !archive.HasError();
}

bool CXmlSerializer::Read(CNewXmlArch& archive, CTagTable& table, CMVPersistent* parent) {
  if (!archive.IsLoading() || archive.IsParserRunning() || table.IsEmpty()) return false;
  m_readParent = parent;
  table.SetSerializer(this);
  static_cast<void>(archive.Parse(table));
  m_readParent = nullptr;
  return !archive.HasError();
}

bool CXmlSerializer::ReadPreview(CNewXmlArch&, void**, CTagTable*) { return false; }

void CXmlSerializer::BeginLoad(CMVProgressInterface*, bool) {}

void CXmlSerializer::FinishImport(CMVProgressInterface*) {}

CZeroXmlSerializer::~CZeroXmlSerializer() = default;

CMVXmlSerializer::~CMVXmlSerializer() = default;

bool CMVXmlSerializer::BeginMasters() { return false; }
bool CMVXmlSerializer::BeginMaster() { return false; }
bool CMVXmlSerializer::BeginPage() { return false; }
bool CMVXmlSerializer::BeginShape() { return false; }
bool CMVXmlSerializer::BeginGuide() { return false; }
bool CMVXmlSerializer::BeginGeometry() { return false; }
bool CMVXmlSerializer::BeginGeometryRow() { return false; }
namespace {
IXmlLibraryHost* g_libraryHost = nullptr;
}  // namespace

IXmlLibraryHost* GetXmlLibraryHost() { return g_libraryHost; }
void SetXmlLibraryHost(IXmlLibraryHost* host) { g_libraryHost = host; }

CMVLibrary* CMVXmlSerializer::BeginLibrary() {
  m_library = g_libraryHost ? g_libraryHost->CreateLibrary() : nullptr;
  return m_library;
}

void CMVXmlSerializer::EndMasters() {
  if (g_libraryHost && m_library && !g_libraryHost->EndLibrary(*m_library)) m_library = nullptr;
}
void CMVXmlSerializer::EndMaster() {}
void CMVXmlSerializer::EndPage() {}
void CMVXmlSerializer::EndShape() {}
void CMVXmlSerializer::EndGuide() {}
void CMVXmlSerializer::EndGeometry() {}
void CMVXmlSerializer::EndGeometryRow() {}

void CMVXmlSerializer::SetFontEntry(int id, std::u16string name) { m_fonts[id] = std::move(name); }

const std::u16string* CMVXmlSerializer::FindFontEntry(int id) const {
  const auto it = m_fonts.find(id);
  return it == m_fonts.end() ? nullptr : &it->second;
}
