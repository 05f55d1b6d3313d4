// The members of SHAPE and SERVOBJ that address a cell by property number.
#pragma once

#include <cstdint>
#include <functional>

#include "script/objmodel/objmodel_internal.h"

class CMVProperty;
class CMVSIOwner;
class CMVUndoManager;

namespace mv::objmodel {

// The cell owner behind a host object of the class being registered.
using OwnerOf = CMVSIOwner& (*)(void* host);

// The GET*/SET*PROPERTY family, ISDEFAULTFORMULA, ISNULLFORMULA,
// GETPROPERTYFORMULA, SETPROPERTYFORMULA, SETNULLFORMULA, SETDEFAULTFORMULA.
// `changedName` names the change-notice member.
void RegisterNumberedMembers(ClassBuilder& c, OwnerOf ownerOf, const char* changedName = "PROPERTYCHANGED");

// Inside an edit transaction of the owner's document: `set` with the cell of
// the number (indexes from 1, 0 or less the first) and the recording undo
// group; nothing for numbers outside 1-249 and addresses without a cell.
void SetCellByNumber(CMVSIOwner& owner, std::int32_t number, std::int32_t row, std::int32_t section,
                     const std::function<void(CMVSIOwner&, CMVProperty*, CMVUndoManager*)>& set);
// The typed double set of a single cell, as the named cell properties use it.
void SetDoubleCell(CMVSIOwner& owner, std::int32_t number, double value);

}  // namespace mv::objmodel
