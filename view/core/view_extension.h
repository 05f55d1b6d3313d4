// What the libraries above the drawing view plug into it: mouse and keyboard
// handling, the view's commands. A library registers a factory once (the
// program at start, a test in its fixture); every view made afterwards gets
// one extension of each kind and offers it its window messages and commands
// before handling them itself, in the order the factories were registered.
#pragma once

#include <memory>

#include "platform/afx/afx_cmd_target.h"

class CMavelView;
class CMVCommonObj;
class CMVPortDC;
class CView;

// How in-place text editing ends when the view ends it.
enum class TextEditEnd {
  kQuiet,         // nothing repainted (a page change, the view closing, the model going)
  kRedrawText,    // the text's area repainted in this view
  kRefreshViews,  // and every view of the document repaints
};

// The zoom the in-place text editor borrows: a small text is edited at
// 100 % and the zoom goes back when editing ends. The zoom commands answer
// it from a library above the editor's.
class ITemporaryZoom {
 public:
  virtual ~ITemporaryZoom() = default;
  // Keeps the zoom and scroll position for RestoreRememberedZoom.
  virtual void RememberZoom() = 0;
  // False when the limited zoom is the current one.
  virtual bool SetZoom(double zoom) = 0;
  virtual void RestoreRememberedZoom(bool repaint) = 0;
};

class CMVViewExtension : public CCmdTarget {
 public:
  explicit CMVViewExtension(CMavelView& view) : m_view(view) {}

  // A window message of the view (mouse, keys, cursor, timers, focus):
  // true when handled, with the message's answer in *result.
  virtual bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A message of the program's loop for the view, before the frames'
  // accelerator tables see it: true swallows it.
  virtual bool PreTranslateViewMessage(MSG& msg);
  // In-place editing stops when it edits the text of `shape` or a text
  // inside it (the shape leaves the selection or the document); a null
  // shape stops any editing.
  virtual void EndTextEditIn(CMVCommonObj* shape, TextEditEnd how);
  // The view copied a freshly painted device area to the window: overlays
  // the page does not hold (the text editor's text and caret) go on top.
  virtual void OnViewPainted(CMVPortDC& window, const RECT& area);
  // The view became active (`activate`) or inactive, before the class
  // library's own activation handling.
  virtual void OnViewActivation(BOOL activate, CView* activated, CView* deactivated);

  CMavelView& GetView() const { return m_view; }

 protected:
  CMavelView& m_view;
};

using ViewExtensionFactory = std::unique_ptr<CMVViewExtension> (*)(CMavelView& view);

// Adds a kind of extension; registering the same factory again does nothing.
void RegisterViewExtension(ViewExtensionFactory factory);
// Forgets a kind (tests that installed their own).
void UnregisterViewExtension(ViewExtensionFactory factory);
// Forgets every kind: a test suite ends with the view as it found it.
void UnregisterAllViewExtensions();
