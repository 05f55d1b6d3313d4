// CSysLibWindow: the base of the two windows of a library bar (the list of
// libraries and the grid of masters). It paints through an off-screen
// bitmap so that nothing flickers, routes mouse and scroll messages to
// virtual operations that each window overrides, owns a balloon tip for item
// names, and is the drop target of its window for the program's library
// data: "Mavelin2 Object" with its "Mavelin2 Drag Info" and "Mavelin2 Object
// Icon".
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "library/library_drag_info.h"
#include "platform/afx/afx_wnd.h"
#include "view/input/balloon_tip.h"

class CLibraryBar;
class CLibDropTarget;

// The library data formats of a drag or a drop: each block empty when the
// data does not carry it.
struct LibraryData {
  std::span<const std::uint8_t> objects;
  std::span<const std::uint8_t> dragInfo;
  std::span<const std::uint8_t> icon;
};

class CSysLibWindow : public CWnd {
 public:
  CSysLibWindow();
  ~CSysLibWindow() override;
  CSysLibWindow(const CSysLibWindow&) = delete;
  CSysLibWindow& operator=(const CSysLibWindow&) = delete;

  // A visible child of `parent` with an empty rectangle and id 0, a drop
  // target from the start.
  BOOL CreateChild(CWnd* parent, DWORD extraStyle = 0);
  void SetBar(CLibraryBar* bar) { m_bar = bar; }
  CLibraryBar* GetBar() const { return m_bar; }

  // The vertical scroll position; 0 without the vertical-scroll style.
  int GetScrollPos() const;
  // Redraws the whole window at once.
  void Repaint();

  virtual void RecalcLayout() {}
  // The window's menu at a screen point; nothing by default.
  virtual void ShowContextMenu(POINT) {}
  virtual void DrawContent(HDC dc, const RECT& area) = 0;
  // Mouse slots in client coordinates; true when consumed (else the default
  // processing follows).
  virtual bool OnLButtonDown(POINT) { return false; }
  virtual bool OnLButtonUp(POINT) { return false; }
  virtual bool OnLButtonDblClk(POINT) { return false; }
  virtual bool OnRButtonDown(POINT) { return false; }
  virtual bool OnMouseMove(POINT) { return false; }
  // Drag and drop slots: whether a drag entering at `point` may drop here
  // (the drag record is null when none came with the data), where it moves,
  // that it left, and the dropped data.
  virtual bool CanAcceptDrop(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> icon) = 0;
  virtual void MoveDragImage(POINT) {}
  virtual void EndDragImage() {}
  virtual void OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                             std::span<const std::uint8_t> icon) = 0;
  virtual void ShowHoverTip(POINT) {}
  void HideTip();
  // A vertical scroll request (SB_* code, thumb position); true when the
  // position changed.
  virtual bool OnScroll(int code, int position) = 0;

  // What the window's drop target hands over (screen points): the drop
  // effect each step answers.
  DWORD DragEnter(const LibraryData& data, DWORD keyState, POINT screen);
  DWORD DragOver(DWORD keyState, POINT screen);
  void DragLeave();
  DWORD Drop(const LibraryData& data, DWORD keyState, POINT screen);

  // The program's library data formats.
  static UINT ObjectFormat();
  static UINT IconFormat();
  static UINT DragInfoFormat();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CBaloonTipWnd& Tip() { return m_tip; }

  CLibraryBar* m_bar = nullptr;  // not owned

 private:
  void Paint();
  void ResizeBackBuffer(int width, int height);
  POINT ClientPoint(POINT screen) const;

  CBaloonTipWnd m_tip;
  std::unique_ptr<CLibDropTarget> m_dropTarget;  // registered while the window lives
  HDC m_memoryDC = nullptr;
  HBITMAP m_backBuffer = nullptr;
  SIZE m_backSize{0, 0};
  DWORD m_effect = 0;  // decided at drag enter
};

namespace mv::library {
// Runs the platform's drag loop over the library data (copy or move
// allowed); the effect the target performed.
DWORD DragLibraryData(std::vector<std::uint8_t> objects, std::span<const std::uint8_t> dragInfo,
                      std::span<const std::uint8_t> icon);
}  // namespace mv::library
