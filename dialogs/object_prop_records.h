// The change records the pages of the shape properties sheet send the
// active drawing view ("Command With Data", the code naming the page). A
// field holding its unchanged marker, or whose mask bit is clear, leaves
// that value alone on every selected shape.
#pragma once

#include <cstdint>

#include "core/mv_color.h"
#include "platform/base/scalar_types.h"

inline constexpr WPARAM kLinePageRecordCode = 486;
inline constexpr WPARAM kBehaviourPageRecordCode = 487;
inline constexpr WPARAM kInformationPageRecordCode = 488;
inline constexpr WPARAM kFillPageRecordCode = 490;
// The commands that bracket one apply of the sheet into one editing operation.
inline constexpr UINT kCmdBeginSheetApply = 36558;
inline constexpr UINT kCmdEndSheetApply = 36559;

struct LinePageRecord {
  std::int32_t pattern = -1;
  std::int32_t weight = -1;
  const MV_COLOR_WA* color = nullptr;  // with the line's alpha
  std::int32_t begin = -1;
  std::int32_t end = -1;
  std::int32_t size = -1;
  double rounding = -1.0;
};

struct FillShadowPageRecord {
  std::int32_t fillPattern = -1;
  const MV_COLOR_WA* fillPatColor = nullptr;
  const MV_COLOR_WA* fillColor = nullptr;
  std::int32_t shadowPattern = -1;
  const MV_COLOR_WA* shadowPatColor = nullptr;
  const MV_COLOR_WA* shadowColor = nullptr;
};

struct InformationPageRecord {
  static constexpr std::uint32_t kName = 0x1, kLayer = 0x2, kDescription = 0x4, kWidth = 0x8, kHeight = 0x10,
                                 kAngle = 0x20;
  const char16_t* name = nullptr;
  const char16_t* description = nullptr;
  std::int32_t layer = 0;
  double width = 0, height = 0, angle = 0;  // document units, radians
  std::uint32_t mask = 0;
};

// The record the page sends the view (code 487): every field carries the
// page's value, the mask says which to apply.
struct BehaviourPageRecord {
  std::uint8_t showObjHandles = 0, showCtrlHandles = 0, showAlignBox = 0;
  std::uint8_t lockWidth = 0, lockHeight = 0, lockAspect = 0, lockBegin = 0, lockEnd = 0, lockMoveX = 0,
               lockMoveY = 0, lockRotate = 0, lockDelete = 0;
  std::uint8_t showText = 0, printable = 1;
  std::int32_t oneDimensional = 0;
  std::int32_t resize = 0;
  std::uint8_t group = 1;
  std::uint32_t mask = 0;
};
