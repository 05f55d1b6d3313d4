// The emitters of cell words, computed page sizes, object functions, date
// and time and styled functions: they find the named cell on the right
// object, append its reference and note the cells whose change must
// recompute the formula.
#include <optional>

#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"
#include "formula/formula_internal.h"

namespace mv {

bool IsPlacedObject(CMVSIOwner* object) {
  return object && (object->IsKindOf(kPlaceObjectType) || object->IsKindOf(kPaintedObjectType) ||
                    object->IsKindOf(kShapeType) || object->IsKindOf(kGroupType) ||
                    object->IsKindOf(kTextObjectType));
}

bool IsPaintedObject(CMVSIOwner* object) {
  return object && (object->IsKindOf(kPaintedObjectType) || object->IsKindOf(kShapeType) ||
                    object->IsKindOf(kGroupType));
}

ObjectFunctionReads ObjectFunctionReadsOf(int opcode) {
  switch (opcode) {
    case 90:
    case 91:
    case 85:
    case 86: return ObjectFunctionReads::kOwnPlace;
    case 79:
    case 80:
    case 81:
    case 82: return ObjectFunctionReads::kPlacements;
    case 119:
    case 120:
    case 121:
    case 122: return ObjectFunctionReads::kContainerPlacements;
    case 123: return ObjectFunctionReads::kServicePlace;
    case 107: return ObjectFunctionReads::kDocumentPageSize;
    case 108: return ObjectFunctionReads::kDocumentPageHeight;
    case 104:
    case 109: return ObjectFunctionReads::kDocumentClock;
    case 87:
    case 88: return ObjectFunctionReads::kEvent;
    default: return ObjectFunctionReads::kNothing;
  }
}

}  // namespace mv

namespace {

bool IsDocumentCell(int n) { return (n >= 114 && n <= 124) || (n >= 149 && n <= 156) || n == 158; }

const int kPlacementCells[] = {4, 5, 3, 8, 9, 6, 7};

void AddCells(CMVTableCompiler& c, CMVSIOwner* object, std::initializer_list<int> numbers) {
  if (!object) return;
  for (int n : numbers) c.AddReference(object->GetCell(n, 0, 0), object);
}

void AddPlacementCells(CMVTableCompiler& c, CMVSIOwner* object) {
  if (!c.FirstPlacementOf(object)) return;
  for (int n : kPlacementCells) c.AddReference(object->GetCell(n, 0, 0), object);
}

}  // namespace

void CMVTableCompiler::EmitCell(int number, int section, int row) {
  if (!m_current) return;
  const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
  CMVProperty* cell = LookUpCell(number, info, section, row);
  EmitCellRef(cell, info.valueTag, number);
}

CMVProperty* CMVTableCompiler::LookUpCell(int number, const mv::PropertyInfo& info, int section, int row) {
  if (IsDocumentCell(number)) {
    if (CMVSIOwner* document = m_current->GetDocument()) m_current = document;
  } else if (number == 125) {
    if (CMVSIOwner* page = m_current->GetPage()) m_current = page;
  }
  int sectionIndex = 0, rowIndex = 0;
  switch (info.index) {
    case mv::CellIndex::kSectionRow:
      sectionIndex = section - 1;
      rowIndex = row - 1;
      break;
    case mv::CellIndex::kSection: sectionIndex = section - 1; break;
    case mv::CellIndex::kRow: rowIndex = row - 1; break;
    case mv::CellIndex::kNone: break;
  }
  return sectionIndex < 0 || rowIndex < 0 ? nullptr : m_current->GetCell(number, rowIndex, sectionIndex);
}

void CMVTableCompiler::EmitPageSize(int sizeNumber) {
  EmitCell(sizeNumber);
  EmitCell(124);
  EmitOp(16);
}

void CMVTableCompiler::EmitObjectFunction(int opcode, CMVSIOwner* object) {
  if (!object) return;
  MVValue item;
  item.SetObject(object);
  EmitConstant(item);
  EmitOp(opcode);
  const auto& items = m_code;
  if (!NoteObjectFunctionReferences(opcode, object, items, items.size() - 1)) FailStep(kErrorGeneral);
}

bool CMVTableCompiler::NoteObjectFunctionReferences(int opcode, CMVSIOwner* object,
                                                    std::span<const MVFormulaItem> items, std::size_t at) {
  using mv::ObjectFunctionReads;
  const bool placed = mv::IsPlacedObject(object);
  CMVSIOwner* container = object->GetContainer();
  const bool containerPlaced = mv::IsPlacedObject(container);
  switch (mv::ObjectFunctionReadsOf(opcode)) {
    case ObjectFunctionReads::kOwnPlace:
      if (placed) AddCells(*this, object, {1, 2});
      break;
    case ObjectFunctionReads::kPlacements:
      if (placed) {
        AddPlacementCells(*this, object);
        if (containerPlaced) AddPlacementCells(*this, container);
      }
      break;
    case ObjectFunctionReads::kContainerPlacements:
      if (placed && containerPlaced) AddPlacementCells(*this, container);
      break;
    case ObjectFunctionReads::kServicePlace: {
      // The service identifier is the constant item before the last argument.
      const std::size_t service = at >= 3 ? at - 3 : items.size();
      if (service < items.size() && items[service].operand && items[service].operand->GetTag() == MVValue::kInt)
        if (CMVSIOwner* found = m_owner->FindServiceObjectById(items[service].operand->GetInt()))
          AddCells(*this, found, {4, 5});
      break;
    }
    case ObjectFunctionReads::kDocumentPageSize: AddCells(*this, object->GetDocument(), {152, 153}); break;
    case ObjectFunctionReads::kDocumentPageHeight: AddCells(*this, object->GetDocument(), {153}); break;
    case ObjectFunctionReads::kDocumentClock: AddCells(*this, object->GetDocument(), {156, 158}); break;
    case ObjectFunctionReads::kEvent: {
      CMVProperty* event = object->GetCell(157, 0, 0);
      if (!event) return false;
      AddReference(event, object);
      AddCells(*this, object->GetDocument(), {156});
      break;
    }
    case ObjectFunctionReads::kNothing: break;
  }
  return true;
}

void CMVTableCompiler::EmitDateTime(int opcode) {
  EmitOp(opcode);
  NoteDateTimeReferences();
}

void CMVTableCompiler::NoteDateTimeReferences() {
  if (m_current) AddCells(*this, m_current->GetDocument(), {155});
}

void CMVTableCompiler::EmitStyled(int opcode, int styleNumber, int kind) {
  if (!m_current) return;
  const auto& items = m_code;
  const MVValue* name = items.empty() || items.back().opcode != 1 ? nullptr : items.back().operand.get();
  if (!name || name->GetTag() != MVValue::kText || !name->GetTextPtr()) {
    FailStep(kErrorStyleName);
    return;
  }
  if (CMVSIOwner* document = m_current->GetDocument()) m_current = document;
  const std::optional<std::u16string> previous = mv::GetCurrentStyleName();
  mv::SetCurrentStyleName(*name->GetTextPtr());
  CMVProperty* cell = m_current->GetCell(styleNumber, 0, 0);
  mv::SetCurrentStyleName(previous);
  if (!cell) {
    FailStep(kErrorNoStyle);
    m_current = m_owner;
    return;
  }
  EmitOp(opcode);
  EmitCellRef(cell, kind, styleNumber);
}
