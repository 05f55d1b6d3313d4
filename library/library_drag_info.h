// LibraryDragInfo: the drag-information record of a library master dragged
// or copied out of a library window (kind 2 of "Mavelin2 Drag Info"). It
// shares its head with the drawing view's record (instance, kind, source,
// anchor, flags, name) and adds the master's identifier at 32 and its
// prompt at 548, 1024 UTF-16 units, zero-terminated.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "docwindows/server_item.h"

class CMVLibrary;
class CMVMasterObject;

struct LibraryDragInfo {
  static constexpr std::uint32_t kKindMaster = 2;
  // Bit 0 of the flags: library windows ignore the drop.
  static constexpr std::uint32_t kFlagIgnoreInLibrary = 1;
  static constexpr std::size_t kMasterIdOffset = 32;
  static constexpr std::size_t kPromptOffset = 548;
  static constexpr std::size_t kPromptUnits = 1024;

  std::uint32_t instance = 0;
  std::uint32_t kind = kKindMaster;
  std::uint32_t libraryId = 0;
  // Where the drop anchors the drawing, relative to its left and top:
  // minus half its width and height, divided by the master's scale.
  double anchorX = 0;
  double anchorY = 0;
  std::uint32_t masterId = 0;
  std::uint32_t flags = 0;
  std::u16string name;
  std::u16string prompt;

  // The record of `master` of `library` sent by this program instance.
  static LibraryDragInfo ForMaster(const CMVLibrary& library, const CMVMasterObject& master);
  mv::DragInfo ToBytes() const;
  // Nothing for a block too short for the fixed fields.
  static std::optional<LibraryDragInfo> Parse(std::span<const std::uint8_t> bytes);
  // Sent by this running program.
  bool FromThisInstance() const;
  // What the records of this program call `library`: a number unique among
  // the libraries alive at one time (the libraries read from files share
  // their stored identifier).
  static std::uint32_t LibraryNumber(const CMVLibrary& library);
};

namespace mv::library {
// Gives `master` the icon of an icon record ("Mavelin2 Object Icon": int32
// width, rows and bytes per row, then the rows of 32-bit pixels). False,
// leaving the icon as it was, for a record whose rows do not fit in it or
// that the master refuses.
bool SetIconFromRecord(CMVMasterObject& master, std::span<const std::uint8_t> record);
}  // namespace mv::library
