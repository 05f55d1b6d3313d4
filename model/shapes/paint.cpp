#include "model/shapes/paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dependency_graph.h"
#include "core/formula_document.h"
#include "core/hyperlink_book.h"
#include "core/mv_formula.h"
#include "core/number_text.h"
#include "core/object_stream.h"
#include "core/progress_interface.h"
#include "core/undo_manager.h"
#include "core/util/cached_cast.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_internal.h"

namespace {

constexpr int kWidthNumber = 1;
constexpr int kHeightNumber = 2;
constexpr int kLayerCommand = 210;
constexpr int kHyperlinkCommand = 221;
constexpr int kActionDblClickCommand = 120;
constexpr int kResizeBehaviourCommand = 263;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CMVPaint::CMVPaint(CMVPaintOwner* owner, std::uint32_t id)
    : CMVSubIdObj(id), CMVPlaceObject(owner), CMVScriptLevel(CMVScriptLevel::kPaintedObject) {
  m_connections.Lend(reinterpret_cast<std::unique_ptr<CMVPointRow>*>(m_connectionRoom), 1);
  SetDefaults();
}

CMVPaint::CMVPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin)
    : CMVSubIdObj(id), CMVPlaceObject(owner, pin), CMVScriptLevel(CMVScriptLevel::kPaintedObject) {
  m_connections.Lend(reinterpret_cast<std::unique_ptr<CMVPointRow>*>(m_connectionRoom), 1);
  SetDefaults();
}

CMVPaint::CMVPaint(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height)
    : CMVSubIdObj(id), CMVPlaceObject(owner, pin, width, height), CMVScriptLevel(CMVScriptLevel::kPaintedObject) {
  m_connections.Lend(reinterpret_cast<std::unique_ptr<CMVPointRow>*>(m_connectionRoom), 1);
  SetDefaults();
}

CMVPaint::~CMVPaint() = default;

CMVSettingCells::CMVSettingCells() {
  misc.showObjHandles.SetBool(true);
  misc.showCtrlHandles.SetBool(true);
  misc.showAlignBox.SetBool(true);
  misc.showText.SetBool(true);
  dblClick.SetByte(CMVPaint::kDblClickDefault);
  actionDblClick.SetByte(CMVPaint::kNoAction);
}

const CMVSettingCells& CMVSettingCells::Defaults() {
  // Not const itself: the stored form writes from its cells, which takes
  // them as changeable, and writing changes nothing.
  static CMVSettingCells defaults;
  return defaults;
}

CMVProperty* CMVSettingCells::Cell(int number) {
  CMVProtectionCells& p = protection;
  switch (number) {
    case 55: return &p.lockWidth;
    case 56: return &p.lockHeight;
    case 57: return &p.lockMoveX;
    case 58: return &p.lockMoveY;
    case 59: return &p.lockAspect;
    case 60: return &p.lockCalcWH;
    case 61: return &p.lockRotate;
    case 62: return &p.lockDelete;
    case 63: return &p.lockBegin;
    case 64: return &p.lockEnd;
    case 65: return &p.lockVertex;
    case 66: return &p.lockFlipX;
    case 67: return &p.lockFlipY;
    case 68: return &misc.showObjHandles;
    case 69: return &misc.showCtrlHandles;
    case 70: return &misc.showAlignBox;
    case 71: return &misc.nonPrinting;
    case 72: return &misc.resizeBehaviour;
    case 73: return &misc.showText;
    case kHyperlink: return &hyperlink;
    case kDblClick: return &dblClick;
    case kActionDblClick: return &actionDblClick;
    default: return nullptr;
  }
}

bool CMVSettingCells::IsDefault() const {
  // Through the final cell classes: the reader asks this of every object.
  const auto plain = [](const auto& cell, const auto& fresh) {
    return !cell.HasFormula() && cell.GetLinkFlags() == 0 && cell.GetValue() == fresh.GetValue();
  };
  const CMVProtectionCells& p = protection;
  const CMVProtectionCells& dp = Defaults().protection;
  const CMVMiscCells& dm = Defaults().misc;
  return plain(p.lockWidth, dp.lockWidth) && plain(p.lockHeight, dp.lockHeight) && plain(p.lockMoveX, dp.lockMoveX) &&
         plain(p.lockMoveY, dp.lockMoveY) && plain(p.lockAspect, dp.lockAspect) &&
         plain(p.lockCalcWH, dp.lockCalcWH) && plain(p.lockRotate, dp.lockRotate) &&
         plain(p.lockDelete, dp.lockDelete) && plain(p.lockBegin, dp.lockBegin) && plain(p.lockEnd, dp.lockEnd) &&
         plain(p.lockFlipX, dp.lockFlipX) && plain(p.lockFlipY, dp.lockFlipY) &&
         plain(p.lockVertex, dp.lockVertex) && plain(misc.showObjHandles, dm.showObjHandles) &&
         plain(misc.showCtrlHandles, dm.showCtrlHandles) && plain(misc.showAlignBox, dm.showAlignBox) &&
         plain(misc.nonPrinting, dm.nonPrinting) && plain(misc.resizeBehaviour, dm.resizeBehaviour) &&
         plain(misc.showText, dm.showText) && !hyperlink.IsSource() && hyperlink.GetValue() == 0 &&
         plain(dblClick, Defaults().dblClick) && plain(actionDblClick, Defaults().actionDblClick);
}

CMVPaint::RareBlocks& CMVPaint::Rare() {
  if (!m_rare) m_rare = std::make_unique<RareBlocks>();
  return *m_rare;
}

CMVSettingCells& CMVPaint::EditSettings() {
  std::unique_ptr<CMVSettingCells>& settings = Rare().settings;
  if (!settings) settings = std::make_unique<CMVSettingCells>();
  return *settings;
}

void CMVPaint::SetDefaults() {
  if (mv::IPaintDocument* document = GetPaintDocument()) m_layer.SetInt(document->GetActiveLayerId());
  m_subId = m_owner ? m_owner->NextSubId() : 0;
}

void CMVPaint::Init() {
  CMVPlaceObject::Init();
  if (mv::IPaintDocument* document = GetPaintDocument()) m_layer.SetInt(document->GetActiveLayerId());
}

void CMVPaint::Release(int keep) {
  Stop();
  if (GetProgram() != nullptr) {
    if (mv::IPaintDocument* document = GetPaintDocument()) document->ForgetScriptLevel(this);
  }
  CMVPlaceObject::Release(keep);
  m_connections.clear();
  if (m_rare) m_rare->rows.reset();
}

void CMVPaint::RemoveFromGraph(CMVUndoManager* undo) {
  CMVPlaceObject::RemoveFromGraph(undo);
  if (m_text) m_text->RemoveFromGraph(undo);
}

bool CMVPaint::SetOwner(CMVPaintOwner* owner) {
  const bool changed = CMVPlaceObject::SetOwner(owner);
  if (changed || m_subId == 0) m_subId = m_owner ? m_owner->NextSubId() : 0;
  return changed;
}

// ---------------------------------------------------------------------------
// Identity

bool CMVPaint::GetObjectId(std::int32_t& id) const {
  id = static_cast<std::int32_t>(m_id);
  return m_id != 0;
}

void CMVPaint::GetDescription(std::u16string& text) const {
  text = u"Shape" + mv::FormatInt(static_cast<std::int32_t>(m_id));
}

std::u16string CMVPaint::GetCaption() const {
  auto* self = const_cast<CMVPaint*>(this);
  std::u16string file;
  if (mv::IPaintDocument* document = self->GetPaintDocument()) file = document->GetScriptFileName();
  std::u16string description;
  GetDescription(description);
  return u"Shape - " + file + u" : " + description;
}

// Its own even inside a scripted group, whose program has a THISSHAPE too.
void CMVPaint::RegisterNames() { DefineOwnObjectVariable("THISSHAPE", this, "SHAPE"); }

int CMVPaint::Compile(const mv::ScriptErrorCallback& onError) {
  const int code = CMVScriptLevel::Compile(onError);
  if (code == mv::kScriptNoSource && onError) {
    onError(u"Warning: The Shape with ID=" + mv::FormatInt(static_cast<std::int32_t>(m_id)) +
                u" has empty MVBasic script Source.",
            0, {});
  }
  return code;
}

bool CMVPaint::Clear() {
  const bool had = CMVScriptLevel::Clear();
  DeleteProgram();
  return had;
}

mv::IScriptProgram* CMVPaint::GetOuterProgram() const {
  CMVPaintOwner* owner = GetOwner();
  while (owner != nullptr) {
    CMVPaint* group = owner->AsPaint();
    if (group == nullptr) break;
    if (mv::IScriptProgram* program = group->GetProgram()) return program;
    owner = group->GetOwner();
  }
  if (owner == nullptr) return nullptr;
  CMVSIOwner* container = owner->AsSIOwner();
  CMVScriptLevel* level = container ? container->GetScriptLevel() : nullptr;
  if (level != nullptr && level->GetProgram() != nullptr) return level->GetProgram();
  CMVSIOwner* document = owner->GetDocument();
  level = document ? document->GetScriptLevel() : nullptr;
  return level ? level->GetProgram() : nullptr;
}

bool CMVPaint::ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                           bool acceptFolders) const {
  return ResolveThroughDocument(const_cast<CMVPaint*>(this)->GetDocument(), fileName, path, folder, acceptFolders);
}

bool CMVPaint::ScriptsAllowed() const {
  IMVFormulaDocument* document = const_cast<CMVPaint*>(this)->GetFormulaDocument();
  return document != nullptr && document->MayRunScripts();
}

bool CMVPaint::SetName(CMVUndoManager* undo, std::u16string_view text) {
  return SetString(&m_name, kNameNumber, text, undo, kNameCommand);
}

bool CMVPaint::SetDescription(CMVUndoManager* undo, std::u16string_view text) {
  return SetString(&DescriptionCell(), kDescriptionNumber, text, undo, kDescriptionCommand);
}

bool CMVPaint::MoveToLayer(std::int32_t layerId) {
  if (m_layer.GetInt() == layerId) return false;
  m_layer.SetInt(layerId);
  NotifyCellSet(&m_layer);
  return true;
}

bool CMVPaint::SetLayer(CMVUndoManager* undo, std::int32_t layerId) {
  return SetInt(&m_layer, kLayerNumber, layerId, undo, kLayerCommand);
}

std::int32_t CMVPaint::ReplaceLayer(CMVUndoManager* undo, std::int32_t oldLayer, std::int32_t newLayer) {
  if (GetLayer() == oldLayer) return SetLayer(undo, newLayer) ? 1 : 0;
  return GetLayer();
}

bool CMVPaint::RecordLayerCommand(CMVUndoManager* undo, std::int32_t saved) {
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kLayerCommand, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<MVValueRecord<std::int32_t>>(&m_layer, saved)));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Persistence

mv::Status CMVPaint::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVSubIdObj::Serialize(ar); !s.ok()) return s;
  if (mv::Status s = CMVPlaceObject::Serialize(ar); !s.ok()) return s;
  if (mv::Status s = m_layer.Serialize(ar); !s.ok()) return s;
  if (mv::Status s = SerializeSettings(ar); !s.ok()) return s;
  // Each section: a 32-bit count, then each row's cells.
  const auto section = [&ar](auto& rows, auto cellsOf) -> mv::Status {
    using Row = typename std::decay_t<decltype(rows)>::value_type::element_type;
    std::uint32_t count = static_cast<std::uint32_t>(rows.size());
    if (ar.IsLoading()) {
      count = ar.In().U32();
      if (mv::Status s = ar.Check(); !s.ok()) return s;
      // Each row holds at least two cells of several bytes each: a count the
      // remaining bytes cannot hold is corrupt, not a reason to allocate.
      if (count > ar.In().Remaining()) return mv::Error{"row count past the end of the data"};
      rows.clear();
      rows.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) rows.push_back(std::make_unique<Row>());
    } else {
      ar.Out().U32(count);
    }
    for (auto& row : rows) {
      for (CMVProperty* cell : cellsOf(*row)) {
        if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
      }
    }
    return mv::Status::Ok();
  };
  const auto pointCells = [](CMVPointRow& r) { return std::array<CMVProperty*, 2>{&r.x, &r.y}; };
  if (mv::Status s = section(m_connections, pointCells); !s.ok()) return s;
  // The seldom-used sections are read into lists of their own, kept only
  // when a row came; writing makes none.
  const auto rareSections = [&](CMVPaintRowLists& rare) -> mv::Status {
    if (mv::Status s = section(rare.controls, [](CMVControlPoint& r) {
          return std::array<CMVProperty*, 7>{&r.x, &r.y, &r.xDyn, &r.yDyn, &r.xBehaviour, &r.yBehaviour, &r.comment};
        });
        !s.ok()) {
      return s;
    }
    if (mv::Status s = section(rare.variables, pointCells); !s.ok()) return s;
    if (mv::Status s = section(rare.actions, [](CMVActionRow& r) {
          return std::array<CMVProperty*, 5>{&r.action, &r.menu, &r.prompt, &r.checked, &r.disabled};
        });
        !s.ok()) {
      return s;
    }
    return section(rare.customProps, [](CMVCustomProp& r) {
      return std::array<CMVProperty*, 7>{&r.label, &r.prompt, &r.type, &r.format, &r.value, &r.invisible, &r.verify};
    });
  };
  CMVPaintRowLists read;
  CMVPaintRowLists* rows = RowsBlock();
  const mv::Status status = rareSections(rows ? *rows : read);
  if (!read.IsEmpty()) Rare().rows = std::make_unique<CMVPaintRowLists>(std::move(read));
  return status;
}

mv::Status CMVPaint::SerializeSettings(mv::ObjectStream& ar) {
  // The stored order: the locks (flip locks before the vertex lock), the
  // miscellaneous cells, then the double-click cells.
  const auto serialize = [&ar](CMVSettingCells& cells) {
    CMVProtectionCells& p = cells.protection;
    CMVMiscCells& m = cells.misc;
    return mv::cell::SerializeEach(ar, p.lockWidth, p.lockHeight, p.lockMoveX, p.lockMoveY, p.lockAspect,
                                   p.lockCalcWH, p.lockRotate, p.lockDelete, p.lockBegin, p.lockEnd, p.lockFlipX,
                                   p.lockFlipY, p.lockVertex, m.showObjHandles, m.showCtrlHandles, m.showAlignBox,
                                   m.nonPrinting, m.resizeBehaviour, m.showText, cells.hyperlink, cells.dblClick,
                                   cells.actionDblClick);
  };
  if (!ar.IsLoading()) {
    return serialize(HasSettingCells() ? *SettingsBlock() : const_cast<CMVSettingCells&>(CMVSettingCells::Defaults()));
  }
  if (CMVSettingCells* cells = SettingsBlock()) return serialize(*cells);
  std::unique_ptr<CMVSettingCells> made;
  const mv::Status status =
      mv::ReadLazyBlock(made, serialize, [](const CMVSettingCells& cells) { return cells.IsDefault(); });
  if (made) Rare().settings = std::move(made);
  return status;
}

// ---------------------------------------------------------------------------
// Numbered cells

CMVProperty* CMVPaint::GetSingleCell(int number) {
  if (CMVSettingCells::Holds(number)) return EditSettings().Cell(number);
  switch (number) {
    case 142: return &m_layer;
    case 146: return &m_name;
    case 147: return &DescriptionCell();
    default: return CMVPlaceObject::GetSingleCell(number);
  }
}

CMVProperty* CMVPaint::GetRowCell(int number, int row) {
  if (number >= 74 && number <= 75) {
    CMVPointRow* r = mv::RowAt(RareRows().variables, row);
    return r == nullptr ? nullptr : number == 74 ? &r->x : &r->y;
  }
  if (number >= 76 && number <= 82) {
    CMVControlPoint* r = mv::RowAt(RareRows().controls, row);
    if (r == nullptr) return nullptr;
    CMVProperty* cells[] = {&r->x, &r->y, &r->xDyn, &r->yDyn, &r->xBehaviour, &r->yBehaviour, &r->comment};
    return cells[number - 76];
  }
  if (number == 83 || number == 84) {
    CMVPointRow* r = mv::RowAt(m_connections, row);
    return r == nullptr ? nullptr : number == 83 ? &r->x : &r->y;
  }
  if (number >= 102 && number <= 106) {
    CMVActionRow* r = mv::RowAt(RareRows().actions, row);
    if (r == nullptr) return nullptr;
    CMVProperty* cells[] = {&r->action, &r->menu, &r->prompt, &r->checked, &r->disabled};
    return cells[number - 102];
  }
  if (number >= 107 && number <= 113) {
    CMVCustomProp* r = mv::RowAt(RareRows().customProps, row);
    return r ? r->GetCell(number) : nullptr;
  }
  return CMVPlaceObject::GetRowCell(number, row);
}

const CMVProperty* CMVPaint::UnmadeCell(int number) {
  if (number == kDescriptionNumber) return m_description ? nullptr : &NoDescription();
  if (SettingsBlock() || !CMVSettingCells::Holds(number)) return CMVPlaceObject::UnmadeCell(number);
  return const_cast<CMVSettingCells&>(CMVSettingCells::Defaults()).Cell(number);
}

void CMVPaint::AddUnmadeNumbers(mv::NumberSet& numbers) {
  CMVPlaceObject::AddUnmadeNumbers(numbers);
  if (!m_description) numbers.set(kDescriptionNumber);
  if (SettingsBlock()) return;
  // Worked out once: listing an object's formula cells at open asks.
  static const mv::NumberSet settings = [] {
    mv::NumberSet set;
    for (int number = CMVSettingCells::kFirst; number <= CMVSettingCells::kLast; ++number) set.set(number);
    for (int number = CMVSettingCells::kHyperlink; number <= CMVSettingCells::kActionDblClick; ++number) set.set(number);
    return set;
  }();
  numbers |= settings;
}

int CMVPaint::GetRowCount(int number) const {
  if (number == 74 || number == 75) return GetVariableCount();
  if (number >= 76 && number <= 82) return GetControlPointCount();
  if (number == 83 || number == 84) return GetConnectionPointCount();
  if (number >= 102 && number <= 106) return GetActionCount();
  if (number >= 107 && number <= 113) return GetCustomPropCount();
  return CMVPlaceObject::GetRowCount(number);
}

// ---------------------------------------------------------------------------
// Change protocol

void CMVPaint::PropagatePaintCells(CMVProgressInterface* progress) {
  CMVPlaceObject::PropagateAllCells();
  for (auto& r : m_connections) {
    PropagateCellChange(&r->x);
    PropagateCellChange(&r->y);
  }
  for (auto& r : RareRows().controls) {
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&r->x, &r->y, &r->xDyn, &r->yDyn, &r->xBehaviour,
                                                                  &r->yBehaviour, &r->comment}) {
      PropagateCellChange(cell);
    }
  }
  for (auto& r : RareRows().variables) {
    PropagateCellChange(&r->x);
    PropagateCellChange(&r->y);
  }
  for (auto& r : RareRows().actions) {
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&r->menu, &r->prompt, &r->checked, &r->disabled}) {
      PropagateCellChange(cell);
    }
  }
  for (auto& r : RareRows().customProps) {
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&r->label, &r->prompt, &r->type, &r->format,
                                                                  &r->value, &r->invisible, &r->verify}) {
      PropagateCellChange(cell);
    }
  }
  PropagateCellChange(&m_layer);
  // Cells not made yet hold their defaults and nothing reads them.
  if (CMVSettingCells* settings = SettingsBlock()) {
    for (int number = CMVSettingCells::kFirst; number <= CMVSettingCells::kLast; ++number)
      PropagateCellChange(settings->Cell(number));
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&settings->hyperlink, &settings->dblClick,
                                                                  &settings->actionDblClick}) {
      PropagateCellChange(cell);
    }
  }
  if (progress) progress->StepIt();
}

bool CMVPaint::OnCellChanged(CMVProperty* cell) {
  const bool width = cell == &WidthCell();
  // Every cell of every moved shape comes here: the others go straight on,
  // without the registers the size's followers take.
  if (!width && cell != &HeightCell()) return CMVPlaceObject::OnCellChanged(cell);
  const auto sized = [this, cell, width]() __attribute__((noinline)) {
    (void)CMVPlaceObject::OnCellChanged(cell);
    // Guarded formulas of the rows register no references, so the owner
    // re-decides them itself when the size they follow changes.
    for (auto& r : m_connections) {
      CMVProperty& c = width ? static_cast<CMVProperty&>(r->x) : r->y;
      if (c.IsGuarded()) PropagateCellChange(&c);
    }
    for (auto& r : RareRows().controls) {
      CMVProperty& c = width ? static_cast<CMVProperty&>(r->x) : r->y;
      if (c.IsGuarded()) PropagateCellChange(&c);
    }
    // So do the text block's frame cells (its size reads both of ours).
    if (m_text) {
      CMVProperty& pin = width ? static_cast<CMVProperty&>(m_text->PinXCell()) : m_text->PinYCell();
      for (CMVProperty* c : {&pin, static_cast<CMVProperty*>(&m_text->WidthCell()),
                             static_cast<CMVProperty*>(&m_text->HeightCell())})
        if (c->IsGuarded()) m_text->PropagateCellChange(c);
    }
    return true;
  };
  return sized();
}

// The placed object's version ends with the virtual RecompileEventFormulas,
// which covers the protection, miscellaneous and double-click cells.
void CMVPaint::RecompileFormulas(const mv::IPastedIdMap* ids) {
  CMVPlaceObject::RecompileFormulas(ids);
  for (auto& r : m_connections) {
    RecompileFormula(nullptr, &r->x, 83);
    RecompileFormula(nullptr, &r->y, 84);
  }
  for (auto& r : RareRows().controls) {
    int n = 76;
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&r->x, &r->y, &r->xDyn, &r->yDyn, &r->xBehaviour,
                                                                  &r->yBehaviour, &r->comment}) {
      RecompileFormula(nullptr, cell, n++);
    }
  }
  for (auto& r : RareRows().variables) {
    RecompileFormula(nullptr, &r->x, 74);
    RecompileFormula(nullptr, &r->y, 75);
  }
  for (auto& r : RareRows().actions) {
    int n = 102;
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&r->action, &r->menu, &r->prompt, &r->checked,
                                                                  &r->disabled}) {
      RecompileFormula(nullptr, cell, n++);
    }
  }
  for (auto& r : RareRows().customProps) {
    for (int n = 107; n <= 113; ++n) RecompileFormula(nullptr, r->GetCell(n), n);
  }
  RecompileFormula(nullptr, &m_layer, kLayerNumber);
  // A copied text block's formulas still name the cells they were copied
  // with until they are compiled against this object.
  if (m_text) m_text->RecompileFormulas(ids);
}

void CMVPaint::RecompileEventFormulas() {
  CMVPlaceObject::RecompileEventFormulas();
  // Cells not made yet have no formula.
  if (CMVSettingCells* settings = SettingsBlock()) {
    for (int n : {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 66, 67, 65, 68, 69, 70, 71, 72, 73, 144, 145})
      RecompileFormula(nullptr, settings->Cell(n), n);
  }
}

// ---------------------------------------------------------------------------
// Setters

bool CMVPaint::SetLockWidth(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 55, value, 97); }
bool CMVPaint::SetLockHeight(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 56, value, 98); }
bool CMVPaint::SetLockAspect(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 59, value, 99); }
bool CMVPaint::SetLockMoveX(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 57, value, 100); }
bool CMVPaint::SetLockMoveY(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 58, value, 101); }
bool CMVPaint::SetLockRotate(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 61, value, 102); }
bool CMVPaint::SetLockBegin(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 63, value, 103); }
bool CMVPaint::SetLockEnd(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 64, value, 104); }
bool CMVPaint::SetLockDelete(CMVUndoManager* undo, bool value) { return SetSettingBool(undo, 62, value, 105); }

bool CMVPaint::SetSettingBool(CMVUndoManager* undo, int number, bool value, int command) {
  if (!SettingsBlock() && value == UnmadeCell(number)->GetBool()) return false;
  return SetBool(static_cast<CMVBoolProp*>(EditSettings().Cell(number)), number, value, undo, command);
}

bool CMVPaint::SetSettingByte(CMVUndoManager* undo, int number, std::uint8_t value, int command) {
  if (!SettingsBlock() && value == UnmadeCell(number)->GetByte()) return false;
  return SetByte(EditSettings().Cell(number), number, value, undo, command);
}

bool CMVPaint::SetActionDblClick(CMVUndoManager* undo, std::uint8_t value) {
  return SetSettingByte(undo, CMVSettingCells::kActionDblClick, value, kActionDblClickCommand);
}

void CMVPaint::SetDoubleClick(CMVUndoManager* undo, std::uint8_t behaviour) {
  if (behaviour == kDblClickAction && GetActionDblClick() > GetActionCount()) {
    (void)SetSettingByte(undo, CMVSettingCells::kActionDblClick, 0, kActionDblClickCommand);
  }
  (void)SetSettingByte(undo, CMVSettingCells::kDblClick, behaviour, kDblClickCommand);
}

void CMVPaint::SetHyperlink(std::int32_t id, CMVUndoManager* undo) {
  if (SettingsBlock() || id != 0) (void)SetInt(&EditSettings().hyperlink, 143, id, undo, kHyperlinkCommand);
  (void)SetSettingByte(undo, CMVSettingCells::kDblClick, id != 0 ? kDblClickHyperlink : kDblClickDefault,
                       kDblClickCommand);
}

// ---------------------------------------------------------------------------
// Protection, layers, visibility

bool CMVPaint::IsLocked(int kind) const {
  const CMVProtectionCells& p = Protection();
  switch (kind) {
    case kLockAspect: return p.lockAspect.GetBool();
    case kLockRotate: return p.lockRotate.GetBool();
    case kLockMoveX: return p.lockMoveX.GetBool();
    case kLockMoveY: return p.lockMoveY.GetBool();
    case kLockWidth: return p.lockWidth.GetBool();
    case kLockHeight: return p.lockHeight.GetBool();
    case kLockDelete: return p.lockDelete.GetBool();
    case kLockBegin: return p.lockBegin.GetBool();
    case kLockEnd: return p.lockEnd.GetBool();
    case kLockCalcWH: return p.lockCalcWH.GetBool();
    case kLockFlipX: return p.lockFlipX.GetBool();
    case kLockFlipY: return p.lockFlipY.GetBool();
    case kLockVertex: return p.lockVertex.GetBool();
    default: return false;
  }
}

mv::IPaintDocument* CMVPaint::GetPaintDocument() {
  return m_owner ? mv::CachedCast<mv::IPaintDocument>(GetDocument()) : nullptr;
}

double CMVPaint::GetDocumentScale() {
  mv::IPaintDocument* document = GetPaintDocument();
  return document ? document->GetDrawingScale() : 1.0;
}

bool CMVPaint::IsOnVisibleLayer() {
  mv::IPaintDocument* document = GetPaintDocument();
  return document == nullptr || GetLayer() == 0 || document->IsLayerVisible(GetLayer());
}

bool CMVPaint::IsOnLockedLayer() {
  mv::IPaintDocument* document = GetPaintDocument();
  return document != nullptr && document->IsLayerLocked(GetLayer());
}

bool CMVPaint::IsOnSelectableLayer() {
  mv::IPaintDocument* document = GetPaintDocument();
  if (document == nullptr) return true;
  const std::int32_t layer = GetLayer();
  return !document->IsLayerLocked(layer) && (layer == 0 || document->IsLayerVisible(layer));
}

bool CMVPaint::IsOnPrintableLayer() {
  mv::IPaintDocument* document = GetPaintDocument();
  return document != nullptr && document->IsLayerPrintable(GetLayer());
}

bool CMVPaint::IsHitTestable() {
  mv::IPaintDocument* document = GetPaintDocument();
  if (document == nullptr) return true;
  return document->IsLayerVisible(GetLayer()) && !document->IsLayerLocked(GetLayer());
}

CMVCommonObj* CMVPaint::HitTestTextBlock(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable() || m_text == nullptr) return nullptr;
  return m_text->HitTestTextBlock(tool, point) != nullptr ? static_cast<CMVPlaceObject*>(this) : nullptr;
}

CMVPlaceObject* CMVPaint::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (HitTestTextBlock(tool, point) != nullptr) return this;
  return CMVPlaceObject::HitTestPoint(tool, point);
}

bool CMVPaint::IsDrawable(const CMVHyperLink** link) {
  mv::IPaintDocument* document = GetPaintDocument();
  if (document && !document->IsLayerVisible(GetLayer())) return false;
  if (Misc().nonPrinting.GetBool()) return false;
  if (link && GetHyperlink() != 0) {
    CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr;
    *link = book ? book->FindLink(GetHyperlink()) : nullptr;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Lookups

CMVPaint* CMVPaint::FindByName(std::u16string_view text) { return m_name.GetText() == text ? this : nullptr; }

CMVPaint* CMVPaint::FindHyperlinkedAncestor(CMVPaint* stop) {
  mv::IPaintDocument* document = GetPaintDocument();
  CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr;
  for (CMVPaint* object = this; object != nullptr && object != stop;) {
    if (book && object->GetHyperlink() != 0) {
      const CMVHyperLink* link = book->FindLink(object->GetHyperlink());
      if (link && link->GetKind() != 0) return object;
    }
    CMVPaintOwner* owner = object->GetOwner();
    object = owner ? owner->AsPaint() : nullptr;
  }
  return nullptr;
}

void CMVPaint::RemapHyperlinks(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  for (const auto& [oldId, newId] : pairs) {
    if (GetHyperlink() == oldId) {
      if (SettingsBlock() || newId != 0) EditSettings().hyperlink.SetInt(newId);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Hit tests

CMVPlaceObject* CMVPaint::HitTestConnectionPoints(const MVDPoint& tolerance, const MVDPoint& point,
                                                  mv::HandleHit& hit) {
  // The layer test asks the document, and the glue search asks every shape
  // of the page: it waits until a point is near.
  if (m_dragKind != -1 || m_connections.empty()) return nullptr;
  const MVDPoint p = WorldToLocal(point);
  constexpr double kSlack = 1e-8;
  for (std::size_t i = 0; i < m_connections.size(); ++i) {
    const CMVPointRow& r = *m_connections[i];
    if (std::fabs(p.x - r.x.GetDouble()) <= tolerance.x + kSlack &&
        std::fabs(p.y - r.y.GetDouble()) <= tolerance.y + kSlack) {
      if (!IsHitTestable()) return nullptr;
      hit.kind = kPartConnection;
      hit.index = static_cast<std::int32_t>(i);
      return this;
    }
  }
  return nullptr;
}

bool mv::FindSidePoint(const MVDPoint& p, double w, double h, const MVDPoint& tolerance, HandleHit& hit) {
  const auto near = [&p](const MVDPoint& c, double tx, double ty) {
    return std::fabs(p.x - c.x) <= tx && std::fabs(p.y - c.y) <= ty;
  };
  const struct {
    MVDPoint at;
    std::int32_t side;
  } sides[] = {{{0, h / 2}, 1}, {{w / 2, h}, 4}, {{w, h / 2}, 3}, {{w / 2, 0}, 2}};
  for (const auto& s : sides) {
    if (near(s.at, tolerance.x, tolerance.y)) {
      hit.kind = CMVPaint::kPartSide;
      hit.index = s.side;
      return true;
    }
  }
  // A small object's centre keeps a fifth of its half size as tolerance.
  const double tx = std::max(tolerance.x, 0.2 * w / 2);
  const double ty = std::max(tolerance.y, 0.2 * h / 2);
  if (near({w / 2, h / 2}, tx, ty)) {
    hit.kind = CMVPaint::kPartCentre;
    hit.index = 5;
    return true;
  }
  return false;
}

CMVPlaceObject* CMVPaint::HitTestSidePoints(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit) {
  if (m_dragKind != -1) return nullptr;
  // The layer test waits until a point is near, as for connection points.
  mv::HandleHit found;
  if (!mv::FindSidePoint(WorldToLocal(point), GetWidth(), GetHeight(), tolerance, found) || !IsHitTestable())
    return nullptr;
  hit = found;
  return this;
}

CMVPlaceObject* CMVPaint::HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                         mv::HandleHit& hit) {
  if (!IsHitTestable()) return nullptr;
  // The text-box tool's handles are those of the text block, drawn in its
  // place; the hit names this object, whose selection entry holds them.
  if (m_text && (handleSet == 2 || handleSet == 3))
    return m_text->HitTestHandles(tolerance, point, handleSet, hit) != nullptr ? this : nullptr;
  const MVDPoint p = WorldToLocal(point);
  const auto near = [&p, &tolerance](double x, double y) {
    return std::fabs(p.x - x) <= tolerance.x && std::fabs(p.y - y) <= tolerance.y;
  };
  static constexpr int kControlSets[] = {0, 1, 8, 10, 12, 18, 19};
  if (ShowsCtrlHandles() && std::find(std::begin(kControlSets), std::end(kControlSets), handleSet) !=
                                std::end(kControlSets)) {
    for (std::size_t i = 0; i < RareRows().controls.size(); ++i) {
      const CMVControlPoint& r = *RareRows().controls[i];
      if (r.IsShown() && near(r.x.GetDouble(), r.y.GetDouble())) {
        hit.kind = kPartControl;
        hit.index = static_cast<std::int32_t>(i);
        return this;
      }
    }
  }
  if (CMVPlaceObject* own = CMVPlaceObject::HitTestHandles(tolerance, point, handleSet, hit)) return own;
  mv::IPaintDocument* document = GetPaintDocument();
  if (document && document->ShowsConnectionPoints()) {
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
      if (near(m_connections[i]->x.GetDouble(), m_connections[i]->y.GetDouble())) {
        hit.kind = kPartConnection;
        hit.index = static_cast<std::int32_t>(i);
        return this;
      }
    }
  }
  return nullptr;
}

bool CMVPaint::PaintText(CMVTool& tool, int flags) {
  // The shadow and fill passes run beneath the other objects: the text
  // belongs to the pass that draws the object itself.
  if (m_text && (flags == 0 || flags == 1)) (void)m_text->PaintText(tool, flags);
  return true;
}

bool CMVPaint::IsVisibleInTool(CMVTool& tool, int mode) {
  if (CMVPortDC* dc = tool.GetDC()) {
    if (dc->IsPrinter()) {
      mv::IPaintDocument* document = GetPaintDocument();
      if (document == nullptr || Misc().nonPrinting.GetBool() || !document->IsLayerPrintable(GetLayer())) return false;
    } else if (!IsOnVisibleLayer()) {
      return false;
    }
  }
  // A text block reaching past the object lets it paint where only the text
  // lies, never when the object itself is excluded: a dragged shape would
  // be painted into the scene kept under it and stay behind there.
  if (!tool.ShouldPaintObject(static_cast<CMVPlaceObject*>(this))) return false;
  if (CMVPlaceObject::IsVisibleInTool(tool, mode)) return true;
  return m_text != nullptr && m_text->IsVisibleInTool(tool, mode);
}

void CMVPaint::DrawFrameFeedback(CMVTool& tool, int option, int toolMode) {
  if (!Misc().showAlignBox.GetBool()) return;
  if (m_text && (toolMode == 2 || toolMode == 3) && option != 8) m_text->DrawFrameFeedback(tool, option, toolMode);
  else CMVPlaceObject::DrawFrameFeedback(tool, option, toolMode);
}

int CMVPaint::DrawHandles(CMVTool& tool, int style, int extra, int handleSet,
                          const std::vector<mv::HandleHit>* highlights) {
  if (m_text && (handleSet == 2 || handleSet == 3)) return m_text->DrawHandles(tool, style, extra, handleSet, highlights);
  return CMVPlaceObject::DrawHandles(tool, style, extra, handleSet, highlights);
}

// ---------------------------------------------------------------------------
// Scaling and styles

bool CMVPaint::ScaleBy(double factor, bool honourLocks) {
  if (factor == 1.0) return false;
  if (honourLocks && (GetResizeBehaviour() & 4) != 0) return false;
  (void)CMVPlaceObject::ScaleBy(factor);
  for (auto& r : m_connections) {
    r->x.SetDouble(r->x.GetDouble() * factor);
    r->y.SetDouble(r->y.GetDouble() * factor);
  }
  for (auto& r : RareRows().controls) {
    r->x.SetDouble(r->x.GetDouble() * factor);
    r->y.SetDouble(r->y.GetDouble() * factor);
  }
  if (m_text) (void)m_text->ScaleBy(factor);
  return true;
}

const mv::AppliedStyle* CMVPaint::ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  constexpr std::uint8_t kTextGroups = 0x10 | 0x20 | 0x40;
  if (m_text && (style == nullptr || (style->includes & kTextGroups) != 0)) m_text->ApplyTextStyle(style, undo);
  return style;
}

bool CMVPaint::TextFillsFrame() { return !IsOneDimensional() && m_text != nullptr && m_text->FillsOwnerFrame(); }

// ---------------------------------------------------------------------------
// Free helpers

bool mv::GetAveragePinWorld(const std::vector<CMVPaint*>& objects, MVDPoint& point, bool) {
  MVDPoint sum{0, 0};
  int count = 0;
  for (CMVPaint* object : objects) {
    if (object == nullptr) continue;
    const MVDPoint pin = object->GetPinWorld();
    sum.x += pin.x;
    sum.y += pin.y;
    ++count;
  }
  if (count == 0) return false;
  point = {sum.x / count, sum.y / count};
  return true;
}
