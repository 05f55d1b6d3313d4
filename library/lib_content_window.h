// CLibContentWindow: the lower window of a library bar. It shows the masters
// of the bar's current library as a grid of cells (icons, icons with names,
// or names), selects a master on a press (the master the drawing view's
// stamp tool then places), drags a master out to drawing views and library
// windows, places one in the middle of the active page on a double-click,
// and takes masters dropped on it: a master of this library moves to the
// cell it is dropped on; anything else becomes a new master.
#pragma once

#include <cstdint>
#include <span>

#include "library/library_layout.h"
#include "library/sys_lib_window.h"

class CMVLibrary;
class CMVMasterObject;

class CLibContentWindow : public CSysLibWindow {
 public:
  CLibContentWindow();
  ~CLibContentWindow() override;

  void SetViewMode(int mode);
  int GetViewMode() const { return m_mode; }
  const mv::library::CellGrid& Grid() const { return m_grid; }
  void RecalcLayout() override;
  // Lays out and shows the scroll bar when the rows do not fit.
  void UpdateScroll();
  // The master at a client point (null when none) and its cell index.
  CMVMasterObject* HitTest(POINT point, int* index, bool exact) const;
  // Moves the master `id` of the current library to the cell at the point;
  // below the last cell it goes to the end, in a gap nothing happens.
  void MoveMasterTo(POINT point, std::int32_t id);
  // A new master of the current library made from dropped shapes (an
  // object fragment); several shapes become one group. Null when nothing
  // could be read.
  CMVMasterObject* AddDroppedMaster(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                                    std::span<const std::uint8_t> icon);
  // The selected master placed in the middle of the active drawing view,
  // as one undoable change; false when nothing was placed.
  bool PlaceInActiveView(CMVMasterObject& master);

  // A command of the item menu (library_menus.h); false for another.
  bool RunCommand(UINT command);
  // A master made of the clipboard's library data; null when it has none.
  CMVMasterObject* PasteFromClipboard();

  void DrawContent(HDC dc, const RECT& area) override;
  void ShowContextMenu(POINT screen) override;
  bool OnLButtonDown(POINT point) override;
  bool OnLButtonUp(POINT point) override;
  bool OnLButtonDblClk(POINT point) override;
  bool OnRButtonDown(POINT point) override;
  bool OnMouseMove(POINT point) override;
  bool CanAcceptDrop(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> icon) override;
  void OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                     std::span<const std::uint8_t> icon) override;
  void ShowHoverTip(POINT point) override;
  bool OnScroll(int code, int position) override;

 private:
  CMVLibrary* CurrentLibrary() const;
  int ClientWidth() const;
  void SelectAt(POINT point);
  // The active drawing view's tool becomes the one-shot stamp of the
  // selected master, unless it already is the stamp tool.
  void ArmStamp();
  void ShowStatusPrompt(POINT point);

  int m_mode = mv::library::kIcons;
  mv::library::CellGrid m_grid;
  POINT m_press{0, 0};
  HFONT m_font = nullptr;  // owned: the caption font
};

namespace mv::library {
// The application's preferences for the library windows: the colour the
// background's gradient runs down to (its top is this colour lightened),
// the colour of the masters' names, and whether the names show as tips.
struct LibraryLook {
  COLORREF background = RGB(128, 128, 128);
  COLORREF text = RGB(0, 0, 0);
  bool tips = true;
};
void SetLibraryLook(const LibraryLook& look);
const LibraryLook& GetLibraryLook();
// The master as library data: an object fragment of its drawing, its drag
// record and its icon. As a drag (`asDrag`) the data goes into the
// platform's drag loop (the drop effect is returned); else onto the
// clipboard. 0 (and nothing done) for a master without drawing.
DWORD ExportLibraryMaster(CMVLibrary& library, CMVMasterObject& master, bool asDrag);
}  // namespace mv::library
