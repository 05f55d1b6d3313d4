#include "exchange/powerpoint/preset_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"

namespace mv::ppt {
namespace {

// Types the library has no master of its own for: the thick arrow, the
// balloon, the text effects, the picture frame, the notched circular arrow,
// offline storage, the plain-text effects and the host control.
bool IsUnsupportedType(std::uint32_t type) {
  return type == 0 || type == 14 || type == 17 || (type >= 24 && type <= 31) || type == 75 || type == 100 ||
         type == 129 || (type >= 136 && type <= 175) || type == 201 || type >= 203;
}

// Master k's type, k from 0 to 148.
const std::array<std::uint32_t, kLibraryMasterCount>& MasterTypes() {
  static const std::array<std::uint32_t, kLibraryMasterCount> kTypes = [] {
    std::array<std::uint32_t, kLibraryMasterCount> types{};
    int k = 1;
    for (std::uint32_t type = 1; type < kLastPresetType && k < kLibraryMasterCount; ++type)
      if (!IsUnsupportedType(type)) types[static_cast<std::size_t>(k++)] = type;
    return types;
  }();
  return kTypes;
}

bool IsEllipseType(std::uint32_t type) { return type == 3 || type == 120 || type == 23; }

// Outlines of the common shape types, as fractions of the frame.
struct PresetOutline {
  std::uint32_t type;
  const char16_t* name;
  std::vector<std::pair<double, double>> points;
};
const std::vector<PresetOutline>& Outlines() {
  static const std::vector<PresetOutline> kOutlines = {
      {4, u"Diamond", {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}},
      {5, u"Isosceles Triangle", {{0.5, 0}, {1, 1}, {0, 1}}},
      {6, u"Right Triangle", {{0, 0}, {1, 1}, {0, 1}}},
      {7, u"Parallelogram", {{0.25, 0}, {1, 0}, {0.75, 1}, {0, 1}}},
      {8, u"Trapezoid", {{0, 0}, {1, 0}, {0.75, 1}, {0.25, 1}}},
      {9, u"Hexagon", {{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}}},
      {10, u"Octagon", {{0.29, 0}, {0.71, 0}, {1, 0.29}, {1, 0.71}, {0.71, 1}, {0.29, 1}, {0, 0.71}, {0, 0.29}}},
      {13, u"Right Arrow", {{0, 0.25}, {0.6, 0.25}, {0.6, 0}, {1, 0.5}, {0.6, 1}, {0.6, 0.75}, {0, 0.75}}},
      {15, u"Home Plate", {{0, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0, 1}}},
      {56, u"Pentagon", {{0.5, 0}, {1, 0.38}, {0.81, 1}, {0.19, 1}, {0, 0.38}}},
      {66, u"Left Arrow", {{0.4, 0}, {0.4, 0.25}, {1, 0.25}, {1, 0.75}, {0.4, 0.75}, {0.4, 1}, {0, 0.5}}},
      {67, u"Down Arrow", {{0.25, 0}, {0.75, 0}, {0.75, 0.6}, {1, 0.6}, {0.5, 1}, {0, 0.6}, {0.25, 0.6}}},
      {68, u"Up Arrow", {{0.5, 0}, {1, 0.4}, {0.75, 0.4}, {0.75, 1}, {0.25, 1}, {0.25, 0.4}, {0, 0.4}}},
      {110, u"Decision", {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}},
      {111, u"Data", {{0.2, 0}, {1, 0}, {0.8, 1}, {0, 1}}},
  };
  return kOutlines;
}

// Names of the types drawn without a table outline.
std::u16string TypeName(std::uint32_t type) {
  for (const PresetOutline& outline : Outlines())
    if (outline.type == type) return outline.name;
  switch (type) {
    case 0: return u"Frame";
    case 1: return u"Rectangle";
    case 3: return u"Ellipse";
    case 20: return u"Line";
    case 23: return u"Donut";
    case 32: return u"Straight Connector";
    case 120: return u"Connector";
    default: {
      const std::string number = std::to_string(type);
      return u"Shape " + std::u16string(number.begin(), number.end());
    }
  }
}

constexpr double kMasterSide = 254;  // an inch

}  // namespace

int LibraryMasterIndex(std::uint32_t type) {
  if (type > kLastPresetType) return -1;
  if (IsUnsupportedType(type)) return 0;
  const auto& types = MasterTypes();
  const auto found = std::lower_bound(types.begin() + 1, types.end(), type);
  return found != types.end() && *found == type ? static_cast<int>(found - types.begin()) : 0;
}

std::uint32_t LibraryMasterType(int index) {
  return index > 0 && index < kLibraryMasterCount ? MasterTypes()[static_cast<std::size_t>(index)] : 0;
}

bool IsLineType(std::uint32_t type) { return type == 20 || (type >= 32 && type <= 40); }

void SetPresentationShapeDefaults(CMVPaint& shape) {
  shape.SetDefaultFormula(&shape.LocPinXCell(), 8, false, nullptr);
  shape.SetDefaultFormula(&shape.LocPinYCell(), 9, false, nullptr);
  shape.SetFillPattern(nullptr, 1);
  shape.SetFillRGB(nullptr, 0xFFFFFF);
  shape.SetLinePattern(nullptr, 1);
  shape.SetLineRGB(nullptr, 0x000000);
  shape.SetLineWeight(nullptr, 9525 / 3600);
  shape.SetShadowPattern(nullptr, 0);
}

void ApplyPresetGeometry(CMVShape& shape, std::uint32_t type, double x1, double y1, double x2, double y2) {
  const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  if (IsLineType(type)) {
    shape.MakeLine({x1, y1}, {x2, y2});
    return;
  }
  if (IsEllipseType(type) && h > 0) {
    shape.AddEllipseGeometry(x1, y1, x2, y2);
    return;
  }
  for (const PresetOutline& outline : Outlines()) {
    if (outline.type != type) continue;
    CMVGeometrySection* section = shape.GetSection(0);
    if (section == nullptr) break;
    const auto& p = outline.points;
    (void)shape.SetSectionStart(0, p[0].first * w, p[0].second * h);
    for (std::size_t i = 1; i < p.size(); ++i) (void)shape.AppendLineTo(p[i].first * w, p[i].second * h);
    (void)shape.AppendLineTo(p[0].first * w, p[0].second * h);
    section->SetFilledValue(1);
    shape.FitToGeometryNoUndo();
    return;
  }
  // Every other type stands as its frame.
  shape.AddRectangleGeometry(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

std::unique_ptr<CMVLibrary> BuildPresetShapeLibrary() {
  auto library = std::make_unique<CMVLibrary>();
  library->SetPathName(u"PptObjsII.mvl");
  for (int k = 0; k < kLibraryMasterCount; ++k) {
    const std::uint32_t type = LibraryMasterType(k);
    auto master = std::make_unique<CMVMasterObject>(library.get());
    master->SetName(TypeName(type));
    auto shape = CMVShape::CreateInRect(master.get(), 1, kMasterSide / 2, kMasterSide / 2, kMasterSide, kMasterSide);
    // Copies carry the type's name, so a shape tells what it was made as.
    shape->NameCell().SetText(TypeName(type));
    SetPresentationShapeDefaults(*shape);
    ApplyPresetGeometry(*shape, type, 0, 0, kMasterSide, kMasterSide);
    master->SetShape(std::move(shape));
    library->AddMaster(std::move(master));
  }
  library->SetModified(false);
  return library;
}

}  // namespace mv::ppt
