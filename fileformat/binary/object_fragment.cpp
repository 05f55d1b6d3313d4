#include "fileformat/binary/object_fragment.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/pasted_id_map.h"
#include "core/remap_table.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/index_decoder_stored_form.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/pictures/picture.h"
#include "model/shapes/guide.h"
#include "model/shapes/object_fragments.h"
#include "model/shapes/paint.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_object.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagScale = 4;

// Every object of `roots`, members included, outermost first.
std::vector<CMVPaint*> TreesOf(const std::vector<CMVPaint*>& roots) {
  std::vector<CMVPaint*> all;
  for (CMVPaint* root : roots) {
    for (CMVPaint* paint : PaintTree(*root)) all.push_back(paint);
  }
  return all;
}

// Objects read go to the context (or into the given object); service
// objects join their group and claim their identifier in `target`.
ObjectSink ContextSink(CMVObjectReadContext& context, CMVPaintOwner* owner, CMVPaint* into, CMVMasterDoc* target) {
  ObjectSink sink;
  sink.container = dynamic_cast<CMVSIOwner*>(owner);
  sink.place = [&context, into](std::unique_ptr<CMVPaint> paint) -> CMVPaint& {
    if (into != nullptr && paint->GetTypeCode() == into->GetTypeCode()) return *into;
    context.objects.push_back(std::move(paint));
    return *context.objects.back();
  };
  sink.addService = [target](CMVBinArch& ar, std::unique_ptr<CMVServiceObj> service, CMVMasterGroup& container,
                             std::int64_t at) {
    std::int32_t id = 0;
    if (!service->GetObjectId(id) || id <= 0) {
      ar.Fail("service object identifier " + std::to_string(id) + " invalid at offset " + std::to_string(at));
    }
    (void)container.InsertServiceAt(container.GetServiceCount(), std::move(service));
    if (target != nullptr) target->ClaimObjectId(id);
  };
  return sink;
}

CMVMasterDoc* MasterDocOf(CMVPaintOwner* owner) {
  if (owner == nullptr) return nullptr;
  if (CMVMasterObject* master = owner->AsMasterObject()) return master->GetLibrary();
  CMVSIOwner* document = owner->GetDocument();
  return document != nullptr ? document->AsDocument() : nullptr;
}

class PastedIds final : public IPastedIdMap {
 public:
  std::int32_t MapPastedId(std::int32_t id) const override {
    const auto found = m_ids.find(id);
    return found != m_ids.end() ? found->second : id;
  }
  bool Has(std::int32_t id) const { return m_ids.contains(id); }
  void Add(std::int32_t from, std::int32_t to) { m_ids[from] = to; }
  bool Empty() const { return m_ids.empty(); }

 private:
  std::map<std::int32_t, std::int32_t> m_ids;
};

// Identifiers of pasted objects named by a formula in identifier form
// (object references, ShapeID prefixes and the glue constant before one)
// follow the objects.
void RenumberFormula(CMVFormula& formula, const PastedIds& ids) {
  MVFormulaItems& items = formula.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    MVValue* operand = items[i].operand.get();
    if (operand == nullptr) continue;
    const bool shapeIdNext = i + 1 < items.size() && items[i + 1].opcode == op::kShapeId;
    if ((items[i].opcode == op::kShapeId || (items[i].opcode == op::kOperand && shapeIdNext)) &&
        operand->GetTag() == MVValue::kInt) {
      operand->SetInt(ids.MapPastedId(operand->GetInt()));
    } else if (operand->GetTag() == MVValue::kUnboundObject && operand->GetFirstId() != CMVPage::kTypeCode) {
      operand->SetUnboundRef(operand->GetFirstId(), ids.MapPastedId(operand->GetSecondId()), MVValue::kUnboundObject,
                             operand->GetAux());
    }
  }
}

// A pasted end released from a target that was not pasted with it: no
// target, no route type, and the end cells lose the formulas that followed
// the target, keeping their values.
void UnglueEnd(CMVPaint& paint, bool begin) {
  if (CMVEndPointCells* ends = paint.GetEndPointCells()) {
    const std::pair<CMVDoubleProp*, int> cells[] = {{begin ? &ends->beginX : &ends->endX, begin ? 10 : 12},
                                                    {begin ? &ends->beginY : &ends->endY, begin ? 11 : 13}};
    for (const auto& [cell, number] : cells) {
      if (!cell->IsLocked()) (void)paint.DropFormula(nullptr, cell, number);
    }
  }
  if (begin) paint.UnglueBegin(); else paint.UnglueEnd();
}

// Style formulas of the target still in identifier form (those just merged)
// are compiled against the document.
void CompileMergedStyles(CMVDocument& document) {
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    std::vector<std::pair<CMVProperty*, int>> cells = StyleCells(*document.GetStyleAt(i));
    std::erase_if(cells, [](const auto& c) {
      return (c.first->GetFormulaFlags() & CMVFormula::kUnbound) == 0;
    });
    CompileStoredFormulas(document, cells);
  }
}

// The objects' formulas, read in identifier form, compiled in their new
// document, and their glue recorded.
void CompileObjectFormulas(CMVDocument* document, const std::vector<CMVPaint*>& roots) {
  if (GetFormulaEngine() == nullptr || GetFormulaCompiler() == nullptr) return;
  std::vector<FormulaOwner> owners;
  AddPaintFormulaOwners(owners, TreesOf(roots));
  if (document != nullptr) document->BeginChange(false);
  CompileOwnerFormulas(owners);
  if (document != nullptr) (void)document->EndChange(false);
}

// The formula cells of the objects with a copy of each as written, formula
// left out: the value it held.
std::vector<std::pair<CMVProperty*, std::unique_ptr<CMVProperty>>> WrittenValues(const std::vector<CMVPaint*>& roots) {
  std::vector<FormulaOwner> owners;
  AddPaintFormulaOwners(owners, TreesOf(roots));
  std::vector<std::pair<CMVProperty*, std::unique_ptr<CMVProperty>>> values;
  ForEachFormulaCells(owners, [&values](const FormulaOwner&, std::vector<std::pair<CMVProperty*, int>>& cells) {
    for (const auto& [cell, number] : cells) {
      std::unique_ptr<CMVProperty> value = cell->Clone();
      auto* link = dynamic_cast<CMVLinkProperty*>(value.get());
      if (link == nullptr) continue;
      link->ReleaseLink();
      values.emplace_back(cell, std::move(value));
    }
  });
  return values;
}

std::span<const std::uint8_t> BlockOf(CMVBinArch& ar) {
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  if (!ar.GetMemoryBlock(data, size)) return {};
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace

std::vector<std::uint8_t> WriteObjectFragment(CMVMasterDoc& source, std::span<CMVPaint* const> objects) {
  const std::vector<CMVPaint*> roots(objects.begin(), objects.end());
  const std::vector<CMVPaint*> all = TreesOf(roots);
  std::vector<FormulaOwner> owners;
  AddPaintFormulaOwners(owners, all);
  UnboundForWriting unbound(owners);

  CMVBinArch ar;
  (void)ar.OpenMemory(nullptr, 0, false, source.AsDocument());
  const std::uint8_t options = source.GetSaveOptions();
  source.SetSaveOptions(CMVMasterDoc::kSaveEverything);
  source.FlagUsedResources(&roots, CMVMasterDoc::kSaveEverything);
  try {
    ar.OpenChunk(kTagScale);
    ar.WriteDouble(source.GetScaleFactor());
    ar.CloseChunk();

    ar.OpenChunk(kTagResources);
    StoredForm resources([&](ObjectStream& s) { return source.GetResourceTable()->Serialize(s, true); });
    ar.WriteObject(resources);
    ar.CloseChunk();

    ar.OpenChunk(kTagPaintList);
    ar.WriteInt32(static_cast<std::int32_t>(roots.size()));
    for (CMVPaint* object : roots) WritePaint(ar, *object);
    ar.CloseChunk();

    ar.OpenChunk(kTagStyles);
    ar.WriteInt32(source.GetStyleCount());
    for (int i = 0; i < source.GetStyleCount(); ++i) {
      CMVStyle& style = *source.GetStyleAt(i);
      StoredForm form([&](ObjectStream& s) { return SerializeStyle(style, source.AsDocument(), s); });
      ar.OpenChunk(kTagStyle);
      ar.WriteObject(form);
      ar.CloseChunk();
    }
    ar.CloseChunk();

    ar.OpenChunk(kIndexDecoderChunk);
    CMVDocument* document = source.AsDocument();
    WriteIndexDecoder(ar, source.GetIndexDecoder(), document ? document->GetHyperlinkBook() : nullptr,
                      UsedTextures(source, all));
    ar.CloseChunk();
  } catch (const ArchiveError&) {
    source.SetSaveOptions(options);
    ar.Abort();
    throw;
  }
  source.SetSaveOptions(options);
  const std::span<const std::uint8_t> block = BlockOf(ar);
  std::vector<std::uint8_t> bytes(block.begin(), block.end());
  ar.Abort();
  return bytes;
}

void ReadObjectFragment(CMVBinArch& ar, CMVObjectReadContext& context, CMVPaintOwner* owner, CMVPaint* into) {
  CMVMasterDoc* target = MasterDocOf(owner);
  CMVDocument* document = target ? target->AsDocument() : nullptr;

  ExpectChunk(ar, kTagScale, "drawing scale");
  context.drawingScale = ar.ReadDouble();
  ar.CloseChunk();

  ExpectChunk(ar, kTagResources, "resource table");
  StoredForm resources([&](ObjectStream& s) { return context.resources.Serialize(s); });
  ar.ReadObject(resources);
  ar.CloseChunk();

  ExpectChunk(ar, kTagPaintList, "object list");
  const std::int32_t count = ReadCount(ar, 13 + 4, "object");
  if (into != nullptr && count < 1) ar.Fail("fragment without an object to read into");
  if (into != nullptr) into->SetTextBlock(nullptr);
  const ObjectSink sink = ContextSink(context, owner, into, target);
  for (std::int32_t i = 0; i < count && (into == nullptr || i == 0); ++i) {
    CMVPaint& read = ReadPaint(ar, sink);
    // An object of another type was read aside: it cannot become `into`.
    if (into != nullptr && &read != into) {
      ar.Fail("object of type " + std::to_string(read.GetTypeCode()) + " cannot be read into one of type " +
              std::to_string(into->GetTypeCode()));
    }
  }
  ar.CloseChunk();

  ExpectChunk(ar, kTagStyles, "style list");
  const std::int32_t styleCount = ReadCount(ar, 5 + 5, "style");
  for (std::int32_t i = 0; i < styleCount; ++i) {
    ExpectChunk(ar, kTagStyle, "style");
    auto style = std::make_unique<CMVStyle>(document);
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(*style, document, s); });
    ar.ReadObject(form);
    context.styles.push_back(std::move(style));
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ExpectChunk(ar, kIndexDecoderChunk, "tables");
  ReadFragmentIndexDecoder(ar, context.tables, context.links, context.fonts);
  ar.CloseChunk();
}

void MergeFragmentInto(CMVObjectReadContext& context, CMVMasterDoc& target, const std::vector<CMVPaint*>& objects) {
  const std::vector<CMVPaint*> all = TreesOf(objects);
  CIndexDecoder& tables = target.GetIndexDecoder();

  if (target.MergeStyles(context.styles)) {
    if (CMVDocument* document = target.AsDocument()) CompileMergedStyles(*document);
  }

  // Font numbers and hyperlink identifiers the merge changed.
  MVRemapTable fonts;
  tables.RemapFonts(context.fonts, &fonts);
  RemapTable remap;
  remap.fontPairs = fonts.fontPairs;
  if (!remap.fontPairs.empty()) remap.flags |= RemapTable::kFontsChanged;
  CMVDocument* document = target.AsDocument();
  if (CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr) {
    book->MergeLinksFrom(context.links, &remap);
  }
  tables.AddAll(context.tables);

  CMVResourceTable& resources = *target.GetResourceTable();
  resources.OpenRemapList();
  resources.MergeResources(context.resources);
  std::vector<std::pair<std::int32_t, std::int32_t>> resourcePairs;
  for (std::size_t i = 0; i < context.resources.GetCount(); ++i) {
    const std::int32_t index = context.resources.GetEntry(i)->GetIndex();
    if (std::optional<std::int32_t> now = resources.RemappedIndex(index)) resourcePairs.emplace_back(index, *now);
  }
  resources.CloseRemapList();

  for (CMVPaint* paint : all) {
    if (!remap.hyperlinkPairs.empty()) paint->RemapHyperlinks(remap.hyperlinkPairs);
    if (auto* picture = dynamic_cast<CMVPicture*>(paint)) picture->RemapResource(resourcePairs);
    if (CMVText* text = paint->GetTextBlockIfAny(); text != nullptr && remap.flags != 0) {
      RemapFontsAndLinks(*text, remap);
    }
  }
  target.RescaleFragmentObjects(objects, context.drawingScale);
}

Result<std::vector<CMVPaint*>> PasteObjectFragment(std::span<const std::uint8_t> fragment, CMVDocument& document,
                                                   CMVMasterGroup& container, CMVUndoManager* undo) {
  CMVObjectReadContext context;
  CMVBinArch ar;
  if (fragment.empty() || !ar.OpenMemory(fragment.data(), static_cast<std::int32_t>(fragment.size()), true, &document)) {
    return Error{"empty object fragment"};
  }
  try {
    ReadObjectFragment(ar, context, &container, nullptr);
  } catch (const ArchiveError& e) {
    return Error{std::string("damaged object fragment: ") + e.what()};
  }
  std::vector<CMVPaint*> roots;
  for (const auto& object : context.objects) roots.push_back(object.get());
  const std::vector<CMVPaint*> all = TreesOf(roots);

  // Pasted objects take identifiers of this document; formulas and glue
  // naming them follow.
  PastedIds ids;
  for (CMVPaint* paint : all) {
    std::int32_t old = 0;
    if (!paint->GetObjectId(old) || old <= 0) continue;
    const std::int32_t now = document.NewObjectId();
    paint->SetId(static_cast<std::uint32_t>(now));
    ids.Add(old, now);
  }
  std::vector<FormulaOwner> owners;
  AddPaintFormulaOwners(owners, all);
  ForEachFormulaCells(owners, [&](const FormulaOwner&, std::vector<std::pair<CMVProperty*, int>>& cells) {
    for (const auto& [cell, number] : cells) {
      if (CMVFormula* formula = cell->GetFormula(); formula != nullptr && formula->HasFlag(CMVFormula::kUnbound)) {
        RenumberFormula(*formula, ids);
      }
    }
  });
  // Glued ends name the pasted objects; the connection table learns them
  // when the formulas are compiled. An end whose target stayed behind comes
  // out unglued where it is: the old identifier may name another object
  // here, or nothing.
  for (CMVPaint* paint : all) {
    CMVConnectCells* glue = paint->GetConnectCellsIfAny();
    if (glue == nullptr) continue;
    for (const bool begin : {true, false}) {
      CMVLongProp& cell = begin ? glue->objBegin : glue->objEnd;
      if (cell.GetLong() == -1) continue;
      if (ids.Has(cell.GetLong())) {
        cell.SetLong(ids.MapPastedId(cell.GetLong()));
      } else {
        UnglueEnd(*paint, begin);
      }
    }
  }

  MergeFragmentInto(context, document, roots);
  std::vector<CMVPaint*> added;
  for (auto& object : context.objects) {
    // A sub-identifier of the container's own, as for any object added to it.
    object->SetSubIdValue(container.NextSubId());
    added.push_back(&container.AddPaint(std::move(object), undo));
  }
  for (CMVPaint* paint : all) {
    std::int32_t id = 0;
    if (!paint->GetObjectId(id) || id <= 0) continue;
    document.RegisterShape(id, paint);
    document.ClaimObjectId(id);
  }
  CompileObjectFormulas(&document, added);
  return added;
}

Result<CMVPaint*> DropMaster(CMVMasterObject& master, CMVDocument& document, CMVPage& page, const MVDPoint& at) {
  CMVPaint* shape = master.GetShape();
  CMVLibrary* library = master.GetLibrary();
  if (shape == nullptr || library == nullptr) return Error{"the master has no drawing"};
  std::vector<std::uint8_t> bytes;
  try {
    CMVPaint* const objects[] = {shape};
    bytes = WriteObjectFragment(*library, objects);
  } catch (const ArchiveError& e) {
    return Error{std::string("cannot copy the master: ") + e.what()};
  }
  Result<std::vector<CMVPaint*>> pasted = PasteObjectFragment(bytes, document, page);
  if (!pasted.ok()) return pasted.error();
  if (pasted.value().empty()) return Error{"the master's drawing could not be read"};
  CMVPaint* placed = pasted.value().front();
  // A page's space is the page's own.
  document.BeginChange(false);
  placed->PinXCell().SetDouble(at.x);
  placed->PinYCell().SetDouble(at.y);
  placed->PropagateCellChange(&placed->PinXCell());
  placed->PropagateCellChange(&placed->PinYCell());
  (void)document.EndChange(false);
  placed->RecalcBounds();
  return placed;
}

namespace {

class NativeObjectFragments final : public IObjectFragments {
 public:
  std::vector<std::uint8_t> WriteFragment(CMVPaint& object) override {
    CMVMasterDoc* source = MasterDocOf(object.GetOwner());
    if (source == nullptr) return {};
    try {
      CMVPaint* const objects[] = {&object};
      return WriteObjectFragment(*source, objects);
    } catch (const ArchiveError&) {
      return {};
    }
  }

  bool ReadFragmentInto(std::span<const std::uint8_t> fragment, CMVPaint& into) override {
    CMVMasterDoc* target = MasterDocOf(into.GetOwner());
    CMVObjectReadContext context;
    CMVBinArch ar;
    if (fragment.empty() ||
        !ar.OpenMemory(fragment.data(), static_cast<std::int32_t>(fragment.size()), true,
                       target ? target->AsDocument() : nullptr)) {
      return false;
    }
    try {
      ReadObjectFragment(ar, context, into.GetOwner(), &into);
    } catch (const ArchiveError&) {
      return false;
    }
    if (target != nullptr) MergeFragmentInto(context, *target, {&into});
    CompileObjectFormulas(target ? target->AsDocument() : nullptr, {&into});
    return true;
  }

  std::vector<CMVPaint*> PasteFragmentInto(std::span<const std::uint8_t> fragment,
                                           CMVMasterGroup& container) override {
    CMVMasterDoc* target = MasterDocOf(&container);
    CMVDocument* document = target ? target->AsDocument() : nullptr;
    if (document == nullptr) return {};
    Result<std::vector<CMVPaint*>> pasted = PasteObjectFragment(fragment, *document, container);
    return pasted.ok() ? std::move(pasted.value()) : std::vector<CMVPaint*>{};
  }

  std::unique_ptr<CMVPaint> ReadFragmentForMaster(std::span<const std::uint8_t> fragment,
                                                  CMVPaintOwner& master) override {
    CMVMasterDoc* library = MasterDocOf(&master);
    CMVObjectReadContext context;
    CMVBinArch ar;
    if (library == nullptr || fragment.empty() ||
        !ar.OpenMemory(fragment.data(), static_cast<std::int32_t>(fragment.size()), true, nullptr)) {
      return nullptr;
    }
    try {
      ReadObjectFragment(ar, context, &master, nullptr);
    } catch (const ArchiveError&) {
      return nullptr;
    }
    if (context.objects.empty()) return nullptr;
    std::unique_ptr<CMVPaint> object = std::move(context.objects.front());
    context.objects.clear();
    // The copy's identifiers are the library's own.
    for (CMVPaint* paint : PaintTree(*object)) paint->SetId(static_cast<std::uint32_t>(library->NewObjectId()));
    MergeFragmentInto(context, *library, {object.get()});
    // A library is no document: formulas that name the document's style
    // sheets cannot be compiled in it and are dropped. Their cells keep the
    // values they were written with, not the nothing a failed formula leaves
    // (a shape drawn without line or fill wherever it is dropped).
    const auto written = WrittenValues({object.get()});
    CompileObjectFormulas(nullptr, {object.get()});
    for (const auto& [cell, value] : written) {
      if (!cell->HasFormula()) cell->CopyFrom(*value);
    }
    return object;
  }
};

}  // namespace

void InstallObjectFragments() {
  static NativeObjectFragments fragments;
  SetObjectFragments(&fragments);
}

}  // namespace mv
