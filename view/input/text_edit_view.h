// ITextEditView: what the in-place text editor and the input-method
// composition need of the drawing view that owns them. The drawing view
// implements it; the editor never reaches the view any other way.
#pragma once

#include <cstdint>

#include "platform/user/user_types.h"

class CMVDocument;
class CMVPlaceObject;
class CMVPortDC;
class CMVText;
class CMVTool;
class TextEditTracker;

class ITextEditView {
 public:
  virtual ~ITextEditView() = default;

  // The view's window: caret and highlight are drawn on its device context,
  // it owns the clipboard during a transfer and holds the input context.
  virtual HWND GetEditWindow() = 0;
  // The view's coordinate mapper (document units to device pixels, the
  // invalid regions). The editor attaches drawing contexts to it for the
  // span of one redraw and puts the view's back buffer back afterwards.
  virtual CMVTool& GetCoordinateMapper() = 0;
  // The view's back buffer: the page as last painted, copied to the window.
  virtual CMVPortDC& GetBackBufferDC() = 0;
  virtual CMVDocument& GetEditDocument() = 0;

  // Paints the page through `mapper` into its drawing context, inside the
  // area `mapper` has pending; the edited text carries its being-edited
  // mark, so it is left out.
  virtual void DrawPage(CMVTool& mapper) = 0;
  // Copies a device rectangle of the back buffer to the window.
  virtual void CopyBackBufferToWindow(const RECT& device) = 0;
  // Closes the document change a format command opened: recalculation,
  // undo group, modified flag, and with `refresh` every view redraws.
  virtual void EndDocumentChange(bool refresh) = 0;
  // The text changed in a way the quick redraw cannot show: the document
  // tells every view showing it to redraw its area.
  virtual void RefreshObject(CMVText& text) = 0;
  // Brings a device rectangle into view (mode 2: ends 10 pixels inside a
  // client edge it lay beyond; no scrolling when already inside).
  virtual void ScrollRectIntoView(const RECT& device, int mode) = 0;
  // The pointer is at `device` while selecting with the mouse: automatic
  // scrolling stops well inside the client area and may start outside it.
  virtual void TrackAutoScroll(POINT device) = 0;
  // Sets the pointer: `cursor` 3030 the pointing hand, 0 the I-beam turned
  // to `angle` (radians, page axes).
  virtual void SetEditCursor(int cursor, double angle) = 0;
  virtual void FollowHyperlink(std::int32_t id) = 0;
  // A shape fitted to its text is glued to the guides its pins were glued to.
  virtual void GlueFittedShapeToGuides(CMVPlaceObject& shape, int horizontalAlign, int verticalAlign, int handleY,
                                       int handleX, double oldHeight, double oldWidth) = 0;

  // Used by the input-method composition.
  virtual TextEditTracker& GetTextEditTracker() = 0;
  // The first selected shape's text, made when the shape has none; null
  // without a selected shape.
  virtual CMVText* GetFirstSelectedText() = 0;
  virtual bool BeginTextEdit(CMVText* text, bool selectAll, bool draw, bool autoZoom) = 0;
};
