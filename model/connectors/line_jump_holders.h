// LineJumpHolders: the smart connectors that may hold line jumps, filed by
// document. A connector whose ends move drops its crossings from the
// connectors that hold them; asking the holders of its document costs what
// they number, where a walk over the page cost every connector on it for
// every end that moved (a drawing read into a program that had ever
// recorded a jump grew with the square of its connectors).
//
// A connector is filed when it gains jumps (a crossing recorded, a route
// read or put back) and leaves when its own jumps are cleared or it goes;
// one filed without a document sends the next questions back to the page
// walk until it has one.
#pragma once

#include <vector>

class CMVSIOwner;
class CMVSmartConnector;

namespace mv {

class LineJumpHolders {
 public:
  // `holder` may hold jumps now; filed under `document` (null: not known).
  static void Note(CMVSmartConnector& holder, const CMVSIOwner* document);
  // `holder` holds no jumps or is going away.
  static void Forget(CMVSmartConnector& holder);
  // The holders filed under `document`, in no particular order; false
  // when some holder was filed without a document, so that only a walk over
  // the page finds them all.
  static bool Of(const CMVSIOwner* document, std::vector<CMVSmartConnector*>& holders);
};

}  // namespace mv
