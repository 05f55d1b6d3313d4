// The program's resources as data: string tables, menus, accelerator
// tables, dialog templates (in dialog units), toolbar descriptions and PNG
// images. They are written in the text format of resource_parser.h, checked
// and embedded at build time (mv_add_resources in resources.cmake) and
// registered at start-up with RegisterResources; the loaders below find them
// by number. The window system turns menus and accelerator tables into
// handles (RegisterResourcesWithUser hands them over).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/base/result.h"
#include "platform/base/scalar_types.h"
#include "platform/user/resources.h"

namespace mv {

// One control of a dialog template. Coordinates are dialog units.
struct DialogItemTemplate {
  std::u16string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", or a registered class
  std::u16string text;
  UINT id = 0;      // 0xFFFF for static text without an id
  DWORD style = 0;  // WS_CHILD | WS_VISIBLE | the class's own bits
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog box template. Dialog units are converted with the base units of
// the classic 8-point dialog font at 96 dpi, whatever font is named here.
struct DialogTemplate {
  UINT id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::u16string caption;
  std::u16string fontName = u"MS Shell Dlg";
  WORD pointSize = 8;
  std::vector<DialogItemTemplate> items;
};

// A PNG image embedded in the program.
struct ImageResource {
  enum class Kind { kBitmap, kIcon, kCursor };
  Kind kind = Kind::kBitmap;
  UINT id = 0;
  std::string path;                     // as written in the resource file
  std::span<const std::uint8_t> png;    // the file's bytes, alive for the program's life
  POINT hotSpot{0, 0};                  // cursors only, in pixels
};

// A toolbar strip: button images of bitmapWidth x bitmapHeight pixels side
// by side in the bitmap resource of the same id, one per command.
struct ToolbarResource {
  UINT id = 0;
  int bitmapWidth = 16;
  int bitmapHeight = 15;
  std::vector<UINT> items;  // command ids; 0 is a separator
};

// A resource file's text and the image files it names, as the build
// embedded them.
struct EmbeddedResourceFile {
  const char* path;  // as written in the resource file
  const std::uint8_t* data;
  std::size_t size;
};
struct ResourceBundle {
  const char* name;  // the resource file's name, for messages
  std::span<const std::uint8_t> text;
  std::span<const EmbeddedResourceFile> files;
};

// Parses a bundle and adds its resources to the program's tables. Fails,
// adding nothing, on a syntax error, a missing image or an id already
// registered for the same kind of resource.
Status RegisterResources(const ResourceBundle& bundle);
// Forgets every registered resource (tests).
void ClearResources();

// Loaders: null when the id is absent. The data lives until ClearResources.
const std::u16string* FindStringResource(UINT id);
const std::vector<MenuTemplateItem>* FindMenuResource(UINT id);
const std::vector<ACCEL>* FindAcceleratorResource(UINT id);
const DialogTemplate* FindDialogTemplate(UINT id);
const ToolbarResource* FindToolbarResource(UINT id);
const ImageResource* FindImageResource(ImageResource::Kind kind, UINT id);

// Registers every menu and accelerator table with the window system under
// module, so that LoadMenu and LoadAccelerators find them by id.
void RegisterResourcesWithUser(HINSTANCE module);

}  // namespace mv

// Copies string resource id into buffer (at most maxChars - 1 units and a
// terminator); the number of units copied, 0 when absent.
int AfxLoadString(UINT id, char16_t* buffer, UINT maxChars);

// Declares the accessor mv_add_resources(... NAME name) generates (its
// "<name>_ids.h" does this too).
#define MV_DECLARE_RESOURCES(name) const mv::ResourceBundle& MvResources_##name()
