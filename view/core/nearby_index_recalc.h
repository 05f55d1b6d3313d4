// The recalculation of a view's open change, now, with the nearby-connector
// index open on the view's active page: each smart connector that follows
// the change looks for the connectors it crosses near itself, where a walk of
// the page for every one grew with the square of their number.
#pragma once

class CMavelView;

namespace mv {

void RecalcWithNearbyIndex(CMavelView& view, bool notifyViews, bool keepInvalid = false);

}  // namespace mv
