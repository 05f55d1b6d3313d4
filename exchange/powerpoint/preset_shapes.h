// The preset shape types of presentations and the shape library that
// stands for them ("PptObjsII.mvl" in the "Data" folder beside the
// program): master k is the k-th supported type in ascending type order,
// master 0 the stand-in for type 0, every unsupported type and type 203.
// The library is made at build time from the table of preset geometries
// here; types the table has no outline for are frames.
#pragma once

#include <cstdint>
#include <memory>

class CMVLibrary;
class CMVPaint;
class CMVShape;

namespace mv::ppt {

inline constexpr std::uint32_t kLastPresetType = 203;
inline constexpr int kLibraryMasterCount = 149;

// The library master of a shape type; -1 for types above 203.
int LibraryMasterIndex(std::uint32_t type);
// The shape type master k stands for (0 for master 0 and out of range).
std::uint32_t LibraryMasterType(int index);

// Types drawn as a line from the frame's first corner to its second.
bool IsLineType(std::uint32_t type);

// The look a presentation's shape has before its properties change it: a
// white fill, a black line of 0.75 pt, no shadow, and a local pin that
// follows its size.
void SetPresentationShapeDefaults(CMVPaint& shape);
// Gives a new drawn shape the outline of `type` over the frame (x1, y1) -
// (x2, y2) (the shape's container coordinates): a line, an ellipse, a
// polygon of the table, or the frame itself.
void ApplyPresetGeometry(CMVShape& shape, std::uint32_t type, double x1, double y1, double x2, double y2);

// The whole library, one master per supported type, named after its type.
std::unique_ptr<CMVLibrary> BuildPresetShapeLibrary();

}  // namespace mv::ppt
