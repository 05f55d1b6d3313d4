// Serializer bases: CXmlSerializer drives an import or an export through an
// archive and a tag table; CZeroXmlSerializer is the base of the writers that
// only export; CMVXmlSerializer is the base of every dialect reader and keeps
// the objects being filled while the tag table's handlers run.
//
// The document model's own steps (marking the document modified, creating
// styles, rows, pages and masters, the finishing step) belong to the dialect
// readers that link the model; this library knows the model objects only by
// pointer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CMVDocument;
class CMVGeometrySection;
class CMVGuide;
class CMVLibrary;
class CMVMasterObject;
class CMVObject;
class CMVPaint;
class CMVPaintObjContainer;
class CMVPersistent;
class CMVProgressInterface;
class CMVStyle;
class CNewXmlArch;
class CTagTable;

class CXmlSerializer {
 public:
  CXmlSerializer() = default;
  CXmlSerializer(const CXmlSerializer&) = delete;
  CXmlSerializer& operator=(const CXmlSerializer&) = delete;
  virtual ~CXmlSerializer();

  // True, with the document remembered, when the archive is writing and a
  // document is given. Writers override it to write.
  virtual bool Export(CNewXmlArch& archive, CMVDocument* document);
  // The outer call (element null) binds the table, parses the archive and
  // finishes; an inner call made from a handler while the parser runs answers
  // true at once. False when the archive is not loading, or the document or
  // the table is missing, or the table is empty.
  virtual bool Import(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                      CMVProgressInterface* progress);
  // Import without the finishing step.
  virtual bool ImportPart(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                          CMVProgressInterface* progress);
  // Reads an archive with a table for a parent object (or none): binds the
  // table and parses; true when the archive holds no error.
  virtual bool Read(CNewXmlArch& archive, CTagTable& table, CMVPersistent* parent);
  // Reads only the preview picture into `result`. The base has no preview.
  virtual bool ReadPreview(CNewXmlArch& archive, void** result, CTagTable* table);
  // Start of an import; a reader linking the model marks the document
  // modified when asked.
  virtual void BeginLoad(CMVProgressInterface* progress, bool setModified);
  // End of an outer import.
  virtual void FinishImport(CMVProgressInterface* progress);
  // Where ReadPreview puts the picture during a full import.
  virtual void** GetResultSlot() { return &m_result; }
  virtual CMVDocument* GetDocument() const { return m_document; }

  // The parent object given to Read, or null.
  CMVPersistent* GetReadParent() const { return m_readParent; }
  // Set by the first page an import creates; cleared when an outer import begins.
  bool IsPageCreated() const { return m_pageCreated; }
  void SetPageCreated(bool created) { m_pageCreated = created; }

 protected:
  void SetDocument(CMVDocument* document) { m_document = document; }

 private:
  bool RunImport(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                 CMVProgressInterface* progress, bool finish);

  CMVDocument* m_document = nullptr;        // the document being read or written; not owned
  CMVPersistent* m_readParent = nullptr;    // Read's parent object; not owned
  void* m_result = nullptr;                 // ReadPreview's picture during an import
  bool m_pageCreated = false;
};

// Base of the export-only writers.
class CZeroXmlSerializer : public CXmlSerializer {
 public:
  ~CZeroXmlSerializer() override;
};

// Where readers get a shape library for a file's masters: the application
// makes and registers one, and at the end of the masters shows it or, empty,
// closes it. Without an installed host readers get no library.
class IXmlLibraryHost {
 public:
  virtual ~IXmlLibraryHost() = default;
  // A new library kept open by the host; null when none can be made.
  virtual CMVLibrary* CreateLibrary() = 0;
  // The file's masters are read: a library holding masters is shown (true),
  // an empty one closed and deleted (false).
  virtual bool EndLibrary(CMVLibrary& library) = 0;
};
IXmlLibraryHost* GetXmlLibraryHost();
void SetXmlLibraryHost(IXmlLibraryHost* host);

// Base of the dialect readers: the objects being filled and the operations
// the common element handlers call. Begin operations answer whether the
// element's object exists; the base creates nothing, so a dialect that does
// not override one skips that element.
class CMVXmlSerializer : public CXmlSerializer {
 public:
  ~CMVXmlSerializer() override;

  virtual bool BeginMasters();
  virtual bool BeginMaster();
  virtual bool BeginPage();
  virtual bool BeginShape();
  virtual bool BeginGuide();
  virtual bool BeginGeometry();
  virtual bool BeginGeometryRow();
  // A new registered library from the host, made the current library; null
  // without a host.
  CMVLibrary* BeginLibrary();
  // The host shows the current library or closes it when empty; a closed
  // library is no longer current.
  virtual void EndMasters();
  virtual void EndMaster();
  virtual void EndPage();
  virtual void EndShape();
  virtual void EndGuide();
  virtual void EndGeometry();
  virtual void EndGeometryRow();

  virtual CMVLibrary* GetLibrary() const { return m_library; }
  virtual CMVMasterObject* GetCurrentMasterObject() const { return m_master; }
  virtual CMVPaintObjContainer* GetPage() const { return m_container; }
  virtual CMVPaint* GetShape() const { return m_shape; }
  virtual CMVGuide* GetGuide() const { return m_guide; }
  virtual CMVGeometrySection* GetGeometry() const { return m_geometry; }
  virtual CMVObject* GetGeometryRow() const { return m_geometryRow; }
  virtual CMVStyle* GetStyle() const { return m_style; }

  virtual void ClearMaster() { m_master = nullptr; }
  virtual void ClearContainer() { m_container = nullptr; }
  virtual void ClearShape() { m_shape = nullptr; }
  virtual void ClearGuide() { m_guide = nullptr; }
  virtual void ClearGeometry() { m_geometry = nullptr; }
  virtual void ClearGeometryRow() { m_geometryRow = nullptr; }

  // The current shape's member container becomes the current container, and
  // back. The model-aware reader provides them.
  virtual void EnterGroup() = 0;
  virtual void LeaveGroup() = 0;

  // Around each shape the Begin/End pair accepted.
  virtual void ShapeStarted() {}
  virtual void ShapeFinished() {}

  // Records the face name of a font number of the file; a number met again
  // takes the later name. The finishing step resolves character cells
  // through this map.
  virtual void SetFontEntry(int id, std::u16string name);
  // The face name recorded for a font number, or null.
  const std::u16string* FindFontEntry(int id) const;
  const std::map<int, std::u16string>& GetFontEntries() const { return m_fonts; }

 protected:
  void SetLibrary(CMVLibrary* library) { m_library = library; }
  void SetMaster(CMVMasterObject* master) { m_master = master; }
  void SetContainer(CMVPaintObjContainer* container) { m_container = container; }
  void SetShape(CMVPaint* shape) { m_shape = shape; }
  void SetGuide(CMVGuide* guide) { m_guide = guide; }
  void SetGeometry(CMVGeometrySection* section) { m_geometry = section; }
  void SetGeometryRow(CMVObject* row) { m_geometryRow = row; }
  void SetStyle(CMVStyle* style) { m_style = style; }

 private:
  // The objects being filled; none owned.
  CMVLibrary* m_library = nullptr;
  CMVMasterObject* m_master = nullptr;
  CMVPaintObjContainer* m_container = nullptr;
  CMVPaint* m_shape = nullptr;
  CMVGuide* m_guide = nullptr;
  CMVGeometrySection* m_geometry = nullptr;
  CMVObject* m_geometryRow = nullptr;
  CMVStyle* m_style = nullptr;
  std::map<int, std::u16string> m_fonts;  // font number of the file -> face name
};
