#include "exchange/powerpoint/escher_writer.h"

#include <algorithm>
#include <memory>

#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/record_types.h"
#include "exchange/powerpoint/zcodec.h"

namespace {

// Identifiers of pictures only need to differ within a file; a counter of
// the program run gives that.
std::uint32_t g_pictureSerial = 0;

void WriteHeader(StorageStreamAccessor& out, std::uint16_t versionInstance, std::uint16_t type, std::uint32_t length) {
  out.WriteUInt16(versionInstance).WriteUInt16(type).WriteUInt32(length);
}

std::uint16_t VersionInstance(std::uint8_t version, std::uint16_t instance) {
  return static_cast<std::uint16_t>((instance << 4) | (version & 0xF));
}

void WriteRect(StorageStreamAccessor& out, const EscherRect& r) {
  out.WriteUInt32(static_cast<std::uint32_t>(r.left))
      .WriteUInt32(static_cast<std::uint32_t>(r.top))
      .WriteUInt32(static_cast<std::uint32_t>(r.right))
      .WriteUInt32(static_cast<std::uint32_t>(r.bottom));
}

}  // namespace

void EscherRect::Normalize() {
  if (right != kEmptyEdge && right < left) std::swap(left, right);
  if (bottom != kEmptyEdge && bottom < top) std::swap(top, bottom);
}

// --- Offset table ------------------------------------------------------------------

std::uint32_t EscherPersistTable::SetOffset(std::uint32_t key, std::uint32_t offset) {
  for (auto& entry : m_entries)
    if (entry.first == key) return std::exchange(entry.second, offset);
  m_entries.emplace_back(key, offset);
  return 0;
}

std::uint32_t EscherPersistTable::FindOffset(std::uint32_t key) const {
  for (const auto& entry : m_entries)
    if (entry.first == key) return entry.second;
  return 0;
}

bool EscherPersistTable::HasKey(std::uint32_t key) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [key](const auto& e) { return e.first == key; });
}

void EscherPersistTable::RemoveKey(std::uint32_t key) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(), [key](const auto& e) { return e.first == key; });
  if (it != m_entries.end()) m_entries.erase(it);
}

// --- Picture list --------------------------------------------------------------------

EscherGraphicProvider::Entry EscherGraphicProvider::NewEntry(StorageStreamAccessor& pictures, std::uint32_t type) {
  Entry entry;
  const std::uint32_t serial = ++g_pictureSerial;
  for (int i = 0; i < 4; ++i) entry.identifier[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(serial >> (8 * i));
  entry.offset = pictures.Tell();
  entry.type = type;
  return entry;
}

std::uint32_t EscherGraphicProvider::AddPatternPicture(StorageStreamAccessor& pictures, const std::uint8_t* rows,
                                                       std::uint32_t count) {
  Entry entry = NewEntry(pictures, blip::kDib);
  entry.dataSize = 4 * count + 48;
  entry.headerSize = 25;
  pictures.WriteUInt32(0xF01F7A80).WriteUInt32(4 * count + 65);
  pictures.WriteBytes(entry.identifier.data(), 16);
  pictures.WriteUInt8(0xFF);
  // BITMAPINFOHEADER: 8 pixels wide, one bit, 2953 pixels per metre.
  pictures.WriteUInt32(40).WriteUInt32(8).WriteUInt32(count).WriteUInt16(1).WriteUInt16(1).WriteUInt32(0);
  pictures.WriteUInt32(4 * count).WriteUInt32(2953).WriteUInt32(2953).WriteUInt32(2).WriteUInt32(2);
  pictures.WriteUInt32(0x00FFFFFF).WriteUInt32(0x00000000);
  for (std::uint32_t i = count; i-- > 0;) pictures.WriteUInt32(rows[i]);  // bottom row first
  m_blips.push_back(entry);
  return static_cast<std::uint32_t>(m_blips.size());
}

std::uint32_t EscherGraphicProvider::AddPicture(StorageStreamAccessor& pictures, std::span<const std::uint8_t> data,
                                                std::uint32_t type, const EscherRect* anchor) {
  if (data.empty()) return 0;
  Entry entry = NewEntry(pictures, type);
  const auto size = static_cast<std::uint32_t>(data.size());
  entry.dataSize = size;
  if (type == blip::kJpeg || type == blip::kPng) {
    entry.headerSize = 25;
    pictures.WriteUInt32(type == blip::kJpeg ? 0xF01D46A0 : 0xF01E6E00).WriteUInt32(size + 17);
    pictures.WriteBytes(entry.identifier.data(), 16);
    pictures.WriteUInt8(0xFF);
    pictures.WriteBytes(data.data(), size);
  } else {
    SvMemoryStream packed(512, 64);
    ZCodec codec(32768, 32768, 8);
    codec.BeginCompression(6);
    (void)codec.Compress(packed, data.data(), size);
    (void)codec.EndCompression();
    packed.Flush();
    const std::uint32_t c = packed.Seek(CGStream::kEnd);
    entry.dataSize = c;
    if (c != 0 && packed.GetData() != nullptr) {
      entry.headerSize = 58;
      pictures.WriteUInt32(0xF01A3D40).WriteUInt32(c + 50);
      pictures.WriteBytes(entry.identifier.data(), 16);
      pictures.WriteUInt32(size);
      for (int i = 0; i < 4; ++i) pictures.WriteUInt32(0);
      pictures.WriteUInt32(anchor ? static_cast<std::uint32_t>(anchor->InclusiveWidth() * 360) : 0);
      pictures.WriteUInt32(anchor ? static_cast<std::uint32_t>(anchor->InclusiveHeight() * 360) : 0);
      pictures.WriteUInt32(c).WriteUInt8(0).WriteUInt8(0xFE);
      pictures.WriteBytes(packed.GetData(), c);
    }
  }
  m_blips.push_back(entry);
  return static_cast<std::uint32_t>(m_blips.size());
}

void EscherGraphicProvider::WritePictureStore(StorageStreamAccessor& output) const {
  if (m_blips.empty()) return;
  const auto count = static_cast<std::uint32_t>(m_blips.size());
  WriteHeader(output, static_cast<std::uint16_t>((count << 4) | 0xF), ppt::msofbtBstoreContainer, 44 * count);
  for (const Entry& entry : m_blips) WriteFbse(output, entry);
}

void EscherGraphicProvider::WriteFbse(StorageStreamAccessor& output, const Entry& entry) {
  WriteHeader(output, static_cast<std::uint16_t>((entry.type << 4) | 2), ppt::msofbtBSE, 36);
  const bool metafile = entry.type == 2 || entry.type == 3;
  output.WriteUInt8(static_cast<std::uint8_t>(entry.type)).WriteUInt8(metafile ? 4 : static_cast<std::uint8_t>(entry.type));
  output.WriteBytes(entry.identifier.data(), 16);
  output.WriteUInt16(0).WriteUInt32(entry.dataSize + entry.headerSize).WriteUInt32(1).WriteUInt32(entry.offset);
  output.WriteUInt32(0);  // unused1, cbName, unused2, unused3
}

// --- Property table --------------------------------------------------------------------

void EscherPropertyTable::AddProperty(std::uint16_t id, bool pictureId, std::uint32_t value,
                                      std::vector<std::uint8_t> complex, bool hasComplex) {
  id = static_cast<std::uint16_t>((id & 0x3FFF) | (pictureId ? 0x4000 : 0) | (hasComplex ? 0x8000 : 0));
  for (Entry& entry : m_entries) {
    if ((entry.id & 0x3FFF) != (id & 0x3FFF)) continue;
    m_recordLength -= static_cast<std::uint32_t>(entry.complex.size());
    entry = Entry{id, value, std::move(complex), hasComplex};
    m_recordLength += static_cast<std::uint32_t>(entry.complex.size());
    return;
  }
  m_recordLength += 6 + static_cast<std::uint32_t>(complex.size());
  m_entries.push_back(Entry{id, value, std::move(complex), hasComplex});
}

void EscherPropertyTable::AddRotation(std::int32_t angle) {
  if (angle == 0) return;
  if (angle < 0) angle = (angle + 36000) % 36000;
  AddProperty(0x0004, (static_cast<std::uint32_t>(angle) * 655 + 32768) & 0xFFFF0000);
}

void EscherPropertyTable::AddTextMargins(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom) {
  AddProperty(0x0081, static_cast<std::uint32_t>(left));
  AddProperty(0x0082, static_cast<std::uint32_t>(top));
  AddProperty(0x0083, static_cast<std::uint32_t>(right));
  AddProperty(0x0084, static_cast<std::uint32_t>(bottom));
}

bool EscherPropertyTable::GetValue(std::uint16_t id, std::uint32_t& value) const {
  for (const Entry& entry : m_entries)
    if ((entry.id & 0x3FFF) == (id & 0x3FFF)) {
      value = entry.value;
      return true;
    }
  return false;
}

void EscherPropertyTable::WriteProperties(StorageStreamAccessor& output, std::uint8_t version) {
  WriteHeader(output, VersionInstance(version, static_cast<std::uint16_t>(m_entries.size())), ppt::msofbtOPT,
              m_recordLength);
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const Entry& a, const Entry& b) { return (a.id & 0x3FFF) < (b.id & 0x3FFF); });
  for (const Entry& entry : m_entries) output.WriteUInt16(entry.id).WriteUInt32(entry.value);
  for (const Entry& entry : m_entries)
    if (entry.hasComplex && !entry.complex.empty())
      output.WriteBytes(entry.complex.data(), static_cast<std::uint32_t>(entry.complex.size()));
}

// --- Connector rules ----------------------------------------------------------------------

void EscherSolverContainer::AddConnectorRule(std::uint32_t shapeA, std::uint32_t shapeB, std::uint32_t connector,
                                             std::uint8_t siteA, std::uint8_t siteB) {
  m_rules.push_back(Rule{static_cast<std::uint32_t>(m_rules.size()) + 2, shapeA, shapeB, connector, siteA, siteB});
}

void EscherSolverContainer::ResolveRule(Rule& rule) const {
  for (std::uint32_t* id : {&rule.shapeA, &rule.shapeB, &rule.connector})
    if (auto it = m_shapes.find(*id); it != m_shapes.end()) *id = it->second;
}

void EscherSolverContainer::WriteSolverContainer(StorageStreamAccessor& output) {
  if (m_rules.empty()) return;
  const auto count = static_cast<std::uint32_t>(m_rules.size());
  output.WriteUInt16(static_cast<std::uint16_t>((count << 4) | 0xF)).WriteUInt16(ppt::msofbtSolverContainer);
  const std::uint32_t lengthAt = output.Tell();
  output.WriteUInt32(0);
  for (Rule& rule : m_rules) {
    ResolveRule(rule);
    output.WriteUInt32(0xF0120001).WriteUInt32(24);
    for (std::uint32_t v : {rule.ruleId, rule.shapeA, rule.shapeB, rule.connector, rule.siteA, rule.siteB})
      output.WriteUInt32(v);
  }
  const std::uint32_t end = output.Tell();
  output.SeekTo(lengthAt);
  output.WriteUInt32(end - lengthAt - 4);
  output.SeekTo(end);
}

// --- Record writer --------------------------------------------------------------------------

PptEscherEx::PptEscherEx(StorageStreamAccessor& output, std::uint32_t drawingCount)
    : m_out(output), m_start(output.Tell()), m_drawingCount(drawingCount), m_clusterCount(drawingCount) {}

void PptEscherEx::WriteAtomHeader(std::uint32_t length, std::uint16_t type, std::uint8_t version,
                                  std::uint16_t instance) {
  WriteHeader(m_out, VersionInstance(version, instance), type, length);
}

void PptEscherEx::BeginDeferredAtom() {
  m_deferredPosition = m_out.Tell();
  WriteHeader(m_out, 0, 0, 0);
}

void PptEscherEx::EndDeferredAtom(std::uint16_t type, std::uint8_t version, std::uint16_t instance) {
  const std::uint32_t end = m_out.Tell();
  m_out.SeekTo(m_deferredPosition);
  WriteAtomHeader(end - m_deferredPosition - 8, type, version, instance);
  m_out.SeekTo(end);
}

void PptEscherEx::BeginContainer(std::uint16_t type, std::uint16_t instance) {
  WriteHeader(m_out, VersionInstance(0xF, instance), type, 0);
  if (m_openDepth < kMaxDepth) ++m_openDepth;
  m_lengthPositions[static_cast<std::size_t>(m_openDepth)] = m_out.Tell() - 4;
  m_openTypes[static_cast<std::size_t>(m_openDepth)] = type;
  if (type == ppt::msofbtDgContainer && !m_inDrawing) {
    ++m_drawingId;
    m_nextShapeId = (m_lastShapeId & ~0x3FFu) + 1024;
    m_inDrawing = true;
    m_shapesCounted = m_idsAllocated = 0;
    WriteAtomHeader(8, ppt::msofbtDg, 0, static_cast<std::uint16_t>(m_drawingId));
    SetOffset(0x20000 | m_drawingId, m_out.Tell());
    m_out.WriteUInt32(0).WriteUInt32(0);
  } else if (type == ppt::msofbtSpgrContainer && m_inDrawing) {
    m_inGroup = true;
  }
}

void PptEscherEx::EndContainer() {
  if (m_openDepth == 0) return;
  const std::uint32_t p = m_out.Tell();
  const std::uint32_t lengthAt = m_lengthPositions[static_cast<std::size_t>(m_openDepth)];
  m_out.SeekTo(lengthAt);
  m_out.WriteUInt32(p - lengthAt - 4);
  const std::uint16_t type = m_openTypes[static_cast<std::size_t>(m_openDepth)];
  if (type == ppt::msofbtDgContainer && m_inDrawing) {
    m_inDrawing = false;
    if (SeekToKey(0x20000 | m_drawingId)) {
      m_out.WriteUInt32(m_shapesCounted).WriteUInt32(m_lastShapeId);
      m_totalShapes += m_shapesCounted;
      if (m_shapesCounted == 0) {
        m_clusters.emplace_back(0, 0);
      } else if (m_idsAllocated != 0) {
        const std::uint32_t n = m_idsAllocated, k = (n - 1) / 1024;
        m_clusterCount += k;
        for (std::uint32_t i = 0; i <= k; ++i) {
          const std::uint32_t rest = n % 1024;
          m_clusters.emplace_back(m_drawingId, i < k ? 1024 : (rest == 0 ? 1024 : rest));
        }
      }
    }
  } else if (type == ppt::msofbtSpgrContainer && m_inGroup) {
    m_inGroup = false;
  }
  --m_openDepth;
  m_out.SeekTo(p);
}

std::uint32_t PptEscherEx::NextShapeId() {
  m_lastShapeId = m_nextShapeId++;
  ++m_idsAllocated;
  return m_lastShapeId;
}

void PptEscherEx::WriteShapeRecord(std::uint16_t shapeType, std::uint32_t flags, std::uint32_t shapeId) {
  if (shapeId == 0) shapeId = NextShapeId();
  if (flags != 0x1 && m_groupDepth > 1) flags |= 0x2;  // fChild
  WriteAtomHeader(8, ppt::msofbtSp, 2, shapeType);
  m_out.WriteUInt32(shapeId).WriteUInt32(flags);
  if (m_inGroup) ++m_shapesCounted;
}

void PptEscherEx::WriteChildAnchor(const EscherRect& anchor) {
  WriteAtomHeader(16, ppt::msofbtChildAnchor, 0, 0);
  WriteRect(m_out, anchor);
}

std::uint32_t PptEscherEx::OpenGroup(const EscherRect* anchor, std::int32_t rotation,
                                     std::span<const std::uint8_t> clientData, const EscherRect* bounds, bool flipH,
                                     bool flipV) {
  const EscherRect box = bounds ? *bounds : EscherRect{0, 0, EscherRect::kEmptyEdge, EscherRect::kEmptyEdge};
  BeginContainer(ppt::msofbtSpgrContainer);
  BeginContainer(ppt::msofbtSpContainer);
  WriteAtomHeader(16, ppt::msofbtSpgr, 1, 0);
  SetOffset(0x50000 | m_groupDepth, m_out.Tell());
  WriteRect(m_out, EscherRect{0, 0, box.InclusiveWidth(), box.InclusiveHeight()});
  const std::uint32_t id = NextShapeId();
  if (m_groupDepth == 0) {
    WriteShapeRecord(0, 0x5, id);  // fGroup, fPatriarch
  } else {
    std::uint32_t flags = flipH ? 0x241 : 0x201;
    if (flipV) flags |= 0x80;
    WriteShapeRecord(0, flags, id);
    if (rotation != 0) {
      EscherPropertyTable table;
      table.AddRotation(rotation);
      table.WriteProperties(m_out);
    }
    const EscherRect placed = anchor ? *anchor : (bounds ? *bounds : EscherRect{});
    WriteAtomHeader(16, ppt::msofbtChildAnchor, 0, 0);
    SetOffset(0x60000 | m_groupDepth, m_out.Tell());
    WriteRect(m_out, placed);
  }
  if (!clientData.empty()) {
    m_out.WriteUInt32(0xF011000F).WriteUInt32(static_cast<std::uint32_t>(clientData.size()));
    m_out.WriteBytes(clientData.data(), static_cast<std::uint32_t>(clientData.size()));
  }
  EndContainer();
  ++m_groupDepth;
  return id;
}

void PptEscherEx::CloseGroup() {
  if (m_groupDepth > 0) --m_groupDepth;
  RemoveKey(0x50000 | m_groupDepth);
  RemoveKey(0x60000 | m_groupDepth);
  EndContainer();
}

bool PptEscherEx::SeekToKey(std::uint32_t key) {
  if (!HasKey(key)) return false;
  m_out.SeekTo(FindOffset(key));
  return true;
}

bool PptEscherEx::PatchAtKey(std::uint32_t key, std::uint32_t value) {
  key |= kOwnKeyBit;
  if (!HasKey(key)) return false;
  const std::uint32_t back = m_out.Tell();
  m_out.SeekTo(FindOffset(key));
  m_out.WriteUInt32(value);
  m_out.SeekTo(back);
  return true;
}

void PptEscherEx::InsertGap(std::uint32_t size, bool keep) {
  const std::uint32_t c = m_out.Tell();
  for (auto& entry : m_entries)
    if (entry.second >= c) entry.second += size;
  // Every record whose body spans the position grows; containers are
  // entered, so each enclosing level is reached once.
  m_out.SeekTo(m_start);
  while (m_out.Good() && m_out.Tell() < c) {
    std::uint16_t versionInstance = 0, type = 0;
    std::uint32_t length = 0;
    m_out.ReadUInt16(versionInstance).ReadUInt16(type).ReadUInt32(length);
    if (!m_out.Good()) break;
    const std::uint64_t end = static_cast<std::uint64_t>(m_out.Tell()) + length;
    if (keep ? end >= static_cast<std::uint64_t>(c) + 1 : end >= c) {
      m_out.SeekBy(-4);
      m_out.WriteUInt32(length + size);
      if ((versionInstance & 0xF) != 0xF) m_out.SeekBy(static_cast<std::int32_t>(length));
    } else {
      m_out.SeekBy(static_cast<std::int32_t>(length));
    }
  }
  m_out.ClearResult();
  for (int depth = 1; depth <= m_openDepth; ++depth)
    if (m_lengthPositions[static_cast<std::size_t>(depth)] > c) m_lengthPositions[static_cast<std::size_t>(depth)] += size;
  // The tail moves up block by block from its end, so nothing is overwritten
  // before it was read.
  constexpr std::uint32_t kBlock = 0x40000;
  const std::uint32_t streamEnd = m_out.GetSize();
  std::vector<std::uint8_t> block;
  for (std::uint32_t end = streamEnd; end > c;) {
    const std::uint32_t count = std::min(kBlock, end - c);
    const std::uint32_t from = end - count;
    block.resize(count);
    m_out.SeekTo(from);
    (void)m_out.ReadBytes(block.data(), count);
    m_out.SeekTo(from + size);
    (void)m_out.WriteBytes(block.data(), count);
    end = from;
  }
  m_out.SeekTo(c);
}

std::uint32_t PptEscherEx::DrawingGroupRecordSize() const {
  return static_cast<std::uint32_t>(m_clusters.size()) * 8 + PictureStoreSize() + 108;
}

void PptEscherEx::WriteDrawingGroupRecord(StorageStreamAccessor& output) {
  const std::uint32_t d = static_cast<std::uint32_t>(m_clusters.size()) * 8, b = PictureStoreSize();
  output.WriteUInt32(0x040B000F).WriteUInt32(d + b + 100);
  output.WriteUInt32(0xF000000F).WriteUInt32(d + b + 92);
  output.WriteUInt32(0xF0060000).WriteUInt32(d + 16);
  output.WriteUInt32(m_nextShapeId).WriteUInt32(m_clusterCount + 1).WriteUInt32(m_totalShapes).WriteUInt32(m_drawingCount);
  for (const auto& [drawing, used] : m_clusters) output.WriteUInt32(drawing).WriteUInt32(used);
  WritePictureStore(output);
  output.WriteUInt32(0xF00B0063).WriteUInt32(36);
  const std::pair<std::uint16_t, std::uint32_t> defaults[] = {{0x0181, 0x00FFB800}, {0x0183, 0x00000000},
                                                             {0x01BF, 0x00100010}, {0x01C0, 0x08000001},
                                                             {0x01FF, 0x00080008}, {0x0201, 0x08000002}};
  for (const auto& [id, value] : defaults) output.WriteUInt16(id).WriteUInt32(value);
  output.WriteUInt32(0xF11E0040).WriteUInt32(16);
  for (std::uint32_t colour : {0x08000004u, 0x08000001u, 0x08000002u, 0x100000F7u}) output.WriteUInt32(colour);
}
