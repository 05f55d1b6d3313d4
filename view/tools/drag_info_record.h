// DragInfoRecord: what goes with shapes dragged out of a drawing view under
// "Mavelin2 Drag Info" (2600 bytes, little-endian): who dragged them, where
// they were grabbed and whether they travel as copies. A drop target reads
// it to tell a move within one document from a copy into another.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "docwindows/server_item.h"

class CMVDocument;

struct DragInfoRecord {
  static constexpr std::uint32_t kSourceView = 1;
  static constexpr std::uint32_t kSourceMaster = 2;
  static constexpr std::uint32_t kFlagOle = 1;   // a dragged shape is (or holds) an embedded object
  static constexpr std::uint32_t kFlagCopy = 2;  // the shapes are dragged as copies
  // The name field: 254 UTF-16 units at offset 40, at most 253 of text.
  static constexpr std::size_t kNameOffset = 40;
  static constexpr std::size_t kNameUnits = 254;

  std::uint32_t instance = 0;
  std::uint32_t sourceKind = kSourceView;
  std::uint32_t document = 0;
  // Left (top) of the dragged shapes' bounds less the grab point, divided by
  // the source document's scale factor.
  double grabOffsetX = 0;
  double grabOffsetY = 0;
  std::uint32_t flags = 0;
  std::u16string name;

  bool IsCopy() const { return (flags & kFlagCopy) != 0; }
  mv::DragInfo ToBytes() const;
  // Nothing for a block shorter than the fields read.
  static std::optional<DragInfoRecord> Parse(std::span<const std::uint8_t> bytes);
};

namespace mv::drag_info {
// This running program: its records name it, so that a drop can tell
// whether the shapes come from here.
std::uint32_t InstanceId();
// A number for the document, unique among the documents alive in this
// program at one time.
std::uint32_t DocumentId(const CMVDocument& document);
}  // namespace mv::drag_info
