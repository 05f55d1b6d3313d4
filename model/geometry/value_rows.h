// Path appends that set the rows' values only: the rows get no default
// formulas, and a path that ends on its start is filled but not bound to it
// by a formula. For readers whose rows carry their own values, where
// compiling formulas only to drop them again cost most of the read. The
// arguments are those of CMVShape's appends (local coordinates).
#pragma once

class CMVSegment;
class CMVShape;

namespace mv {

CMVSegment* AppendLineValues(CMVShape& shape, double x, double y);
CMVSegment* AppendArcValues(CMVShape& shape, double x, double y, double a, double b);
CMVSegment* AppendEllipticArcValues(CMVShape& shape, double x, double y, double a, double b, double c, double d);
CMVSegment* AppendSplineStartValues(CMVShape& shape, double x, double y, double a, double b);
CMVSegment* AppendSplineValues(CMVShape& shape, double x, double y, double a, double b);

}  // namespace mv
