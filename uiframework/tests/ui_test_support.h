// Shared set-up of the framework tests: a fresh headless window system, a
// toolbar strip resource built in memory, and reset class-wide toolbar state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"

namespace mv {
class RegistryStore;
class ScopedRegistry;
}  // namespace mv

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

// A File menu: Open, Save and a submenu More (Cut, Copy), whose item has
// the command -1. The caller owns it.
HMENU MakeFileMenu();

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

// Compares the part `area` of the headless screen with the reference picture
// `name` pixel for pixel; MV_UPDATE_REFERENCES=1 writes the reference
// instead. The picture is also left in test-output for a look.
void ExpectScreenMatches(const CRect& area, const std::string& name);

// A registry of the test's own: a fresh store in the folder `name` of the
// test binary's folder stands in for the user's while this object lives,
// and the folder goes with it.
class TestRegistry {
 public:
  explicit TestRegistry(const std::string& name);
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

// On an X display: runs the message loop for about a second, so that
// windows are mapped and painted before a screenshot.
void SettleOnDisplay();

}  // namespace mvtest
