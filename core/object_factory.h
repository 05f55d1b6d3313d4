// Empty objects by class type code, for the document readers: the native
// binary and XML readers meet an object's type code and need an empty object
// of that class to read into. The model classes live above the core, so each
// registers its creator here at start-up; a code without a registered
// creator answers null, as do codes the factory never creates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMVObject;
class CMVSIOwner;

namespace mv {

// Makes an empty object for `container`, constructed as the most-derived
// class with no source object.
using ObjectCreator = std::unique_ptr<CMVObject> (*)(CMVSIOwner* container);

// Installs the creator of one class. Only the codes the readers may create
// take one: 47 (guide), 53 (group), 59 (shape), 60 (connector), 62 (embedded
// object), 63 (smart connector), 64, 66, 67 and 68 (pictures); any other
// code is refused (false). A null creator removes the registration.
bool RegisterObjectCreator(int typeCode, ObjectCreator creator);
// Installs the creator CreateObjectToRead uses for one class: an object
// whose parts its stored form always replaces come without them (a shape
// without its empty section). The same codes as above; null removes it.
bool RegisterObjectToReadCreator(int typeCode, ObjectCreator creator);

}  // namespace mv

// A new object of the class of `typeCode` for `container`, owned by the
// caller; null for codes outside 0..74, codes without a creator, and when
// construction runs out of memory. Placed objects come back through their
// CMVObject base; ask AsPlaceObject() for the placed part.
std::unique_ptr<CMVObject> CreateObjectByTypeCode(int typeCode, CMVSIOwner* container);
// As CreateObjectByTypeCode, for an object that reads its stored form
// (Serialize) next: made by the class's creator for reading where it has
// one, by its ordinary creator otherwise.
std::unique_ptr<CMVObject> CreateObjectToRead(int typeCode, CMVSIOwner* container);

// The display name of an object kind ("Group", "Shape", ...) into `text`;
// false and an empty text for a code without a name.
bool ObjectKindTextNumber(int typeCode, std::u16string& text);
