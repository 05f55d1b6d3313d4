// Collaboration XML on the clipboard: the block of the format
// "CBF_MVS_PL4WBS_N_IX" and which of the collaboration readers takes it.
// The drawing view's paste offers only the kinds these checks accept.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/user/user_types.h"

namespace mv::collaboration {

inline constexpr char16_t kFormatName[] = u"CBF_MVS_PL4WBS_N_IX";
UINT ClipboardFormat();

// Whether the check tables of the task-plan (work breakdown) and the
// mind-map readers accept the bytes.
bool IsWbsXml(std::span<const std::uint8_t> data);
bool IsFlowChartXml(std::span<const std::uint8_t> data);

// The clipboard's collaboration block, read through a clipboard the caller
// holds open or one opened here for `owner`; empty when there is none.
std::vector<std::uint8_t> ReadClipboardBlock(HWND owner);

}  // namespace mv::collaboration

// Whether the clipboard holds a mind map, or a task plan, of the
// collaboration XML. No data of the format: false, with no reader built.
bool IsFlowChartXmlOnClipboard();
bool IsWbsXmlOnClipboard();
