// Helpers shared by the compiler and the evaluator.
#pragma once

#include <cstdint>

class CMVSIOwner;

namespace mv {

// Type codes of the object kinds the formula functions ask about.
inline constexpr int kPageType = 44;
inline constexpr int kGroupType = 53;
inline constexpr int kPlaceObjectType = 54;
inline constexpr int kPaintedObjectType = 55;
inline constexpr int kTextObjectType = 58;
inline constexpr int kShapeType = 59;

// Placed objects: everything placed on a page with a pin and a size. Groups
// and shapes are asked by their own codes too, because not every object
// answers for the classes it derives from.
bool IsPlacedObject(CMVSIOwner* object);
bool IsPaintedObject(CMVSIOwner* object);

// The cells an object function's result follows, by the function's opcode:
// functions of one kind note the same cells for the same object.
enum class ObjectFunctionReads {
  kNothing,
  kOwnPlace,              // the object's pin
  kPlacements,            // the object's and its placed container's placement
  kContainerPlacements,   // the placed container's placement
  kServicePlace,          // a service object's pin
  kDocumentPageSize,
  kDocumentPageHeight,
  kDocumentClock,
  kEvent,                 // the object's event cell and the document's clock
};
ObjectFunctionReads ObjectFunctionReadsOf(int opcode);

// Counted by the operations FormulaSideEffects counts, as they begin.
void NoteFormulaSideEffect();

// An integer division's quotient toward zero, held to the 32-bit range (NaN
// gives 0): a plain cast is undefined past it.
std::int32_t SaturatedInt32(double quotient);

}  // namespace mv
