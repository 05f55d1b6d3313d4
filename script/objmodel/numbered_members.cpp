// Access to any cell of a shape or guide by property number, with a row and
// a section index counted from 1, and the named cell properties of shapes
// and guides built on it.
#include <optional>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "core/property_cells.h"
#include "core/text_attribute_groups.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/objmodel_numbered.h"

namespace mv::objmodel {
namespace {

// Script indexes to the model's: 0 or less is the first.
int ModelIndex(std::int32_t i) { return i <= 0 ? 0 : i - 1; }

// Undo command types of the typed setters.
constexpr int kCmdSetDouble = 260;
constexpr int kCmdSetSingle = 261;
constexpr int kCmdSetBoolean = 262;
constexpr int kCmdSetByte = 263;
constexpr int kCmdSetInteger = 265;
constexpr int kCmdSetLong = 266;
constexpr int kCmdSetString = 267;

bool ValidNumber(std::int32_t number) { return number > 0 && number < kNumberLimit; }

// The numbers a painted object answers with its text block's cells: the
// text placement, margins and tabs, the text, runs and paragraphs, the
// text's flips, events and glue.
bool IsTextBlockNumber(std::int32_t n) {
  return (n >= 22 && n <= 42) || (n >= 85 && n <= 101) || (n >= 133 && n <= 141) || n == 157 || n == 164 || n == 165;
}

// The owner whose cell answers `number`: the text block of a painted object
// for its text numbers (the object itself without one, answering nothing).
CMVSIOwner& CellOwner(CMVSIOwner& owner, std::int32_t number) {
  CMVPaint* paint = IsTextBlockNumber(number) ? owner.AsPaint() : nullptr;
  CMVText* text = paint ? paint->GetTextBlockIfAny() : nullptr;
  return text ? static_cast<CMVSIOwner&>(*text) : owner;
}

}  // namespace

void SetCellByNumber(CMVSIOwner& owner, std::int32_t number, std::int32_t row, std::int32_t section,
                     const std::function<void(CMVSIOwner&, CMVProperty*, CMVUndoManager*)>& set) {
  if (!ValidNumber(number)) return;
  CMVDocument* document = DocumentOf(owner);
  CMVEditTransaction transaction(document, true);
  CMVSIOwner& cellOwner = CellOwner(owner, number);
  if (CMVProperty* cell = cellOwner.GetCell(number, ModelIndex(row), ModelIndex(section)))
    set(cellOwner, cell, RecordingUndo(document));
}

void SetDoubleCell(CMVSIOwner& owner, std::int32_t number, double value) {
  SetCellByNumber(owner, number, 1, 1, [number, value](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
    o.SetDouble(cell, number, value, undo, kCmdSetDouble);
  });
}

void RegisterNumberedMembers(ClassBuilder& c, OwnerOf ownerOf, const char* changedName) {
  // The address arguments follow the value in the setters.
  struct Address {
    std::int32_t number, row, section;
  };
  auto address = [](Args a, std::size_t first) {
    return Address{ArgLong(a, first), ArgLong(a, first + 1), ArgLong(a, first + 2)};
  };
  auto getter = [&c, ownerOf, address](const char* name, const char* type, auto read) {
    c.Method(name, type, "L,L=1,L=1", [ownerOf, address, read](void* self, Args a, CBValue& r) {
      const Address at = address(a, 0);
      read(CellOwner(ownerOf(self), at.number), at.number, ModelIndex(at.row), ModelIndex(at.section), r);
    });
  };
  getter("GETBYTEPROPERTY", "y", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    r.StoreInt(kTypeByte, o.GetByteByNumber(n, row, sec));
  });
  c.Method("GETBOOLEANPROPERTY", "B", "L,L=1,L=1", [ownerOf](void* self, Args a, CBValue& r) {
    // Only 0 is the first row here: a negative index addresses no row.
    auto index = [](std::int32_t i) { return i == 0 ? 0 : i - 1; };
    const std::int32_t row = index(ArgLong(a, 1)), section = index(ArgLong(a, 2));
    const std::int32_t number = ArgLong(a, 0);
    r.StoreBoolean(row >= 0 && section >= 0 && CellOwner(ownerOf(self), number).GetBoolByNumber(number, row, section));
  });
  getter("GETINTEGERPROPERTY", "I", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    StoreInteger(r, o.GetShortByNumber(n, row, sec));
  });
  getter("GETLONGPROPERTY", "L", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    r.StoreLong(o.GetLongByNumber(n, row, sec));
  });
  getter("GETSINGLEPROPERTY", "S", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    r.StoreDouble(static_cast<float>(o.GetDoubleByNumber(n, row, sec)), kTypeSingle);
  });
  getter("GETDOUBLEPROPERTY", "D", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    r.StoreDouble(o.GetDoubleByNumber(n, row, sec));
  });
  getter("GETSTRINGPROPERTY", "s", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    r.StoreText(o.GetStringByNumber(n, row, sec).value_or(u""));
  });
  getter("ISDEFAULTFORMULA", "B", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    const CMVProperty* cell = ValidNumber(n) ? o.ReadCell(n, row, sec) : nullptr;
    r.StoreBoolean(cell != nullptr && cell->HasFormula() && o.IsDefaultFormula(*cell->GetFormula(), n));
  });
  getter("ISNULLFORMULA", "B", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    const CMVProperty* cell = ValidNumber(n) ? o.ReadCell(n, row, sec) : nullptr;
    r.StoreBoolean(cell != nullptr && !cell->HasFormula());
  });
  getter("GETPROPERTYFORMULA", "s", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    const CMVProperty* cell = ValidNumber(n) ? o.ReadCell(n, row, sec) : nullptr;
    r.StoreText(cell != nullptr && cell->HasFormula() ? o.GetCellFormulaText(*cell) : u"");
  });

  auto setter = [&c, ownerOf, address](const char* name, const char* valueType, auto write) {
    c.Method(name, "N", std::string(valueType) + ",L,L=1,L=1", [ownerOf, address, write](void* self, Args a, CBValue&) {
      const Address at = address(a, 1);
      const CBValue value = a[0].Deref();
      SetCellByNumber(ownerOf(self), at.number, at.row, at.section,
                      [&](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) { write(o, cell, at.number, value, undo); });
    });
  };
  setter("SETBYTEPROPERTY", "y", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetByte(cell, n, static_cast<std::uint8_t>(v.AsInt64()), undo, kCmdSetByte);
  });
  setter("SETBOOLEANPROPERTY", "B", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetBool(cell, n, v.AsInt64() != 0, undo, kCmdSetBoolean);
  });
  setter("SETINTEGERPROPERTY", "I", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetInt(cell, n, static_cast<std::int16_t>(v.AsInt64()), undo, kCmdSetInteger);
  });
  setter("SETLONGPROPERTY", "L", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetLong(cell, n, static_cast<std::int32_t>(v.AsInt64()), undo, kCmdSetLong);
  });
  setter("SETSINGLEPROPERTY", "S", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetFloat(cell, n, static_cast<float>(v.AsDouble()), undo, kCmdSetSingle);
  });
  setter("SETDOUBLEPROPERTY", "D", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    o.SetDouble(cell, n, v.AsDouble(), undo, kCmdSetDouble);
  });
  setter("SETSTRINGPROPERTY", "s", [](CMVSIOwner& o, CMVProperty* cell, int n, const CBValue& v, CMVUndoManager* undo) {
    const std::u16string* text = v.TextPtr();
    o.SetString(cell, n, text ? std::u16string_view(*text) : std::u16string_view(), undo, kCmdSetString);
  });
  c.Method("SETPROPERTYFORMULA", "B", "s,L,L=1,L=1", [ownerOf](void* self, Args a, CBValue& r) {
    bool compiled = false;
    const std::u16string text = ArgText(a, 0);
    SetCellByNumber(ownerOf(self), ArgLong(a, 1), ArgLong(a, 2), ArgLong(a, 3),
                    [&](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
                      if (!cell->IsKindOf(mv::type::kLinkProperty)) return;
                      compiled = o.SetFormula(undo, cell, ArgLong(a, 1), text, true, false);
                      // The new formula decides the value within this edit.
                      if (CMVCommonObj* object = compiled ? o.AsCommonObj() : nullptr) object->PropagateCellChange(cell);
                    });
    r.StoreBoolean(compiled);
  });
  c.Method("SETNULLFORMULA", "N", "L,L=1,L=1", [ownerOf](void* self, Args a, CBValue&) {
    const std::int32_t number = ArgLong(a, 0);
    SetCellByNumber(ownerOf(self), number, ArgLong(a, 1), ArgLong(a, 2),
                    [number](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
                      if (cell->HasFormula()) o.RemoveFormula(undo, cell, number);
                    });
  });
  c.Method("SETDEFAULTFORMULA", "N", "L,L=1,L=1", [ownerOf](void* self, Args a, CBValue&) {
    const std::int32_t number = ArgLong(a, 0);
    SetCellByNumber(ownerOf(self), number, ArgLong(a, 1), ArgLong(a, 2),
                    [number](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager* undo) {
                      // Only a formula-capable cell of a model object has a rule.
                      CMVCommonObj* object = o.AsCommonObj();
                      if (object == nullptr || !cell->IsKindOf(mv::type::kLinkProperty) || cell->IsLocked()) return;
                      (void)o.RemoveFormula(undo, cell, number);
                      object->SetDefaultFormula(cell, number, false, undo);
                      object->PropagateCellChange(cell);
                    });
  });
  c.Method("RECALCPROPERTY", "N", "L,L=1,L=1", [ownerOf](void* self, Args a, CBValue&) {
    SetCellByNumber(ownerOf(self), ArgLong(a, 0), ArgLong(a, 1), ArgLong(a, 2),
                    [](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager*) {
                      if (cell->HasFormula()) {
                        cell->Invalidate();
                        cell->Evaluate();
                      }
                      o.BeforeChange(cell);
                      o.AfterChange(cell);
                    });
  });
  c.Method(changedName, "N", "L,L=1,L=1", [ownerOf](void* self, Args a, CBValue&) {
    SetCellByNumber(ownerOf(self), ArgLong(a, 0), ArgLong(a, 1), ArgLong(a, 2),
                    [](CMVSIOwner& o, CMVProperty* cell, CMVUndoManager*) {
                      o.BeforeChange(cell);
                      o.AfterChange(cell);
                    });
  });
  getter("COLORPROPERTY", "COLOR", [](CMVSIOwner& o, int n, int row, int sec, CBValue& r) {
    auto* cell = dynamic_cast<CMVColorProp*>(ValidNumber(n) ? o.GetCell(n, row, sec) : nullptr);
    if (cell == nullptr) return StoreObject(r, nullptr);
    // The reference lives as long as the object that holds the cell: a run,
    // a paragraph or the text block of a shape's text, else the owner.
    std::weak_ptr<const void> alive = o.LifetimeToken();
    if (auto* text = dynamic_cast<CMVText*>(&o)) {
      if (n == MVPT_CHAR_COLOR) {
        CharFormatSet* run = text->GetCharacter(row);
        if (run == nullptr || &run->color != cell) return StoreObject(r, nullptr);
        alive = run->LifetimeToken();
      } else if (CMVParaProps* para = text->GetParagraph(row); para != nullptr && &para->bulletColor == cell) {
        alive = para->LifetimeToken();
      }
    }
    StoreObject(r, const_cast<MV_COLOR*>(&cell->GetValue()), std::move(alive));
  });
}

}  // namespace mv::objmodel
