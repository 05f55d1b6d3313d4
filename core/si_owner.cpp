#include "core/si_owner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/reference_memo.h"
#include "core/si_table.h"
#include "core/util/small_vector.h"

namespace {

std::optional<std::u16string> g_currentStyleName;
std::u16string g_formulaText;

constexpr int kPageTypeCode = 44;

bool IsReferenceItem(const MVFormulaItem& item) {
  return (item.opcode == mv::op::kOperand || item.opcode == mv::op::kDependency) && item.operand;
}

bool IsNavigation(std::int32_t opcode) {
  return (opcode >= mv::op::kChild && opcode <= mv::op::kObjId) || opcode == mv::op::kParent;
}

// Moves `current` along one navigation item; null when the step finds nothing.
CMVSIOwner* Navigate(CMVSIOwner* current, const MVFormulaItem& item) {
  if (current == nullptr) return nullptr;
  const std::int32_t arg = item.operand ? item.operand->GetInt() : 0;
  switch (item.opcode) {
    case mv::op::kChild: return current->GetChild(arg);
    case mv::op::kServiceId: return current->FindServiceObjectById(arg);
    case mv::op::kShapeId: return current->FindShapeById(arg);
    case mv::op::kObjId: return current->FindObjectById(arg);
    default: return current->GetContainer();
  }
}

// Style references name their style by the text constant two items before.
void TakeStyleName(std::span<const MVFormulaItem> items, std::size_t i) {
  if (i >= 2 && items[i - 2].operand && items[i - 2].operand->GetTextPtr()) {
    mv::SetCurrentStyleName(*items[i - 2].operand->GetTextPtr());
  } else {
    mv::SetCurrentStyleName(std::nullopt);
  }
}

}  // namespace

const std::optional<std::u16string>& mv::GetCurrentStyleName() { return g_currentStyleName; }
void mv::SetCurrentStyleName(std::optional<std::u16string> name) { g_currentStyleName = std::move(name); }

std::unique_ptr<CMVSITable> CMVSIOwner::GetPropertyTable(std::uint32_t) { return nullptr; }

bool CMVSIOwner::ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>&) { return false; }

bool CMVSIOwner::NoteChanged(CMVProperty*) {
  m_changeFlags |= kChanged;
  return false;
}

CMVSIOwner* CMVSIOwner::GetDocument() {
  CMVSIOwner* container = GetContainer();
  return container ? container->GetDocument() : nullptr;
}

CMVSIOwner* CMVSIOwner::GetPage() {
  CMVSIOwner* container = GetContainer();
  return container ? container->GetPage() : nullptr;
}

CMVSIOwner* CMVSIOwner::GetChild(std::int32_t) { return nullptr; }
bool CMVSIOwner::GetObjectId(std::int32_t&) const { return false; }

CMVSIOwner* CMVSIOwner::FindObjectById(std::int32_t id) {
  CMVSIOwner* document = GetDocument();
  if (document != nullptr && document != this) {
    if (CMVSIOwner* found = document->FindObjectById(id)) return found;
  } else if (document == nullptr) {
    CMVSIOwner* top = this;
    while (CMVSIOwner* up = top->GetContainer()) top = up;
    if (top != this) {
      if (CMVSIOwner* found = top->FindObjectById(id)) return found;
    }
  }
  std::int32_t own = 0;
  return GetObjectId(own) && own == id ? this : nullptr;
}

CMVSIOwner* CMVSIOwner::FindShapeById(std::int32_t id) {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->FindShapeById(id) : nullptr;
}

CMVSIOwner* CMVSIOwner::FindServiceObjectById(std::int32_t id) {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->FindServiceObjectById(id) : nullptr;
}

CMVSIOwner* CMVSIOwner::FindPageById(std::int32_t id) {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->FindPageById(id) : nullptr;
}

CMVProperty* CMVSIOwner::GetSingleCell(int) { return nullptr; }
CMVProperty* CMVSIOwner::GetRowCell(int, int) { return nullptr; }
CMVProperty* CMVSIOwner::GetSectionCell(int, int) { return nullptr; }
CMVProperty* CMVSIOwner::GetGeometryCell(int, int, int) { return nullptr; }
int CMVSIOwner::GetRowCount(int) const { return 0; }
int CMVSIOwner::GetGeometrySectionCount() const { return 0; }
int CMVSIOwner::GetGeometryRowCount(int) const { return 0; }

CMVProperty* CMVSIOwner::GetStyleCell(int number, const std::u16string& styleName) {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->GetStyleCell(number, styleName) : nullptr;
}

// ---------------------------------------------------------------------------
// Number <-> cell

CMVProperty* CMVSIOwner::LookUp(int number, int row, int section) {
  const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
  switch (info.owner) {
    case mv::CellOwner::kNobody:
      return nullptr;
    case mv::CellOwner::kStyle: {
      // 244 and 245 reach the style's fill alpha cells like every other style
      // number, so that a stored reference to them binds again after loading;
      // 246 and 247 name no style cell.
      const auto& name = mv::GetCurrentStyleName();
      return name ? GetStyleCell(number, *name) : nullptr;
    }
    default:
      break;
  }
  switch (info.index) {
    case mv::CellIndex::kSectionRow: return GetGeometryCell(number, section, row);
    case mv::CellIndex::kSection: return GetSectionCell(number, section);
    case mv::CellIndex::kRow: return GetRowCell(number, row);
    case mv::CellIndex::kNone: break;
  }
  if (CMVProperty* cell = GetSingleCell(number)) return cell;
  // Placed objects answer the document's cells and the page name by asking.
  CMVSIOwner* holder = nullptr;
  if (info.owner == mv::CellOwner::kDocument) holder = GetDocument();
  if (info.owner == mv::CellOwner::kPage) holder = GetPage();
  return holder && holder != this ? holder->GetSingleCell(number) : nullptr;
}

CMVProperty* CMVSIOwner::GetCell(int number, int row, int section) {
  if (number <= 0 || number >= mv::kNumberLimit) return nullptr;
  return LookUp(number, row, section);
}

const CMVProperty* CMVSIOwner::ReadCell(int number, int row, int section) {
  if (number <= 0 || number >= mv::kNumberLimit) return nullptr;
  if (mv::GetPropertyInfo(number).index == mv::CellIndex::kNone) {
    if (const CMVProperty* unmade = UnmadeCell(number)) return unmade;
  }
  return LookUp(number, row, section);
}

bool CMVSIOwner::Probe(int number, const CMVProperty* cell, int& first, int& second) {
  first = 0;
  second = 0;
  if (cell == nullptr || number <= 0 || number >= mv::kNumberLimit) return false;
  const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
  if (info.owner == mv::CellOwner::kNobody) return false;
  if (info.owner == mv::CellOwner::kStyle) return LookUp(number, 0, 0) == cell;
  switch (info.index) {
    case mv::CellIndex::kSectionRow:
      for (int s = GetGeometrySectionCount() - 1; s >= 0; --s) {
        for (int r = GetGeometryRowCount(s) - 1; r >= 0; --r) {
          if (GetGeometryCell(number, s, r) == cell) {
            first = s;
            second = r;
            return true;
          }
        }
      }
      return false;
    case mv::CellIndex::kSection:
      for (int s = GetGeometrySectionCount() - 1; s >= 0; --s) {
        if (GetSectionCell(number, s) == cell) {
          first = s;
          return true;
        }
      }
      return false;
    case mv::CellIndex::kRow:
      for (int r = GetRowCount(number) - 1; r >= 0; --r) {
        if (GetRowCell(number, r) == cell) {
          second = r;
          return true;
        }
      }
      return false;
    case mv::CellIndex::kNone:
      return UnmadeCell(number) == nullptr && LookUp(number, 0, 0) == cell;
  }
  return false;
}

static_assert(mv::NumberSet().size() == mv::kNumberLimit);

namespace {

// The numbers a cell owner can answer below the style numbers, in number
// order, with how each is indexed: worked out once, not for every listing.
struct ListedNumber {
  int number;
  mv::CellIndex index;
};

const std::vector<ListedNumber>& ListedNumbers() {
  static const std::vector<ListedNumber> numbers = [] {
    std::vector<ListedNumber> list;
    for (int number = 1; number < mv::kFirstStyleNumber; ++number) {
      const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
      if (info.owner != mv::CellOwner::kNobody) list.push_back({number, info.index});
    }
    return list;
  }();
  return numbers;
}

// Per class of cell owner, the numbers ListCellsAmong found wanted cells
// under, in number order. Per thread: readers on several threads share no
// state.
std::vector<ListedNumber>& NumberHints(const std::type_info& type) {
  thread_local std::vector<std::pair<const std::type_info*, std::vector<ListedNumber>>> hints;
  for (auto& [known, numbers] : hints)
    if (*known == type) return numbers;
  return hints.emplace_back(&type, std::vector<ListedNumber>{}).second;
}

}  // namespace

// Calls `visit(cell, number)` with every cell the object answers itself
// (null ones included), in number order, until it answers false; with
// `ownOnly`, not with those of numbers answered with other objects' cells.
template <class Numbers, class Visit>
void CMVSIOwner::VisitNumberedCells(bool ownOnly, const Numbers& numbers, Visit visit) {
  // Counting rows can cost a walk of them (a text counts its shape's by
  // asking for cells): each count is taken once, when first needed.
  int sections = -1;
  mv::SmallVector<int, 8> geometryRows;
  // Listing makes no cell: one not made yet holds its default only.
  bool unmadeKnown = false;
  mv::NumberSet unmade;
  mv::NumberSet others;
  if (ownOnly) AddNumbersAnsweredByOthers(others);
  const auto countSections = [&] {
    if (sections >= 0) return;
    sections = GetGeometrySectionCount();
    for (int s = 0; s < sections; ++s) geometryRows.push_back(GetGeometryRowCount(s));
  };
  for (const auto& [number, index] : numbers) {
    if (others[static_cast<std::size_t>(number)]) continue;
    switch (index) {
      case mv::CellIndex::kSectionRow:
        countSections();
        for (int s = 0; s < sections; ++s) {
          for (int r = 0; r < geometryRows[static_cast<std::size_t>(s)]; ++r) {
            if (!visit(GetGeometryCell(number, s, r), number)) return;
          }
        }
        break;
      case mv::CellIndex::kSection:
        countSections();
        for (int s = 0; s < sections; ++s) {
          if (!visit(GetSectionCell(number, s), number)) return;
        }
        break;
      case mv::CellIndex::kRow: {
        const int rows = GetRowCount(number);
        for (int r = 0; r < rows; ++r) {
          if (!visit(GetRowCell(number, r), number)) return;
        }
        break;
      }
      case mv::CellIndex::kNone:
        if (!unmadeKnown) {
          AddUnmadeNumbers(unmade);
          unmadeKnown = true;
        }
        if (unmade[static_cast<std::size_t>(number)]) break;
        if (!visit(GetSingleCell(number), number)) return;
        break;
    }
  }
}

std::vector<std::pair<CMVProperty*, int>> CMVSIOwner::ListCells(bool ownOnly) {
  std::vector<std::pair<CMVProperty*, int>> cells;
  cells.reserve(64);
  // A cell answering to two numbers is listed under the first. Searching
  // the list for every cell made listing quadratic: a filter of address
  // bits leaves the search to the few cells whose bit is taken.
  std::uint64_t listed[16] = {};
  VisitNumberedCells(ownOnly, ListedNumbers(), [&](CMVProperty* cell, int number) {
    if (cell == nullptr) return true;
    const std::size_t bit = (reinterpret_cast<std::uintptr_t>(cell) >> 4) & 1023;
    std::uint64_t& word = listed[bit >> 6];
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    if ((word & mask) != 0) {
      for (const auto& known : cells) {
        if (known.first == cell) return true;
      }
    }
    word |= mask;
    cells.emplace_back(cell, number);
    return true;
  });
  return cells;
}

std::vector<std::pair<CMVProperty*, int>> CMVSIOwner::ListCellsAmong(std::span<CMVProperty* const> wanted) {
  std::vector<std::pair<CMVProperty*, int>> cells;
  if (wanted.empty()) return cells;
  cells.reserve(wanted.size());
  // The wanted cells, each once, in a small open table by address with
  // whether each was found: one answering a second number is not found
  // again, and the walk ends with the last. A cell met is looked up in a
  // probe or two, where a scan of the cells left cost a pass per cell
  // found. Most cells the walk meets are not wanted: a filter of address
  // bits turns them away first.
  struct Wanted {
    CMVProperty* cell = nullptr;  // null: a free slot
    bool found = false;
  };
  std::size_t capacity = 8;
  while (capacity < wanted.size() + wanted.size() / 2) capacity *= 2;
  const std::size_t mask = capacity - 1;
  const auto home = [mask](const CMVProperty* cell) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(cell) >> 3) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  };
  mv::SmallVector<Wanted, 64> table;
  table.assign(capacity, Wanted{});
  const auto bit = [](const CMVProperty* cell) { return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(cell) >> 3) & 63); };
  std::uint64_t filter = 0;
  // A null cell is never met: as one of the cells left, it keeps the walk
  // from ending early and from being complete.
  std::size_t distinct = 0;
  bool wantsNull = false;
  for (CMVProperty* cell : wanted) {
    if (cell == nullptr) {
      wantsNull = true;
      continue;
    }
    std::size_t i = home(cell);
    while (table[i].cell != nullptr && table[i].cell != cell) i = (i + 1) & mask;
    if (table[i].cell != nullptr) continue;
    table[i].cell = cell;
    ++distinct;
    filter |= bit(cell);
  }
  std::size_t left = 0;
  const auto take = [&](CMVProperty* cell, int number) {
    std::size_t i = home(cell);
    while (table[i].cell != cell) {
      if (table[i].cell == nullptr) return true;
      i = (i + 1) & mask;
    }
    if (table[i].found) return true;
    table[i].found = true;
    cells.emplace_back(cell, number);
    return --left != 0;
  };
  bool walked = false;
  const auto walk = [&](const std::vector<ListedNumber>& numbers) {
    cells.clear();
    if (walked) {
      for (Wanted& entry : table) entry.found = false;
    }
    walked = true;
    left = distinct + (wantsNull ? 1 : 0);
    VisitNumberedCells(true, numbers, [&](CMVProperty* cell, int number) {
      return cell == nullptr || (filter & bit(cell)) == 0 || take(cell, number);
    });
    return left == 0;
  };
  // The numbers objects of the class held the wanted cells under before
  // are walked first: a file's objects of one class mostly hold formulas
  // in the same cells, and a walk of every number made a reader list each
  // object's hundreds of cells. Which numbers answer a cell is the class's
  // layout, so the cells found so come under the numbers and in the order
  // the whole walk gives; the whole walk is left for a cell not found.
  std::vector<ListedNumber>& hinted = NumberHints(typeid(*this));
  if (!hinted.empty() && walk(hinted)) return cells;
  (void)walk(ListedNumbers());
  for (const auto& [cell, number] : cells) {
    const auto at = std::lower_bound(hinted.begin(), hinted.end(), number,
                                     [](const ListedNumber& n, int k) { return n.number < k; });
    if (at == hinted.end() || at->number != number) hinted.insert(at, ListedNumber{number, mv::GetPropertyInfo(number).index});
  }
  return cells;
}

int CMVSIOwner::FindNumber(const CMVProperty* cell, int* first, int* second) {
  for (int number = 1; number < mv::kNumberLimit; ++number) {
    int f = 0, s = 0;
    if (Probe(number, cell, f, s)) {
      if (first) *first = f;
      if (second) *second = s;
      return number;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Binding

bool CMVSIOwner::UnbindReferences(CMVFormula* formula) {
  if (formula == nullptr) return false;
  if (formula->HasFlag(CMVFormula::kUnbound)) return true;
  MVFormulaItems& items = formula->Items();
  // Every change is worked out before one is made: a formula that cannot be
  // unbound stays exactly as it was, without a copy of its items. Most
  // formulas hold a few references: their changes stay in place.
  UnboundOperands changes;
  if (!FindUnboundOperands(items, changes)) return false;
  for (const UnboundOperand& change : changes) {
    items[change.at].operand->SetUnboundRef(change.first, change.second, change.tag, change.aux);
  }
  formula->SetFlag(CMVFormula::kUnbound);
  return true;
}

bool CMVSIOwner::FindUnboundOperands(std::span<const MVFormulaItem> items, UnboundOperands& changes,
                                     mv::ReferenceMemo* memo) {
  changes.clear();
  CMVSIOwner* current = this;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem& item = items[i];
    if (IsNavigation(item.opcode)) {
      const std::int32_t arg = item.operand ? item.operand->GetInt() : 0;
      if (memo == nullptr) {
        current = Navigate(current, item);
      } else if (CMVSIOwner* to = nullptr; memo->FindStep(current, item.opcode, arg, to)) {
        current = to;
      } else {
        to = Navigate(current, item);
        memo->KeepStep(current, item.opcode, arg, to);
        current = to;
      }
      if (current == nullptr && item.opcode == mv::op::kChild) return false;
      continue;
    }
    const std::int16_t tag = IsReferenceItem(item) ? item.operand->GetTag() : 0;
    const auto at = static_cast<std::uint32_t>(i);
    if (tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef) {
      const int number = item.operand->GetAux();
      if (mv::IsStyleNumber(number)) TakeStyleName(items, i);
      if (current == nullptr) return false;
      int first = 0, second = 0;
      // A reference to no cell (a number no object answers) stays one.
      if (const CMVProperty* cell = item.operand->GetCellRef();
          cell != nullptr && (memo == nullptr || !memo->FindProbe(current, cell, number, first, second))) {
        if (!current->Probe(number, cell, first, second)) return false;
        if (memo != nullptr) memo->KeepProbe(current, cell, number, first, second);
      }
      std::int32_t a = 0, b = 0;
      if (item.operand->GetCellRef() != nullptr) {
        switch (mv::GetPropertyInfo(number).index) {
          case mv::CellIndex::kSectionRow: a = first + 1; b = second + 1; break;
          case mv::CellIndex::kSection: a = first + 1; break;
          case mv::CellIndex::kRow: b = second + 1; break;
          case mv::CellIndex::kNone: break;
        }
      }
      changes.push_back({at, static_cast<std::int16_t>(tag + 9), number, a, b});
    } else if (tag == MVValue::kObject) {
      CMVSIOwner* object = item.operand->GetObject();
      std::int32_t id = 0;
      if (object != nullptr && object->GetObjectId(id)) {
        changes.push_back({at, MVValue::kUnboundObject, item.operand->GetAux(),
                           object->IsKindOf(kPageTypeCode) ? kPageTypeCode : 0, id});
      }
    }
    current = this;
  }
  return true;
}

void CMVSIOwner::BindReferences(CMVFormula* formula) {
  if (formula == nullptr || !formula->HasFlag(CMVFormula::kUnbound)) return;
  MVFormulaItems& items = formula->Items();
  CMVSIOwner* current = this;
  for (std::size_t i = 0; i < items.size(); ++i) {
    MVFormulaItem& item = items[i];
    if (IsNavigation(item.opcode)) {
      current = Navigate(current, item);
      continue;
    }
    const std::int16_t tag = IsReferenceItem(item) ? item.operand->GetTag() : 0;
    if (tag >= MVValue::kUnboundCellRef && tag < MVValue::kUnboundObject) {
      const int number = item.operand->GetAux();
      if (mv::IsStyleNumber(number)) TakeStyleName(items, i);
      // Stored row and section are counted from 1; the lowest int names none.
      const auto index = [](std::int32_t stored) { return stored > INT32_MIN ? stored - 1 : -1; };
      CMVProperty* cell = current ? current->GetCell(number, index(item.operand->GetSecondId()),
                                                     index(item.operand->GetFirstId()))
                                  : nullptr;
      item.operand->SetCellRef(cell, static_cast<std::int16_t>(tag - 9), number);
    } else if (tag == MVValue::kUnboundObject) {
      const std::int32_t kind = item.operand->GetFirstId(), id = item.operand->GetSecondId();
      const std::int32_t aux = item.operand->GetAux();
      std::int32_t currentId = 0;
      const bool currentMatches = current && current->GetObjectId(currentId) && currentId == id;
      CMVSIOwner* object = nullptr;
      if (kind != kPageTypeCode) {
        object = currentMatches ? current : (current ? current : this)->FindObjectById(id);
      } else {
        object = currentMatches && current->IsKindOf(kPageTypeCode) ? current : FindPageById(id);
      }
      item.operand->SetObject(object);
      item.operand->SetAux(aux);
    }
    current = this;
  }
  formula->ClearFlag(CMVFormula::kUnbound);
}

// ---------------------------------------------------------------------------
// Default formulas

bool CMVSIOwner::IsDefaultFormula(const CMVFormula& formula, int number) {
  if (!HasPaintedPart() || formula.HasFlag(CMVFormula::kSyntaxError)) return false;
  const MVFormulaItems& items = formula.Items();
  const std::size_t size = items.size();
  auto ref = [&](std::size_t i, int n) {
    return mv::op::HasOperand(items[i].opcode) && items[i].operand && items[i].operand->GetAux() == n && n != 0;
  };
  auto plain = [&](std::size_t i) {
    return mv::op::HasOperand(items[i].opcode) && items[i].operand && items[i].operand->GetAux() == 0;
  };
  auto is = [&](std::size_t i, std::int32_t opcode) { return items[i].opcode == opcode; };
  // ref a, plain, *, ref b, plain, *, _HYP(
  auto scaledHyp = [&](int a, int b) {
    return ref(0, a) && plain(1) && is(2, 16) && ref(3, b) && plain(4) && is(5, 16) && is(6, 83);
  };
  switch (number) {
    case 1:
    case 2:
      if (IsOneDimensional()) {
        return size >= 7 && ref(0, 12) && ref(1, 10) && is(2, 15) && ref(3, 13) && ref(4, 11) && is(5, 15) && is(6, 83);
      }
      if (HasRelativePlacement()) return size >= 7 && scaledHyp(1, 2);
      return size == 0;
    case 4:
    case 5:
      if (IsOneDimensional()) {
        return size == 6 && ref(0, number == 4 ? 10 : 11) && ref(1, number == 4 ? 12 : 13) && is(2, 14) &&
               is(3, 12) && plain(4) && is(5, 16);
      }
      if (HasRelativePlacement()) return size == 4 && is(0, 11) && ref(1, number == 4 ? 1 : 2) && plain(2) && is(3, 16);
      return size == 0;
    case 8:
    case 31: return size == 3 && ref(0, 1) && plain(1) && is(2, 16);
    case 9:
    case 32: return size == 3 && ref(0, 2) && plain(1) && is(2, 16);
    case 29: return size == 3 && ref(0, 26) && plain(1) && is(2, 16);
    case 30: return size == 3 && ref(0, 27) && plain(1) && is(2, 16);
    case 26:
    case 27: return size == 7 && scaledHyp(1, 2);
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Accessors by number

std::uint8_t CMVSIOwner::GetByteByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c ? c->GetByte() : 0;
}
bool CMVSIOwner::GetBoolByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c ? c->GetBool() : false;
}
std::int16_t CMVSIOwner::GetShortByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c ? c->GetShort() : 0;
}
std::int32_t CMVSIOwner::GetLongByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c ? c->GetLong() : 0;
}
double CMVSIOwner::GetDoubleByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c ? c->GetDouble() : 0.0;
}

std::optional<std::u16string> CMVSIOwner::GetStringByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  if (c && (c->IsKindOf(13) || c->IsKindOf(14) || c->IsKindOf(25))) return c->GetText();
  return std::nullopt;
}

std::optional<MV_COLOR> CMVSIOwner::GetColorByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  if (c && c->IsKindOf(17)) return c->GetColor();
  return std::nullopt;
}

bool CMVSIOwner::SetDoubleByNumber(double value, int n, int row, int section) {
  CMVProperty* c = GetCell(n, row, section);
  if (!c) return false;
  c->SetDouble(value);
  return true;
}

bool CMVSIOwner::SetTextByNumber(std::u16string_view text, int n, int row, int section) {
  CMVProperty* c = GetCell(n, row, section);
  if (!c) return false;
  c->SetText(text);
  return true;
}

const std::u16string* CMVSIOwner::GetFormulaTextByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  if (c == nullptr || !c->HasFormula()) return nullptr;
  g_formulaText = GetCellFormulaText(*c);
  return &g_formulaText;
}

std::u16string CMVSIOwner::GetCellFormulaText(const CMVProperty& cell) {
  // Shared code is in identifier form already.
  if (cell.GetSharedCode() != nullptr) return cell.GetFormulaText();
  // Code shared with parameters is printed from a bound copy, left shared.
  const std::unique_ptr<CMVFormula> copy = cell.CopySharedBoundCode();
  CMVFormula* formula = copy ? copy.get() : cell.GetFormula();
  if (formula == nullptr) return cell.GetFormulaText();
  const bool wasUnbound = formula->HasFlag(CMVFormula::kUnbound);
  (void)UnbindReferences(formula);
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  std::u16string text = engine ? engine->ToText(*formula) : std::u16string();
  if (!wasUnbound) BindReferences(formula);
  return text;
}

bool CMVSIOwner::IsGuardedByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c && c->IsGuarded();
}

bool CMVSIOwner::HasNoFormulaByNumber(int n, int row, int section) {
  const CMVProperty* c = ReadCell(n, row, section);
  return c && !c->HasFormula();
}
