// IMVPrintView: what printing and print preview need of a drawing view.
// MVPrintingView implements it for the drawing windows' views and forwards
// their printing overrides to MVViewPrinter.
#pragma once

#include "platform/gdi/gdi_types.h"

class CMavelDoc;
class CMVPage;
class CMVPortDC;
class CMVTool;

class IMVPrintView {
 public:
  virtual ~IMVPrintView() = default;

  virtual CMavelDoc* GetPrintDocument() const = 0;
  // The view's coordinate mapper; printing replaces it for each page part
  // and assigns the saved copy back.
  virtual CMVTool& GetMapper() = 0;
  // The bare zoom factor (1.0 = 100 %): no repaint, no scrolling.
  virtual double GetZoomFactor() const = 0;
  virtual void SetZoomFactor(double zoom) = 0;
  // The page the view shows; setting it is bare too (printing goes through
  // the pages and puts the view's own back).
  virtual CMVPage* GetViewPage() const = 0;
  virtual void SetViewPage(CMVPage* page) = 0;
  // Draws the view's page through the mapper into `dc` for the device
  // rectangle; on a printer context without screen overlays.
  virtual void RenderToDevice(CMVPortDC& dc, const RECT& device) = 0;
  // The scroll history around a preview: the position is saved when it
  // starts and put back when it ends.
  virtual void SaveScrollForPreview() = 0;
  virtual void RestoreScrollAfterPreview() = 0;
  // Edit-group windows do not preview.
  virtual bool IsEditGroupView() const { return false; }
};
