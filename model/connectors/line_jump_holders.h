// LineJumpHolders: the smart connectors that may hold line jumps, filed by
// document and by the connector each jump is against. A connector whose
// ends move drops its crossings from the connectors that hold them; asking
// the holders of jumps against it costs the jumps there are to drop, where
// asking every holder of its document grew with the square of its
// connectors when all of them were settled (an open, an import, a whole
// recalculation) and a walk over the page cost every connector on it.
//
// A connector is filed when it gains jumps (a crossing recorded, a route
// read or put back) and leaves when its own jumps are cleared or it goes.
// Every jump a filed connector holds is filed under its id; an id may stay
// filed after the route lost the jump some other way (points merged or
// removed), which costs a look that finds nothing. One filed without a
// document sends the next questions back to the page walk until it has one.
#pragma once

#include <cstdint>
#include <vector>

class CMVSIOwner;
class CMVSmartConnector;

namespace mv {

class LineJumpHolders {
 public:
  // `holder` may hold jumps now, against the connectors `against` names
  // (each once), filed under `document` (null: not known).
  static void Note(CMVSmartConnector& holder, const CMVSIOwner* document, const std::vector<std::int32_t>& against);
  // `holder` has recorded a jump against `id`.
  static void NoteJump(CMVSmartConnector& holder, const CMVSIOwner* document, std::int32_t id);
  // `holder` holds no jumps or is going away.
  static void Forget(CMVSmartConnector& holder);
  // The holders filed under `document` with jumps against `id`, in no
  // particular order; false when some holder was filed without a document,
  // so that only a walk over the page finds them all.
  static bool Of(const CMVSIOwner* document, std::int32_t id, std::vector<CMVSmartConnector*>& holders);
  // `holders`, filed under `document`, have dropped their jumps against `id`.
  static void Dropped(const CMVSIOwner* document, std::int32_t id, const std::vector<CMVSmartConnector*>& holders);
};

}  // namespace mv
