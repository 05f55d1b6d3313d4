#include "fileformat/binary/native_body_internal.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/property_cells.h"
#include "core/util/small_vector.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/stored_shared_codes.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagText = 21;
constexpr std::uint8_t kTagService = 101;

constexpr int kFirstStyleNumber = 210;
constexpr int kLastStyleNumber = 248;

// A colour cell naming a texture. The colour class is final, so its type
// code tells it exactly, at a fraction of a cast's cost on every cell saved.
bool HoldsTexture(const CMVProperty& cell) {
  return cell.GetTypeCode() == CMVColorProp::kTypeCode && static_cast<const CMVColorProp&>(cell).GetValue().IsTexture();
}

}  // namespace

namespace {

// Appends `root` and everything inside it, outermost first, to `paints`.
template <class List>
void AppendTree(CMVPaint& root, List& paints) {
  const std::size_t first = paints.size();
  paints.push_back(&root);
  for (std::size_t k = first; k < paints.size(); ++k) {
    for (std::int32_t i = 0; CMVSIOwner* child = paints[k]->GetChild(i); ++i) {
      if (CMVPaint* paint = child->AsPaint()) paints.push_back(paint);
    }
  }
}

}  // namespace

std::vector<CMVPaint*> PaintTree(CMVPaint& root) {
  std::vector<CMVPaint*> paints;
  AppendTree(root, paints);
  return paints;
}

void AppendPaintTree(CMVPaint& root, std::vector<CMVPaint*>& paints) { AppendTree(root, paints); }

// The service objects (guides) of a page or group.
std::vector<CMVServiceObj*> ServicesOf(CMVMasterGroup& container) {
  std::vector<CMVServiceObj*> services;
  for (int i = 0; i < container.GetServiceCount(); ++i) {
    if (CMVServiceObj* service = container.GetServiceAt(i)->AsServiceObj()) services.push_back(service);
  }
  return services;
}

namespace {

// What `list` gives of the owner's cells. Listing a placed object's cells
// creates its connection cells; an object that had none keeps none.
template <class List>
std::vector<std::pair<CMVProperty*, int>> ListKeepingGlue(CMVSIOwner& owner, List list) {
  CMVPlaceObject* placed = owner.AsPlaceObject();
  const bool hadGlue = placed && placed->GetConnectCellsIfAny();
  std::vector<std::pair<CMVProperty*, int>> cells = list();
  if (placed && !hadGlue && placed->GetConnectCellsIfAny()) placed->RemoveGlueRecord(nullptr, true);
  return cells;
}

}  // namespace

// The owner's cells that `keep` accepts, with their numbers. The connection
// cells listing made hold no formula and no texture, so `keep` must refuse
// them before they go.
std::vector<std::pair<CMVProperty*, int>> OwnCells(CMVSIOwner& owner, bool (*keep)(const CMVProperty&)) {
  return ListKeepingGlue(owner, [&] {
    std::vector<std::pair<CMVProperty*, int>> cells = owner.ListCells();
    std::erase_if(cells, [keep](const auto& entry) { return entry.first == nullptr || !keep(*entry.first); });
    return cells;
  });
}

std::vector<std::pair<CMVProperty*, int>> OwnCellsAmong(CMVSIOwner& owner, std::span<CMVProperty* const> wanted) {
  if (wanted.empty()) return {};
  return ListKeepingGlue(owner, [&] { return owner.ListCellsAmong(wanted); });
}

CMVSIOwner* WatchableAlone(CMVPaint& paint) {
  return paint.AsMasterGroup() == nullptr ? static_cast<CMVSIOwner*>(&paint) : nullptr;
}

WatchedOwner::WatchedOwner(CMVBinArch& ar, CMVSIOwner* owner) : m_watch(ar.GetFormulaWatch()) {
  if (m_watch == nullptr) return;
  m_previous = m_watch->GetOwner();
  m_watch->SetOwner(owner);
}

WatchedOwner::~WatchedOwner() {
  if (m_watch != nullptr) m_watch->SetOwner(m_previous);
}

ArchiveWatch::ArchiveWatch(CMVBinArch& ar, FormulaCellWatch* watch) : m_ar(ar), m_previous(ar.GetFormulaWatch()) {
  ar.SetFormulaWatch(watch);
}

ArchiveWatch::~ArchiveWatch() { m_ar.SetFormulaWatch(m_previous); }

void FormulaNotes::SetOwner(CMVSIOwner* owner) {
  FormulaCellWatch::SetOwner(owner);
  if (owner != nullptr) m_runs.push_back({owner, m_cells.size()});
}

void FormulaNotes::Formula(CMVSIOwner&, CMVLinkProperty& cell) {
  if (GetOwner() != nullptr) m_cells.push_back(&cell);
}

void FormulaNotes::Index() const {
  if (m_indexedRuns == m_runs.size() && m_indexedCells == m_cells.size()) return;
  m_ranges.clear();
  m_ranges.reserve(m_runs.size());
  m_counted = 0;
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    const Run& run = m_runs[i];
    const std::size_t end = i + 1 < m_runs.size() ? m_runs[i + 1].start : m_cells.size();
    auto [entry, made] = m_ranges.try_emplace(run.owner);
    Range& range = entry->second;
    if (made) {
      range.start = run.start;
    } else if (range.listed || range.start + range.count != run.start) {
      // Others' cells came between: the owner is listed, and what it
      // noted from here on does not count.
      range.listed = true;
      continue;
    }
    range.count += end - run.start;
    m_counted += end - run.start;
  }
  m_indexedRuns = m_runs.size();
  m_indexedCells = m_cells.size();
}

std::size_t FormulaNotes::Count() const {
  Index();
  return m_counted;
}

const CMVSharedCode* FormulaNotes::RepeatedCode(LeReader& in, std::int32_t version, std::uint8_t flags,
                                                std::int32_t count) {
  return m_codes != nullptr ? m_codes->RepeatedCode(in, version, flags, count) : nullptr;
}

bool FormulaNotes::RepeatedItems(LeReader& in, std::int32_t version, std::uint8_t flags, std::int32_t count,
                                 CMVFormula& formula) {
  return m_codes != nullptr && m_codes->RepeatedItems(in, version, flags, count, formula);
}

void FormulaNotes::CodeRead(LeReader& in, std::int32_t version, std::size_t from, std::uint8_t flags,
                            const CMVFormula& formula) {
  if (m_codes != nullptr) m_codes->CodeRead(in, version, from, flags, formula);
}

std::optional<std::span<CMVProperty* const>> FormulaNotes::Of(const CMVSIOwner& owner) const {
  Index();
  const auto found = m_ranges.find(&owner);
  if (found == m_ranges.end() || found->second.listed) return std::nullopt;
  return std::span<CMVProperty* const>(m_cells).subspan(found->second.start, found->second.count);
}

// The style's cells with their numbers in number order, whatever groups it
// defines.
std::vector<std::pair<CMVProperty*, int>> StyleCells(CMVStyle& style) {
  const std::uint8_t includes = style.GetIncludes();
  style.SetIncludes(CMVStyle::kNewIncludes);
  std::vector<std::pair<CMVProperty*, int>> cells;
  for (int number = kFirstStyleNumber; number <= kLastStyleNumber; ++number) {
    if (CMVProperty* cell = style.GetCell(number)) cells.emplace_back(cell, number);
  }
  style.SetIncludes(includes);
  return cells;
}

Status SerializeStyle(CMVStyle& style, CMVDocument* document, ObjectStream& ar) {
  if (ar.IsLoading()) {
    std::u16string name = ar.ReadString();
    const std::uint8_t includes = ar.In().U8();
    if (Status s = ar.Check(); !s.ok()) return s;
    style.SetName(std::move(name));
    for (const auto& [cell, number] : StyleCells(style)) {
      if (Status s = cell->Serialize(ar); !s.ok()) return s;
    }
    // Older files know no style bullets: the style keeps the constructed none.
    if (ar.Version() >= kFormatVersionStyleBullets) {
      for (CMVProperty* cell : style.paragraph.BulletCells()) {
        if (Status s = cell->Serialize(ar); !s.ok()) return s;
      }
    }
    style.SetIncludes(includes);
    return ar.Check();
  }
  ar.WriteString(style.GetName());
  ar.Out().U8(style.GetIncludes());
  for (const auto& [cell, number] : StyleCells(style)) {
    // A style formula is written in identifier form, the cell left as it is.
    if (cell->HasFormula() && document != nullptr) {
      std::unique_ptr<CMVProperty> copy = cell->Clone();
      (void)document->UnbindReferences(copy->GetFormula());
      if (Status s = copy->Serialize(ar); !s.ok()) return s;
    } else if (Status s = cell->Serialize(ar); !s.ok()) {
      return s;
    }
  }
  if (ar.Version() < kFormatVersionStyleBullets) return Status::Ok();
  for (CMVProperty* cell : style.paragraph.BulletCells()) {
    if (Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  return Status::Ok();
}

// Reads an int32 count of records that each take at least `minBytes`,
// refusing one the chunk cannot hold.
std::int32_t ReadCount(CMVBinArch& ar, std::int64_t minBytes, const char* what) {
  const std::int32_t count = ar.ReadInt32();
  if (count < 0) ar.Fail(std::string("negative ") + what + " count " + std::to_string(count));
  try {
    ar.CheckChunkRoom(static_cast<std::int64_t>(count) * minBytes);
  } catch (const ArchiveError&) {
    ar.Fail(std::string(what) + " count " + std::to_string(count) + " past the end of its chunk");
  }
  return count;
}

void ExpectChunk(CMVBinArch& ar, std::uint8_t tag, const char* what) {
  if (!ar.OpenChunk(tag)) {
    ar.Fail(std::string("missing ") + what + " (chunk " + std::to_string(tag) + ") at offset " +
            std::to_string(ar.GetPosition()));
  }
}

std::vector<const CMVTextureEntry*> UsedTextures(CMVMasterDoc& owner, const std::vector<CMVPaint*>& paints) {
  CMVTextureDecoder& textures = owner.GetIndexDecoder().GetTextureDecoder();
  // Listing every object's cells costs more than writing them: a document
  // without textures has none to find.
  if (textures.Textures().empty()) return {};
  textures.ClearUse();
  const auto note = [&](const std::vector<std::pair<CMVProperty*, int>>& cells) {
    for (const auto& [cell, number] : cells) {
      if (!HoldsTexture(*cell)) continue;
      const std::uint32_t code = static_cast<const CMVColorProp*>(cell)->GetValue().GetCode();
      textures.CountUse(static_cast<std::int32_t>(code & 0xFFFFFFFu));
    }
  };
  for (CMVPaint* paint : paints) {
    note(OwnCells(*paint, HoldsTexture));
    if (CMVText* text = paint->GetTextBlockIfAny()) note(OwnCells(*text, HoldsTexture));
  }
  for (int i = 0; i < owner.GetStyleCount(); ++i) note(StyleCells(*owner.GetStyleAt(i)));
  std::vector<const CMVTextureEntry*> used;
  for (const auto& [id, entry] : textures.Textures()) {
    if (textures.IsUsed(id)) used.push_back(entry.get());
  }
  textures.ClearUse();
  return used;
}

void CompileStoredFormulas(CMVSIOwner& owner, const std::vector<std::pair<CMVProperty*, int>>& cells,
                           StoredSharedCodes* codes) {
  constexpr std::uint8_t kGraphBits = CMVFormula::kUnbound | CMVFormula::kSource;
  // Each cell as it stands when its turn comes, with the next one holding
  // a formula then, which `codes` may bind alike.
  const auto holding = [&cells](std::size_t from) {
    while (from < cells.size() && !cells[from].first->HasFormula()) ++from;
    return from;
  };
  // Binding a cell gives no formula to another nor takes one away: the
  // cells passed over stay without one, and the next still holds its own.
  // Nor does it change another cell's flags but for the source bit, which a
  // cell keeps as the graph leaves it: each cell's stored flags are put back
  // right after its own binding, as they would be once all are bound.
  for (std::size_t i = holding(0); i < cells.size();) {
    const auto& [cell, number] = cells[i];
    const std::size_t next = holding(i + 1);
    const std::uint8_t flags = cell->GetFormulaFlags();
    if (codes == nullptr) {
      (void)owner.BindStoredFormula(cell, number);
    } else {
      codes->Bind(owner, cell, number, next < cells.size() ? cells[next].first : nullptr);
    }
    if (cell->HasFormula()) {
      // Binding mostly leaves the flags so: one virtual call less a cell.
      const std::uint8_t now = cell->GetFormulaFlags();
      const auto kept = static_cast<std::uint8_t>((flags & ~kGraphBits) | (now & CMVFormula::kSource));
      if (kept != now) cell->SetFormulaFlags(kept);
    }
    i = next;
  }
}

void CompileOwnerFormulas(const std::vector<FormulaOwner>& owners, const FormulaNotes* notes,
                          StoredSharedCodes* codes) {
  ForEachFormulaCells(owners, [codes](const FormulaOwner& entry, std::vector<std::pair<CMVProperty*, int>>& cells) {
    // A text formula that was not put in identifier form (its defaults) was
    // stored as held and is read as such.
    if (entry.shapeOfText != nullptr) {
      std::erase_if(cells, [](const auto& c) { return (c.first->GetFormulaFlags() & CMVFormula::kUnbound) == 0; });
    }
    CompileStoredFormulas(*entry.owner, cells, codes);
  }, notes);
  for (const FormulaOwner& entry : owners) {
    if (entry.owner->AsPaint() != nullptr) entry.owner->AttachIds(0, nullptr);
  }
}

void WriteServices(CMVBinArch& ar, CMVMasterGroup& container) {
  const std::vector<CMVServiceObj*> services = ServicesOf(container);
  ar.WriteInt32(static_cast<std::int32_t>(services.size()));
  for (CMVServiceObj* service : services) {
    ar.OpenChunk(kTagService);
    ar.WriteInt32(service->GetTypeCode());
    WatchedOwner watched(ar, service);
    ar.WriteObject(*service);
    ar.CloseChunk();
  }
}

void WritePaint(CMVBinArch& ar, CMVPaint& paint) {
  ar.OpenChunk(kTagPaint);
  ar.WriteInt32(paint.GetTypeCode());
  {
    WatchedOwner watched(ar, WatchableAlone(paint));
    ar.WriteObject(paint);
  }
  const std::vector<CMVPaint*> tree = PaintTree(paint);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    CMVText* text = tree[i]->GetTextBlockIfAny();
    if (text == nullptr) continue;
    ar.OpenChunk(kTagText);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    WatchedOwner watched(ar, text);
    ar.WriteObject(*text);
    ar.CloseChunk();
  }
  for (std::size_t i = 0; i < tree.size(); ++i) {
    CMVMasterGroup* group = tree[i]->AsMasterGroup();
    if (group == nullptr || ServicesOf(*group).empty()) continue;
    ar.OpenChunk(kTagServiceList);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    WriteServices(ar, *group);
    ar.CloseChunk();
  }
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const std::u16string script = tree[i]->GetScriptSource();
    if (script.empty()) continue;
    ar.OpenChunk(kTagScript);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    ar.WriteString(script);
    ar.CloseChunk();
  }
  ar.CloseChunk();
}

namespace {

// A service object read into the service list of `container` (`owner`
// seen as a cell owner) through the sink.
void ReadService(CMVBinArch& ar, const ObjectSink& sink, CMVSIOwner& owner, CMVMasterGroup& container) {
  ExpectChunk(ar, kTagService, "service object");
  const std::int64_t at = ar.GetPosition();
  const std::int32_t code = ar.ReadInt32();
  std::unique_ptr<CMVObject> object = CreateObjectToRead(code, &owner);
  CMVServiceObj* made = object ? object->AsServiceObj() : nullptr;
  if (made == nullptr) {
    ar.Fail("service object of unknown type code " + std::to_string(code) + " at offset " + std::to_string(at));
  }
  (void)object.release();
  std::unique_ptr<CMVServiceObj> service(made);
  {
    WatchedOwner watched(ar, service.get());
    ar.ReadObject(*service);
  }
  sink.addService(ar, std::move(service), container, at);
  ar.CloseChunk();
}

}  // namespace

std::uint32_t HighestSubId(std::uint32_t stored, CMVMasterGroup& container) {
  std::uint32_t highest = stored;
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    highest = std::max(highest, container.GetPaintAt(i)->GetSubIdValue());
  }
  for (CMVServiceObj* service : ServicesOf(container)) highest = std::max(highest, service->GetSubId());
  return highest;
}

void ReadServices(CMVBinArch& ar, const ObjectSink& sink, CMVSIOwner& owner, CMVMasterGroup& container) {
  const std::uint32_t stored = container.GetSubIdManager().GetHighestId();
  const std::int32_t count = ReadCount(ar, 5 + 4, "service object");
  for (std::int32_t i = 0; i < count; ++i) ReadService(ar, sink, owner, container);
  container.GetSubIdManager().SetHighestId(HighestSubId(stored, container));
}

CMVPaint& ReadPaint(CMVBinArch& ar, const ObjectSink& sink) {
  ExpectChunk(ar, kTagPaint, "object");
  const std::int64_t at = ar.GetPosition();
  const std::int32_t code = ar.ReadInt32();
  std::unique_ptr<CMVObject> object = CreateObjectToRead(code, sink.container);
  CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
  CMVPaint* made = placed ? placed->AsPaint() : nullptr;
  if (made == nullptr) {
    ar.Fail("object of unknown type code " + std::to_string(code) + " at offset " + std::to_string(at));
  }
  (void)object.release();
  // The object joins its page before it reads itself: pictures find the
  // document's resources through it.
  CMVPaint& paint = sink.place(std::unique_ptr<CMVPaint>(made));
  {
    WatchedOwner watched(ar, WatchableAlone(paint));
    ar.ReadObject(paint);
  }
  // Most objects are no group: their tree is the object alone, kept in place.
  SmallVector<CMVPaint*, 1> tree;
  AppendTree(paint, tree);
  while (ar.OpenChunk(kTagText)) {
    const std::int32_t index = ar.ReadInt32();
    if (index < 0 || static_cast<std::size_t>(index) >= tree.size()) {
      ar.Fail("text block of object " + std::to_string(index) + " outside the object at offset " +
              std::to_string(at));
    }
    CMVPaint& owner = *tree[static_cast<std::size_t>(index)];
    if (owner.GetTextBlockIfAny() != nullptr) ar.Fail("second text block for one object at offset " + std::to_string(at));
    auto text = std::make_unique<CMVText>(owner);
    {
      WatchedOwner watched(ar, text.get());
      ar.ReadObject(*text);
    }
    owner.SetTextBlock(std::move(text));
    ar.CloseChunk();
  }
  while (ar.OpenChunk(kTagServiceList)) {
    const std::int32_t index = ar.ReadInt32();
    const bool inTree = index >= 0 && static_cast<std::size_t>(index) < tree.size();
    CMVPaint* owner = inTree ? tree[static_cast<std::size_t>(index)] : nullptr;
    CMVMasterGroup* group = owner ? owner->AsMasterGroup() : nullptr;
    if (group == nullptr || group->GetServiceCount() != 0) {
      ar.Fail("service objects of object " + std::to_string(index) + " that is no group or has them twice at offset " +
              std::to_string(at));
    }
    ReadServices(ar, sink, *owner, *group);
    ar.CloseChunk();
  }
  while (ar.OpenChunk(kTagScript)) {
    const std::int32_t index = ar.ReadInt32();
    if (index < 0 || static_cast<std::size_t>(index) >= tree.size()) {
      ar.Fail("script of object " + std::to_string(index) + " outside the object at offset " + std::to_string(at));
    }
    tree[static_cast<std::size_t>(index)]->SetScriptSource(ar.ReadString());
    ar.CloseChunk();
  }
  ar.CloseChunk();
  return paint;
}

}  // namespace mv
