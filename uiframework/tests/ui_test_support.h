// Shared set-up of the framework tests: a fresh headless window system, a
// toolbar strip resource built in memory, and reset class-wide toolbar state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/afx_resource.h"
#include "platform/gdi/gdi.h"

namespace mvtest {

// Commands of the test toolbar: four buttons and a separator after the second.
constexpr UINT kToolbarId = 200;
constexpr UINT kCmdOpen = 1001, kCmdSave = 1002, kCmdCut = 1003, kCmdCopy = 1004;
// Accelerator tables: the frame's (Ctrl+O Open, Ctrl+S Save) and a
// document template's (Ctrl+Shift+X Cut).
constexpr UINT kFrameAccelId = 300, kTemplateAccelId = 301;
// A context menu resource: one submenu with Open and Save.
constexpr UINT kContextMenuId = 400;
// The image colour of strip image i: a square of it in the middle of a
// light-grey (standard face) cell.
COLORREF ImageColor(int index);

// A PNG strip of `count` 16 x 15 images.
std::vector<std::uint8_t> MakeStripPng(int count);

// Registers the test resources (toolbar 200 with its bitmap, strings).
void RegisterTestResources();

// Clears the window system, the resources and the toolbars' class-wide state.
void ResetAll();

// Compares the headless screen with the reference picture `name` of the
// test data (at most 2 levels apart per channel); with
// MV_WRITE_REFERENCE_IMAGES set the reference is written instead.
void ExpectScreenAsBefore(const std::string& name);

}  // namespace mvtest
