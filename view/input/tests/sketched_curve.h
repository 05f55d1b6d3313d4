// A sketched curve for the tests of moves: sketched through (1000, 1000)
// and (1500, 1300) on `page`, points it keeps in page coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"

namespace mv::testing {

inline CMVShape& AddSketchedCurve(CMVDocument& doc, CMVPage& page) {
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 1000, 1000);
  made->Init();
  made->SplineInfo().AppendPoint({1000, 1000});
  made->SplineInfo().AppendPoint({1500, 1300});
  made->StartSplineFromTool({1500, 1300});
  return static_cast<CMVShape&>(doc.AddObject(std::move(made), page, -1, nullptr));
}

// The curve's sketched points lie `offset` from where they were sketched.
inline void ExpectSketchedPointsMovedBy(const CMVShape& curve, MVDPoint offset, const char* when) {
  const std::vector<MVDPoint>& points = curve.SplineInfo().GetPoints();
  ASSERT_EQ(points.size(), 2u) << when;
  EXPECT_NEAR(points[0].x, 1000 + offset.x, 1e-6) << when;
  EXPECT_NEAR(points[0].y, 1000 + offset.y, 1e-6) << when;
  EXPECT_NEAR(points[1].x, 1500 + offset.x, 1e-6) << when;
  EXPECT_NEAR(points[1].y, 1300 + offset.y, 1e-6) << when;
}

}  // namespace mv::testing
