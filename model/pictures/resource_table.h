// Picture resources: the pixels, metafile records, PICT bytes and vector
// records of pictures live in shared data objects (CMVResourceData) kept in
// one CMVResourceTable per document or shape library; every picture holds a
// CMVResInterface bound to one entry. Entries count their users and leave
// the table when the last one lets go.
//
// Stored form of a table:  i32 count | count chunks 104: i16 kind, data |
//                          i32 next index
// Data:  chunk 140 (string name, i32 time stamp, file size, source index,
//        application number, document serial) | chunk 27 (i32 index) |
//        the kind's own chunk (133 raster, 134 vector records, 135 metafile,
//        136 PICT; plain kind 5: none).
// Interface (inside the picture's chunk): i32 index of its data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/usage_indicator.h"
#include "platform/base/result.h"

namespace mv {
class ObjectStream;
}

class CMVPaint;
class CMVPlaceObject;
class CMVResourceTable;
struct METAFILEPICT;
struct RawImage;

// Resource kinds, as stored.
enum MVResourceKind : std::int32_t {
  kResVF = 0,
  kResMetafile = 1,
  kResPICT = 2,
  kResRaster = 3,
  kResPlain = 5,
};

// The identity of a resource: a file path, or a generated unique name.
class CMVResourceID {
 public:
  CMVResourceID() = default;
  CMVResourceID(const CMVResourceID&) = default;
  CMVResourceID& operator=(const CMVResourceID&) = default;
  virtual ~CMVResourceID() = default;

  // Writes or reads chunk 140.
  virtual mv::Status Serialize(mv::ObjectStream& ar);
  virtual std::int32_t GetKind() const { return kResPlain; }
  virtual void CopyFrom(const CMVResourceID& other) { SetID(other); }
  // Name (exact text) and the five numbers equal.
  virtual bool IsSameID(const CMVResourceID& other) const;
  virtual void SetID(const CMVResourceID& other);

  bool IsEmpty() const;
  // Only for an empty identity: a time-based UUID name (".EMF" for kind 1,
  // ".PCT" for kind 2), the creation time and the application number.
  void AssignUniqueName();
  // Fills name, last-write time and size from the file; false when the file
  // cannot be read.
  static bool MakeFromFile(CMVResourceID& identity, const std::u16string& path);

  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }

  std::u16string m_name;
  std::int32_t m_timeStamp = 0;    // seconds since 1970
  std::int32_t m_fileSize = 0;     // bytes, low 32 bits
  std::int32_t m_sourceIndex = 0;  // own index at creation, for pictures made from shapes
  std::int32_t m_appNumber = 0;
  std::int32_t m_docSerial = 0;    // run-time serial of the creating document
};

class CMVResourceData : public CMVResourceID, public CMVUsageIndicator {
 public:
  explicit CMVResourceData(std::int32_t kind = kResPlain) : m_kind(kind) {}

  // Identity chunk 140, index chunk 27, then the kind's content.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  std::int32_t GetKind() const override { return m_kind; }
  // Identity and kind, then the kind's content; never index, counts or flag.
  void CopyFrom(const CMVResourceID& other) override;
  virtual bool LoadFromIDFile(const CMVResourceID&) { return false; }
  virtual bool LoadFromFile(const std::u16string&) { return false; }
  // Raster data only: loads the file and copies its display bitmap.
  virtual bool LoadFileToImage(const std::u16string&, RawImage&) { return false; }
  virtual bool LoadPICTFile(const std::u16string&) { return false; }
  // Same identity, index and kind.
  bool Equals(const CMVResourceData& other) const;

  std::int32_t GetIndex() const { return m_index; }
  void SetIndex(std::int32_t index) { m_index = index; }

  std::int32_t m_index = 0;
  std::int32_t m_useCount = 0;     // interfaces pointing at the data
  std::int32_t m_attachCount = 0;  // those of them attached

 protected:
  // The kind's own chunk; the plain kind has none.
  virtual mv::Status SerializeContent(mv::ObjectStream&) { return mv::Status::Ok(); }

 private:
  std::int32_t m_kind;
};

// New empty data of kind 0 (vector), 1 (metafile), 2 (PICT), 3 (raster) or
// 5 (plain); null for any other kind.
std::unique_ptr<CMVResourceData> CreateResourceData(std::int32_t kind);

// One picture's handle on its resource.
class CMVResInterface {
 public:
  explicit CMVResInterface(CMVResourceTable* table = nullptr) : m_table(table) {}
  virtual ~CMVResInterface() { Release(); }
  CMVResInterface(const CMVResInterface&) = delete;
  CMVResInterface& operator=(const CMVResInterface&) = delete;

  virtual bool AttachByIndex(std::int32_t index);
  // Per kind, through the table's routines of that kind; true at once when
  // already attached. The base has no kind and refuses.
  virtual bool AttachByID(const CMVResourceID&) { return false; }
  virtual bool AttachByPath(const std::u16string&) { return false; }
  virtual bool Refresh() { return true; }
  // Writes the index of the data, or reads one and attaches by it.
  virtual mv::Status Serialize(mv::ObjectStream& ar);
  // The natural size; (0, 0) in the base and without data of the kind.
  virtual void GetDisplaySize(double& width, double& height) const {
    width = 0;
    height = 0;
  }
  virtual void GetSourceSize(double& width, double& height) const { GetDisplaySize(width, height); }
  // Table, data and attached flag; both counts rise for the new user.
  virtual void Assign(const CMVResInterface& other);

  // Points at the table's entry of that index (none is allowed) without
  // counting: the caller counts.
  void RebindByIndex(std::int32_t index);
  // Releases the data and attaches to the same index in another table.
  void MoveToTable(CMVResourceTable* table);
  // Lets go of the data: counts fall, and at 0 and 0 the entry leaves its
  // table and is deleted.
  void Release();

  CMVResourceData* GetData() const { return m_data.get(); }
  CMVResourceTable* GetTable() const { return m_table; }
  void SetTable(CMVResourceTable* table) { m_table = table; }
  bool IsAttached() const { return m_attached; }

 protected:
  friend class CMVResourceTable;
  void Bind(std::shared_ptr<CMVResourceData> data) {
    m_data = std::move(data);
    m_attached = true;
  }

  std::shared_ptr<CMVResourceData> m_data;  // shared with the table
  CMVResourceTable* m_table;                 // must outlive the interface
  bool m_attached = false;
};

// The resource part of a picture: owns the interface.
class CMVResource {
 public:
  explicit CMVResource(std::unique_ptr<CMVResInterface> ifc = nullptr) : m_interface(std::move(ifc)) {}
  virtual ~CMVResource() = default;
  virtual mv::Status Serialize(mv::ObjectStream& ar);

  CMVResInterface* GetInterface() const { return m_interface.get(); }
  void SetInterface(std::unique_ptr<CMVResInterface> ifc) { m_interface = std::move(ifc); }

 protected:
  std::unique_ptr<CMVResInterface> m_interface;
};

class CMVResourceTable {
 public:
  CMVResourceTable() = default;
  CMVResourceTable(const CMVResourceTable&) = delete;
  CMVResourceTable& operator=(const CMVResourceTable&) = delete;

  // Gives the data the next index and a unique name when it has no
  // identity, counts its first user and appends it; answers the index.
  std::int32_t AddResource(std::unique_ptr<CMVResourceData> data);
  // Adds the data and binds the interface to it (the first user).
  std::int32_t AddAndAttach(std::unique_ptr<CMVResourceData> data, CMVResInterface& ifc);

  CMVResourceData* FindByIndex(std::int32_t index) const;
  std::shared_ptr<CMVResourceData> ShareByIndex(std::int32_t index) const;
  // Exact, case-sensitive; an empty text finds nothing.
  CMVResourceData* FindByName(const std::u16string& name, std::int32_t kind) const;
  CMVResourceData* FindByID(const CMVResourceID& id, std::int32_t kind) const;

  // Binds to the entry of that index, or to a plain placeholder carrying the
  // index that is not added to the table; both counts rise. Always true.
  bool AttachByIndex(std::int32_t index, CMVResInterface& ifc);
  // Takes the first entry of that index out of the table.
  std::shared_ptr<CMVResourceData> RemoveByIndex(std::int32_t index);
  // Takes exactly this entry out of the table; false when it is not there.
  bool Remove(const CMVResourceData* data);

  // Merging a fragment's table: open the remap list, merge, let each
  // picture remap its index, close the list.
  void OpenRemapList();
  void MergeResources(const CMVResourceTable& source);
  void CloseRemapList() { m_remap.reset(); }
  // The destination index of a merged source index, when one was recorded.
  std::optional<std::int32_t> RemappedIndex(std::int32_t oldIndex) const;
  // Step 4 of a merge for one picture: points the interface at the merged
  // entry of its stored index and counts the use; false when not remapped.
  bool RemapInterface(CMVResInterface& ifc, std::int32_t storedIndex);

  // --- Creation per kind (resource_attach.cpp) ----------------------------
  // Each binds `ifc` to an entry of its kind: an existing one found by name
  // (path) or identity counts one more user; otherwise new data is made,
  // added and bound. False, with nothing added and `ifc` unchanged, when
  // the content cannot be made.
  bool AttachVFByPath(const std::u16string& path, CMVResInterface& ifc);
  bool AttachMFByPath(const std::u16string& path, CMVResInterface& ifc);
  bool AttachPICTByPath(const std::u16string& path, CMVResInterface& ifc);
  bool AttachRasterByPath(const std::u16string& path, CMVResInterface& ifc);
  bool AttachVFByID(const CMVResourceID& identity, CMVResInterface& ifc);
  bool AttachMFByID(const CMVResourceID& identity, CMVResInterface& ifc);
  bool AttachPICTByID(const CMVResourceID& identity, CMVResInterface& ifc);
  bool AttachRasterByID(const CMVResourceID& identity, CMVResInterface& ifc);
  // New data from content, added (with a generated name) and bound.
  bool AttachMFFromEMFBytes(std::span<const std::uint8_t> bytes, CMVResInterface& ifc);
  bool AttachMFFromMetafilePict(const METAFILEPICT& record, CMVResInterface& ifc);
  bool AttachNewPICT(CMVResInterface& ifc);
  bool AttachRasterFromPixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                              std::int32_t stride, CMVResInterface& ifc);
  bool AttachRasterFromEncoded(std::span<const std::uint8_t> bytes, const std::array<char, 4>& format,
                               CMVResInterface& ifc);
  bool AttachVFFromEMFBytes(std::span<const std::uint8_t> bytes, CMVResInterface& ifc);
  // New VF data recorded from the shape (shape_to_picture.cpp); false, adding
  // nothing, when nothing could be recorded.
  bool AttachVFFromShape(CMVResInterface& ifc, CMVPaint& shape, CMVPlaceObject* placement);
  // File-kind flags of the format registry that AddFromFile takes.
  static constexpr std::int32_t kFileKindRaster = 1024;
  static constexpr std::int32_t kFileKindMetafile = 2048;
  static constexpr std::int32_t kFileKindPICT = 4096;
  // New data of the file kind loaded from the path (named by it) and added;
  // null when the kind is none of the three or loading fails.
  CMVResourceData* AddFromFile(const std::u16string& path, std::int32_t fileKind);
  CMVResourceData* AddFromIDFile(const CMVResourceID& identity, std::int32_t fileKind);
  // Frees the full-resolution bitmap of every raster entry (printing ended).
  void FreeFullBitmaps();

  std::int32_t CountUsed() const;     // both counts above 0
  std::int32_t CountFlagged() const;  // and the used flag set
  void ClearUsedFlags();

  // Writing keeps entries with users (only the flagged ones when
  // `flaggedOnly`, bit 4 of the document's save options). Reading replaces
  // every entry; kinds this build does not know are passed over.
  mv::Status Serialize(mv::ObjectStream& ar, bool flaggedOnly = false);

  std::size_t GetCount() const { return m_entries.size(); }
  // The shared handle of an entry of this table; null for any other data.
  std::shared_ptr<CMVResourceData> Share(const CMVResourceData* data) const;
  CMVResourceData* GetEntry(std::size_t i) const { return m_entries[i].get(); }
  std::int32_t GetNextIndex() const { return m_nextIndex; }

 private:
  // Binds an entry found by a lookup: both counts rise.
  bool BindFound(CMVResourceData* found, CMVResInterface& ifc);
  bool AttachKindByPath(const std::u16string& path, std::int32_t kind, std::int32_t fileKind, CMVResInterface& ifc);
  bool AttachKindByID(const CMVResourceID& identity, std::int32_t kind, std::int32_t fileKind, CMVResInterface& ifc);
  bool AddVFFromMetafileFile(const std::u16string& path);
  bool AddVFFromPICTFile(const std::u16string& path);
  bool AddVFFromMetafileID(const CMVResourceID& identity);
  bool AddVFFromPICTID(const CMVResourceID& identity);

  std::vector<std::shared_ptr<CMVResourceData>> m_entries;  // in order of addition
  std::int32_t m_nextIndex = 1;
  std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> m_remap;  // (old, new) while merging
};
