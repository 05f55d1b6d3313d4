// Names shared by the native XML writer and reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace mv::nxml {

inline constexpr char kRoot[] = "MavelinDocument";
// The CreatorName of the files this program writes.
inline constexpr char kCreatorName[] = "Mavelin";

// The formula flag bits a cell's FormulaFlags attribute carries: the
// bits the binary format keeps but those of writing and compiling.
inline constexpr std::uint8_t kKeptFormulaFlags = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x20;

// Geometry row element names by segment kind byte.
struct RowKindName {
  std::uint8_t kind;
  const char* name;
};
inline constexpr RowKindName kRowKinds[] = {
    {1, "Start"}, {2, "LineTo"}, {4, "ArcTo"}, {8, "EllipticalArcTo"}, {16, "SplineKnot"}, {32, "SplineStart"},
};

// Object type names by type code.
struct TypeName {
  int code;
  const char* name;
};
inline constexpr TypeName kTypes[] = {
    {59, "Shape"},
    {53, "Group"},
    {60, "Connector"},
    {63, "SmartConnector"},
    {64, "RasterPicture"},
    {66, "VFPicture"},
    {67, "MFPicture"},
    {68, "PictPicture"},
    {62, "OLEPaint"},
    {47, "Guide"},
};

// Guides are service objects; every other type is a paint object. An
// object is only made for the kind of element that holds it: a made object
// joins its document's change bracket at once.
inline bool IsServiceType(int code) { return code == 46 || code == 47; }

inline const char* TypeNameOf(int code) {
  for (const TypeName& t : kTypes) {
    if (t.code == code) return t.name;
  }
  return nullptr;
}

inline int TypeCodeOf(std::string_view name) {
  for (const TypeName& t : kTypes) {
    if (name == t.name) return t.code;
  }
  return 0;
}

inline const char* RowNameOf(std::uint8_t kind) {
  for (const RowKindName& r : kRowKinds) {
    if (r.kind == kind) return r.name;
  }
  return nullptr;
}

inline std::uint8_t RowKindOf(std::string_view name) {
  for (const RowKindName& r : kRowKinds) {
    if (name == r.name) return r.kind;
  }
  return 0;
}

}  // namespace mv::nxml
