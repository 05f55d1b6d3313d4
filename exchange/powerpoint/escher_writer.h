// The drawing records of the presentation writer: the offset table that
// remembers stream positions under numeric keys, property tables written as
// one msofbtOPT record, the picture list that appends picture records to the
// pictures stream and later writes the picture store, the connector rules
// of one drawing, and PptEscherEx, which writes containers, shape records,
// groups and the drawing group straight into the document stream.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "exchange/powerpoint/storage_stream.h"

// Left, top, right, bottom; a right or bottom of kEmptyEdge marks an empty
// rectangle.
struct EscherRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  static constexpr std::int32_t kEmptyEdge = -32767;
  std::int32_t InclusiveWidth() const { return Inclusive(left, right); }
  std::int32_t InclusiveHeight() const { return Inclusive(top, bottom); }
  void Normalize();

 private:
  static std::int32_t Inclusive(std::int32_t a, std::int32_t b) {
    if (b == kEmptyEdge) return 0;
    const std::int32_t d = b - a;
    return d >= 0 ? d + 1 : d - 1;
  }
};

class EscherPersistTable {
 public:
  void AddOffset(std::uint32_t key, std::uint32_t offset) { m_entries.emplace_back(key, offset); }
  // The previous offset of the key; 0 (and the pair appended) when absent.
  std::uint32_t SetOffset(std::uint32_t key, std::uint32_t offset);
  std::uint32_t FindOffset(std::uint32_t key) const;
  bool HasKey(std::uint32_t key) const;
  void RemoveKey(std::uint32_t key);

 protected:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_entries;  // insertion order
};

// Blip types of the picture store.
namespace blip {
inline constexpr std::uint32_t kEmf = 2, kJpeg = 5, kPng = 6, kDib = 7;
}

class EscherGraphicProvider {
 public:
  struct Entry {
    std::array<std::uint8_t, 16> identifier{};
    std::uint32_t offset = 0;      // of the picture record in the pictures stream
    std::uint32_t dataSize = 0;    // bytes after the record's own header fields
    std::uint32_t headerSize = 0;  // record bytes before the data
    std::uint32_t type = 0;
  };

  // An 8-pixel-wide one-bit picture of `rows` (top row first, bit 7 the
  // leftmost pixel); returns its 1-based id.
  std::uint32_t AddPatternPicture(StorageStreamAccessor& pictures, const std::uint8_t* rows, std::uint32_t count);
  // JPEG and PNG bytes are stored as they are; other types are metafiles,
  // stored deflated. 0 for missing data; pictures are never shared.
  std::uint32_t AddPicture(StorageStreamAccessor& pictures, std::span<const std::uint8_t> data, std::uint32_t type,
                           const EscherRect* anchor);
  std::uint32_t PictureStoreSize() const {
    return m_blips.empty() ? 0 : 8 + 44 * static_cast<std::uint32_t>(m_blips.size());
  }
  void WritePictureStore(StorageStreamAccessor& output) const;
  const std::vector<Entry>& Entries() const { return m_blips; }

 private:
  static void WriteFbse(StorageStreamAccessor& output, const Entry& entry);
  static Entry NewEntry(StorageStreamAccessor& pictures, std::uint32_t type);

  std::vector<Entry> m_blips;
};

class EscherPropertyTable {
 public:
  EscherPropertyTable() = default;
  // Fill writers add their pictures to `pictures` through `list`; `anchor`
  // sizes picture fills.
  EscherPropertyTable(EscherGraphicProvider* list, StorageStreamAccessor* pictures, const EscherRect* anchor)
      : m_pictureList(list), m_pictures(pictures), m_hasAnchor(anchor != nullptr) {
    if (anchor != nullptr) m_anchor = *anchor;
  }

  // A property already present is replaced. Complex data set fComplex,
  // `pictureId` fBid.
  void AddProperty(std::uint16_t id, bool pictureId, std::uint32_t value, std::vector<std::uint8_t> complex,
                   bool hasComplex);
  void AddProperty(std::uint16_t id, std::uint32_t value, bool pictureId = false) {
    AddProperty(id, pictureId, value, {}, false);
  }
  // Hundredths of a degree; nothing for 0.
  void AddRotation(std::int32_t angle);
  void AddTextMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void WriteProperties(StorageStreamAccessor& output, std::uint8_t version = 3);

  bool GetValue(std::uint16_t id, std::uint32_t& value) const;
  std::uint32_t GetPropertyCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
  std::uint32_t GetRecordLength() const { return m_recordLength; }
  EscherGraphicProvider* GetPictureList() const { return m_pictureList; }
  StorageStreamAccessor* GetPicturesStream() const { return m_pictures; }
  const EscherRect* GetAnchor() const { return m_hasAnchor ? &m_anchor : nullptr; }

 private:
  struct Entry {
    std::uint16_t id = 0;  // with its flag bits
    std::uint32_t value = 0;
    std::vector<std::uint8_t> complex;
    bool hasComplex = false;
  };
  std::vector<Entry> m_entries;
  std::uint32_t m_recordLength = 0;
  EscherGraphicProvider* m_pictureList = nullptr;  // not owned
  StorageStreamAccessor* m_pictures = nullptr;     // not owned
  EscherRect m_anchor;
  bool m_hasAnchor = false;
};

// Which connector is glued to which shapes, by object identifier, turned
// into shape ids when the drawing's rules are written.
class EscherSolverContainer {
 public:
  struct Rule {
    std::uint32_t ruleId = 0, shapeA = 0, shapeB = 0, connector = 0, siteA = 0, siteB = 0;
  };
  void RegisterShape(std::uint32_t objectId, std::uint32_t shapeId) { m_shapes[objectId] = shapeId; }
  void AddConnectorRule(std::uint32_t shapeA, std::uint32_t shapeB, std::uint32_t connector, std::uint8_t siteA,
                        std::uint8_t siteB);
  // Nothing without rules. An identifier never registered stays as it is.
  void WriteSolverContainer(StorageStreamAccessor& output);

 private:
  void ResolveRule(Rule& rule) const;

  std::map<std::uint32_t, std::uint32_t> m_shapes;
  std::vector<Rule> m_rules;
};

class PptEscherEx : public EscherPersistTable, public EscherGraphicProvider {
 public:
  static constexpr int kMaxDepth = 31;
  static constexpr std::uint32_t kOwnKeyBit = 0x80000000;

  PptEscherEx(StorageStreamAccessor& output, std::uint32_t drawingCount);

  // Opens `size` bytes at the current position: later bytes move up, and
  // every record, open container and remembered offset that spans the
  // position grows with them. With `keep`, a record ending exactly here
  // is left alone.
  void InsertGap(std::uint32_t size, bool keep);
  void BeginContainer(std::uint16_t type, std::uint16_t instance = 0);
  void EndContainer();
  void WriteAtomHeader(std::uint32_t length, std::uint16_t type, std::uint8_t version, std::uint16_t instance);
  void BeginDeferredAtom();
  void EndDeferredAtom(std::uint16_t type, std::uint8_t version, std::uint16_t instance);
  // A shape id of 0 takes the next one.
  void WriteShapeRecord(std::uint16_t shapeType, std::uint32_t flags, std::uint32_t shapeId);
  std::uint32_t NextShapeId();
  void WriteChildAnchor(const EscherRect& anchor);
  std::uint32_t OpenGroup(const EscherRect* anchor, std::int32_t rotation, std::span<const std::uint8_t> clientData,
                          const EscherRect* bounds, bool flipH, bool flipV);
  void CloseGroup();

  // false, without moving, when the key is absent.
  bool SeekToKey(std::uint32_t key);
  // The writer's own keys: bit 31 is set here.
  void AddOwnOffset(std::uint32_t key, std::uint32_t offset) { AddOffset(key | kOwnKeyBit, offset); }
  bool SeekToOwnKey(std::uint32_t key) { return SeekToKey(key | kOwnKeyBit); }
  bool PatchAtKey(std::uint32_t key, std::uint32_t value);

  std::uint32_t DrawingGroupRecordSize() const;
  void WriteDrawingGroupRecord(StorageStreamAccessor& output);

  std::uint32_t GetGroupDepth() const { return m_groupDepth; }
  std::uint32_t GetDrawingId() const { return m_drawingId; }
  std::uint32_t GetLastShapeId() const { return m_lastShapeId; }
  std::uint32_t GetClusterCount() const { return m_clusterCount; }
  std::uint32_t GetTotalShapes() const { return m_totalShapes; }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetClusters() const { return m_clusters; }

 private:
  StorageStreamAccessor& m_out;
  std::uint32_t m_start;
  int m_openDepth = 0;
  std::array<std::uint32_t, kMaxDepth + 1> m_lengthPositions{};
  std::array<std::uint16_t, kMaxDepth + 1> m_openTypes{};
  std::uint32_t m_drawingCount;
  std::uint32_t m_clusterCount;
  std::uint32_t m_drawingId = 0, m_nextShapeId = 0, m_lastShapeId = 0;
  std::uint32_t m_shapesCounted = 0, m_idsAllocated = 0, m_totalShapes = 0;
  std::uint32_t m_groupDepth = 0;
  bool m_inGroup = false, m_inDrawing = false;
  std::uint32_t m_deferredPosition = 0;
  // Cluster entries of the drawing group: (drawing id, ids used).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_clusters;
};
