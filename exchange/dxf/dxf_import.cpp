#include "exchange/dxf/dxf_import.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "core/progress_interface.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_library.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"

namespace mv::dxf {
namespace {

// The callbacks are plain functions; they reach the import through this.
DxfImport* g_target = nullptr;

template <int N>
void Trampoline(const GroupCodeRecord* record) {
  if (g_target && record && !g_target->Failed()) g_target->OnRecord(N, *record);
}

template <int... N>
void FillTable(DxfHandler* table, std::integer_sequence<int, N...>) {
  ((table[N] = N == 0 ? nullptr : &Trampoline<N>), ...);
}

// A source of bytes: the file or a memory block.
using ReadFn = std::size_t (*)(void* source, char* into, std::size_t max);

constexpr std::size_t kBufferSize = 1025;

// The bar counts kilobytes, so that files past 2 GB fit its range.
constexpr std::uint64_t kProgressUnit = 1024;

Status ReadDxf(void* source, ReadFn read, CMVDocument& document, CMVProgressInterface* progress = nullptr,
               std::uint64_t length = 0) {
  CImportDxfInterface library;
  library.SetQuiet(true);
  if (!library.Load(DxfLibraryPath())) return Error{"Unable to load DXF parser."};
  if (g_target != nullptr) return Error{"Another DXF import is running."};

  DxfImport import(document);
  g_target = &import;
  struct Reset {
    ~Reset() { g_target = nullptr; }
  } reset;
  import.m_getHeader = library.getDxfHeader;
  import.LoadPalette(library.getPalette(), true);

  DxfHandler table[kDxfHandlerCount] = {};
  FillTable(table, std::make_integer_sequence<int, kDxfHandlerCount>());
  library.initParserHandlers(table);

  auto units = [](std::uint64_t bytes) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(bytes / kProgressUnit, INT32_MAX - 1));
  };
  if (progress) progress->BeginRange(units(length) + 1);
  std::uint64_t total = 0;
  char buffer[kBufferSize];
  std::int32_t pending = 0;
  for (;;) {
    if (pending >= static_cast<std::int32_t>(kBufferSize - 1)) return Error{"Line size exceed of max len!"};
    const std::size_t got = read(source, buffer + pending, kBufferSize - 1 - static_cast<std::size_t>(pending));
    const std::int32_t count = pending + static_cast<std::int32_t>(got);
    buffer[count] = 0;
    // The last call tells the reader the input has ended.
    pending = library.parseBuffer(buffer, count, got == 0 ? 0 : 1);
    if (pending == kDxfParseFailed) return Error{std::string("The DXF file cannot be read: ") + library.getParseError()};
    if (import.Failed()) return Error{import.Error()};
    if (got == 0) break;
    total += got;
    if (progress) progress->SetRangePos(units(total));
  }
  if (progress) progress->EndRange();
  if (!import.AssemblePages()) return Error{import.Error()};
  return Status::Ok();
}

}  // namespace

// --- Records ---------------------------------------------------------------

Record::Record(const GroupCodeRecord& record) : m_record(record) {
  if (record.count <= 64) return;
  std::unordered_map<std::int32_t, std::int32_t> seen;
  m_index.reserve(record.count);
  for (std::uint32_t i = 0; i < record.count; ++i) {
    const std::int32_t code = record.values[i].code;
    const std::int32_t n = seen[code]++;
    m_index.emplace(static_cast<std::int64_t>(n) * 10000 + code, i);
  }
}

const DxfGroupValue* Record::Find(std::int32_t code, std::int32_t n) const {
  if (n < 0) return nullptr;
  if (!m_index.empty()) {
    const auto it = m_index.find(static_cast<std::int64_t>(n) * 10000 + code);
    return it == m_index.end() ? nullptr : &m_record.values[it->second];
  }
  for (std::uint32_t i = 0; i < m_record.count; ++i)
    if (m_record.values[i].code == code && n-- == 0) return &m_record.values[i];
  return nullptr;
}

std::int32_t Record::Int(std::int32_t code, std::int32_t n, bool* found) const {
  const DxfGroupValue* v = Find(code, n);
  if (found) *found = v != nullptr;
  if (!v) return 0;
  return v->kind == kDxfInt ? v->i : v->kind == kDxfDouble ? static_cast<std::int32_t>(std::clamp(v->d, -2e9, 2e9)) : 0;
}

double Record::Double(std::int32_t code, std::int32_t n, bool* found) const {
  const DxfGroupValue* v = Find(code, n);
  if (found) *found = v != nullptr;
  if (!v) return 0;
  return v->kind == kDxfDouble ? v->d : v->kind == kDxfInt ? v->i : 0;
}

std::string_view Record::Text(std::int32_t code, std::int32_t n, bool* found) const {
  const DxfGroupValue* v = Find(code, n);
  if (found) *found = v != nullptr;
  return v && v->kind == kDxfText && v->text ? std::string_view(v->text) : std::string_view();
}

bool Record::Point(std::int32_t b, std::int32_t n, Vec3& out) const {
  bool fx = false, fy = false;
  out.x = Double(10 + b, n, &fx);
  out.y = Double(20 + b, n, &fy);
  out.z = Double(30 + b, n);
  return fx && fy;
}

Vec3 Record::PointOr(std::int32_t b, std::int32_t n, Vec3 fallback) const {
  Vec3 p;
  return Point(b, n, p) ? p : fallback;
}

bool Record::Extrusion(Vec3& out) const {
  bool a = false, b = false, c = false;
  out = {Double(210, 0, &a), Double(220, 0, &b), Double(230, 0, &c)};
  if (a && b && c && Length(out) > 0) return true;
  out = {0, 0, 1};
  return false;
}

std::u16string DecodeDxfText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 6 < text.size() + 0 && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
      unsigned code = 0;
      bool ok = true;
      for (std::size_t k = 3; k < 7; ++k) {
        const char c = text[i + k];
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) ok = false;
        code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
      }
      if (ok) {
        out += static_cast<char16_t>(code);
        i += 6;
        continue;
      }
    }
    out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  }
  return out;
}

// --- The import --------------------------------------------------------------

DxfImport::DxfImport(CMVDocument& document) : m_doc(document) {}
DxfImport::~DxfImport() = default;

void DxfImport::LoadPalette(const std::uint8_t* rgb, bool swap) {
  MVPalette& palette = m_doc.GetIndexDecoder().Palette();
  for (int i = 0; i < kPaletteSize && rgb; ++i)
    palette[static_cast<std::size_t>(i)].SetCode(kColorRgb | rgb[3 * i] | (rgb[3 * i + 1] << 8) | (rgb[3 * i + 2] << 16));
  if (swap) {
    palette[0].SetCode(kColorRgb | 0xFFFFFF);
    palette[7].SetCode(kColorRgb);
  }
}

std::uint32_t DxfImport::PaletteRgb(std::int32_t index) const {
  if (index < 0 || index >= kPaletteSize) index = 7;  // outside the palette: the drawing colour
  return m_doc.GetIndexDecoder().GetPalette()[index].GetCode() & 0xFFFFFF;
}

CSpace3D& DxfImport::Current() {
  if (m_inBlock) {
    auto it = m_blocks.find(m_currentBlock);
    if (it != m_blocks.end()) return *it->second;
  }
  return m_model;
}

bool DxfImport::CheckRoom(std::size_t morePoints) {
  if (m_totalPoints + morePoints <= kMaxPoints) return true;
  Fail("The drawing is too large to import: its entities and block references make more than " +
       std::to_string(kMaxPoints) + " points.");
  return false;
}

CPrimitive3D* DxfImport::AddPrimitive(std::unique_ptr<CPrimitive3D> p) {
  if (!CheckRoom(p->Cost() + 1)) return nullptr;
  m_totalPoints += p->Cost() + 1;
  return &Current().Add(std::move(p));
}

std::uint32_t DxfImport::ResolveEntityColour(const Record& r) const {
  bool found = false;
  // A true colour (0xRRGGBB) stands before the palette's nearest entry.
  const std::int32_t exact = r.Int(420, 0, &found);
  if (found && exact >= 0 && exact <= 0xFFFFFF)
    return static_cast<std::uint32_t>(((exact >> 16) & 0xFF) | (exact & 0xFF00) | ((exact & 0xFF) << 16));
  std::int32_t number = r.Int(62, 0, &found);
  if (!found || number == 256) {
    const std::u16string layer = DecodeDxfText(r.Text(8));
    for (const DxfLayerRecord& l : m_layers)
      if (l.name == layer) return PaletteRgb(l.colour);
    // Entry 0 is the page's white: a layer missing from the table draws in
    // the drawing colour instead.
    return PaletteRgb(7);
  }
  if (number == 0) return kByBlockColour;
  if (number < 0) number = number == INT32_MIN ? 7 : -number;
  return PaletteRgb(number);
}

bool DxfImport::Skipped(const Record& r) const {
  if (r.Int(60) != 0 || r.Int(67) != 0) return true;
  // What lies on a layer that is off or frozen is not shown.
  return !m_hiddenLayers.empty() && m_hiddenLayers.count(DecodeDxfText(r.Text(8))) != 0;
}

void DxfImport::ApplyExtrusion(const Record& r) {
  Vec3 n;
  if (!r.Extrusion(n)) return;
  const Axes a = ArbitraryAxis(n);
  Current().Top().Frame(a.x, a.y, a.z);
}

void DxfImport::OnRecord(int entry, const GroupCodeRecord& raw) {
  const Record r(raw);
  switch (entry) {
    case 2: OnSection(r); break;
    case 6: OnTablesBegin(); break;
    case 8: OnBlockRecord(r); break;
    case 10: OnLayer(r); break;
    case 15: OnVPort(r); break;
    case 17: OnBlockStart(r); break;
    case 18: m_inBlock = false; break;
    case 19: OnEntitiesBegin(); break;
    case 20: OnEntityStart(r); break;
    case 32: OnInsert(r); break;
    case 52: OnViewport(r); break;
    case 71: OnLayout(r); break;
    default: OnEntity(entry, r); break;
  }
}

void DxfImport::OnSection(const Record& r) {
  if (!m_headerFetched) {
    m_headerFetched = true;
    if (m_getHeader) m_header = m_getHeader();
  }
  const std::string_view name = r.Text(2);
  if (name == "ENTITIES") OnEntitiesBegin();
  else if (name == "TABLES") OnTablesBegin();
}

void DxfImport::OnTablesBegin() {
  m_units = 10;
  if (m_header && m_header->unitsBegin && m_header->unitsBegin != m_header->unitsEnd) {
    const std::int32_t unit = *m_header->unitsBegin;
    if (unit == 3 || unit == 4) {
      m_units = 254;
      m_doc.SetMeasurementUnit(unit == 3 ? 4 : 5);
    }
  }
}

void DxfImport::OnLayer(const Record& r) {
  DxfLayerRecord& layer = m_layers.emplace_back();
  const std::string_view name = r.Text(2);
  if (name.empty()) return;
  layer.name = DecodeDxfText(name);
  std::int32_t colour = r.Int(62);
  if (colour < 0) layer.visible = false, colour = colour == INT32_MIN ? 7 : -colour;
  layer.colour = colour;
  bool found = false;
  const std::int32_t flags = r.Int(70, 0, &found);
  if (found) layer.flags = flags;
  const std::int32_t plot = r.Int(290, 0, &found);
  if (found) layer.plot = plot != 0;
  layer.lineType = std::string(r.Text(6));
  if (!layer.visible || (layer.flags & 1) != 0) m_hiddenLayers.insert(layer.name);
}

void DxfImport::BuildLayers() {
  for (std::size_t i = 0; i < m_layers.size(); ++i) {
    const DxfLayerRecord& rec = m_layers[i];
    CMVLayer* layer = m_doc.GetLayerAt(static_cast<int>(i));
    if (layer == nullptr) layer = m_doc.FindLayer(m_doc.AddLayer(nullptr));
    if (layer == nullptr) continue;
    layer->SetColor(MV_COLOR(kColorRgb | PaletteRgb(rec.colour)));
    std::uint8_t flags = layer->GetFlags() & ~(CMVLayer::kVisible | CMVLayer::kPrintable);
    if (rec.visible) flags |= CMVLayer::kVisible;
    if (rec.plot) flags |= CMVLayer::kPrintable;
    layer->SetFlags(flags);
    layer->SetName(rec.name);
  }
}

void DxfImport::OnVPort(const Record& r) {
  const std::string_view name = r.Text(2);
  if (name.empty()) return;
  if (m_views.size() >= kMaxViews) return Fail("The drawing has more than " + std::to_string(kMaxViews) + " views.");
  DxfVPort view;
  view.name = DecodeDxfText(name);
  const Vec3 direction = r.PointOr(6, 0, {0, 0, 1});
  const Vec3 target = r.PointOr(7, 0, {0, 0, 0});
  view.matrix = ViewMatrix(direction, target, r.Double(51));
  static const std::pair<Vec3, const char16_t*> kStandard[] = {
      {{0, 0, 1}, u"Top"},           {{-1, 0, 0}, u"Left"},         {{1, 0, 0}, u"Right"},
      {{0, 0, -1}, u"Bottom"},       {{0, -1, 0}, u"Front"},        {{0, 1, 0}, u"Back"},
      {{-1, -1, 1}, u"SW Isometric"}, {{1, -1, 1}, u"SE Isometric"}, {{1, 1, 1}, u"NE Isometric"},
      {{-1, 1, 1}, u"NW Isometric"}};
  for (const auto& [d, label] : kStandard)
    if (direction == d) view.name = label;
  const std::u16string base = view.name;
  auto taken = [this](const std::u16string& n) {
    for (const DxfVPort& v : m_views)
      if (v.name == n) return true;
    return false;
  };
  for (int k = 2; taken(view.name); ++k) {
    std::u16string numbered = base + u" (";
    for (char c : std::to_string(k)) numbered += static_cast<char16_t>(c);
    view.name = numbered + u")";
  }
  view.matrix.Scale(m_units, m_units, m_units);
  m_views.push_back(std::move(view));
}

void DxfImport::OnBlockRecord(const Record& r) {
  const std::u16string name = DecodeDxfText(r.Text(2));
  if (name.find(u"*Paper_Space") == std::u16string::npos) return;
  DxfBlockEntry& entry = m_paperBlocks[name];
  entry.name = name;
  entry.layoutHandle = std::string(r.Text(340));
}

void DxfImport::OnLayout(const Record& r) {
  const std::u16string name = DecodeDxfText(r.Text(1, 1));
  const std::string_view handle = r.Text(5);
  for (auto& [key, entry] : m_paperBlocks)
    if (entry.layoutHandle == handle) entry.layoutName = name;
}

void DxfImport::OnViewport(const Record& r) {
  if (r.Int(69) == 1) return;
  const std::u16string owner = m_inBlock ? m_currentBlock : u"*Paper_Space";
  auto it = m_paperBlocks.find(owner);
  if (it == m_paperBlocks.end()) return;
  std::size_t total = m_views.size();
  for (const auto& [k, e] : m_paperBlocks) total += e.viewports.size();
  if (total >= kMaxViews) return Fail("The drawing has more than " + std::to_string(kMaxViews) + " views.");
  DxfVPort view;
  view.matrix = ViewMatrix(r.PointOr(6, 0, {0, 0, 1}), r.PointOr(7, 0, {0, 0, 0}), r.Double(51));
  const double height = r.Double(41), viewHeight = r.Double(45);
  const double h = viewHeight != 0 ? height / viewHeight : 1.0;
  double factor = h;
  if (h >= 2 || h < 0.1) {
    view.scale = h;
    factor = 1;
  }
  if (!std::isfinite(factor) || view.scale == 0 || !std::isfinite(view.scale)) factor = 1, view.scale = 1;
  view.matrix.Scale(factor * m_units, factor * m_units, factor * m_units);
  view.centreX = r.Double(10);
  view.centreY = r.Double(20);
  it->second.viewports.push_back(std::move(view));
}

void DxfImport::OnBlockStart(const Record& r) {
  m_inBlock = true;
  m_currentBlock = DecodeDxfText(r.Text(2));
  auto& space = m_blocks[m_currentBlock];
  if (!space) {
    space = std::make_unique<CSpace3D>();
    const Vec3 base = r.PointOr(0, 0, {});
    if (std::isfinite(base.x) && std::isfinite(base.y) && std::isfinite(base.z)) m_blockBases[m_currentBlock] = base;
  }
}

void DxfImport::OnInsert(const Record& r) {
  if (Skipped(r)) return;
  DxfInsertRecord insert;
  insert.block = DecodeDxfText(r.Text(2));
  insert.rotation = r.Double(50);
  bool found = false;
  for (int k = 0; k < 3; ++k) {
    const double s = r.Double(41 + k, 0, &found);
    (&insert.scale.x)[k] = found ? s : 1.0;
  }
  insert.point = r.PointOr(0, 0, {});
  insert.colour = ResolveEntityColour(r);
  insert.hasExtrusion = r.Extrusion(insert.extrusion);
  insert.columns = std::max(1, r.Int(70));
  insert.rows = std::max(1, r.Int(71));
  insert.columnSpacing = r.Double(44);
  insert.rowSpacing = r.Double(45);
  if (!std::isfinite(insert.columnSpacing) || !std::isfinite(insert.rowSpacing)) insert.columns = insert.rows = 1;
  if (m_blocks.count(insert.block)) {
    ExpandInsert(insert);
  } else {
    insert.owner = m_currentBlock;
    m_pending.push_back(std::move(insert));
  }
}

void DxfImport::ExpandInsert(const DxfInsertRecord& insert) {
  auto it = m_blocks.find(insert.block);
  if (it == m_blocks.end()) return;
  const CSpace3D& block = *it->second;
  const auto baseAt = m_blockBases.find(insert.block);
  const Vec3 base = baseAt == m_blockBases.end() ? Vec3{} : baseAt->second;
  // Every copy then counts against the limits, however many cells.
  if (block.Primitives().empty()) return;
  // Every cell copies what the block held before this insert, also when the
  // block is placed in itself and grows with each cell.
  const std::size_t blockCount = block.Primitives().size();
  CSpace3D& target = Current();
  for (std::int32_t row = 0; row < insert.rows; ++row)
    for (std::int32_t column = 0; column < insert.columns; ++column) {
      if (!CheckRoom(block.Cost() + block.Primitives().size())) return;
      target.Push();
      if (insert.hasExtrusion) {
        const Axes a = ArbitraryAxis(insert.extrusion);
        target.Top().Frame(a.x, a.y, a.z);
      }
      target.Top().Translate(insert.point.x, insert.point.y, insert.point.z);
      if (insert.rotation != 0) target.Top().Rotate(insert.rotation, {0, 0, 1});
      if (row != 0 || column != 0) target.Top().Translate(column * insert.columnSpacing, row * insert.rowSpacing, 0);
      if (insert.scale.x != 1 || insert.scale.y != 1 || insert.scale.z != 1)
        target.Top().Scale(insert.scale.x, insert.scale.y, insert.scale.z);
      if (base.x != 0 || base.y != 0 || base.z != 0) target.Top().Translate(-base.x, -base.y, -base.z);
      const std::size_t before = target.Cost();
      const std::size_t first = target.CopyFrom(block, blockCount);
      m_totalPoints += target.Cost() - before + (target.Primitives().size() - first);
      // What the block drew "by block" takes the insert's colour (which may
      // itself be "by block" when the insert lies in another block); black
      // and every other colour stay.
      auto& list = target.Primitives();
      for (std::size_t i = first; i < list.size(); ++i) {
        CPrimitive3D& p = *list[i];
        if (p.pen && p.pen->colour == kByBlockColour) p.pen->colour = insert.colour;
        if (p.brush && p.brush->colour1 == kByBlockColour) p.brush->colour1 = insert.colour;
        if (p.brush && p.brush->colour2 == kByBlockColour) p.brush->colour2 = insert.colour;
      }
      target.Pop();
    }
}

void DxfImport::OnEntitiesBegin() {
  m_inBlock = true;
  const std::u16string saved = m_currentBlock;
  std::vector<DxfInsertRecord> pending = std::move(m_pending);
  m_pending.clear();
  for (const DxfInsertRecord& insert : pending) {
    m_currentBlock = insert.owner;
    ExpandInsert(insert);
  }
  m_currentBlock = saved;
  m_inBlock = false;
  BuildLayers();
}

void DxfImport::OnEntityStart(const Record& r) {
  if (!m_polylineOpen) return;
  const std::string_view type = r.Type();
  if (type.size() == 6 && (type[0] | 0x20) == 'v' && (type[1] | 0x20) == 'e' && (type[2] | 0x20) == 'r' &&
      (type[3] | 0x20) == 't' && (type[4] | 0x20) == 'e' && (type[5] | 0x20) == 'x')
    return;
  m_polylineOpen = false;
  if (m_flat.open) {
    m_flat.open = false;
    if (m_flat.vertices.size() >= 2) AddPath(m_flat.vertices, m_flat.closed, m_flat.colour);
    m_flat.vertices.clear();
  }
  Current().Pop();
}

}  // namespace mv::dxf

namespace mv {
namespace {

std::size_t ReadFromFile(void* source, char* into, std::size_t max) {
  std::FILE* file = static_cast<std::FILE*>(source);
  return std::fread(into, 1, max, file);
}

struct MemorySource {
  std::string_view bytes;
  std::size_t at = 0;
};

std::size_t ReadFromMemory(void* source, char* into, std::size_t max) {
  auto* m = static_cast<MemorySource*>(source);
  const std::size_t n = std::min(max, m->bytes.size() - m->at);
  std::memcpy(into, m->bytes.data() + m->at, n);
  m->at += n;
  return n;
}

}  // namespace

Status ImportDxfFile(const std::string& path, CMVDocument& document, CMVProgressInterface* progress) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Error{"The file " + path + " cannot be opened."};
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  Status status = dxf::ReadDxf(file, &ReadFromFile, document, progress, error ? 0 : length);
  std::fclose(file);
  return status;
}

Status ImportDxfMemory(std::string_view bytes, CMVDocument& document) {
  MemorySource source{bytes};
  return dxf::ReadDxf(&source, &ReadFromMemory, document);
}

}  // namespace mv
