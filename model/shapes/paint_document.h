// What a paint object asks of the document it belongs to beyond the cells
// every owner has: layers, the view option that shows connection points,
// the drawing scale and shadow offset, the current look defaults, the
// hyperlink book and the script bookkeeping. The document lives above this
// library and implements the interface; a paint object finds it by casting
// its GetDocument() answer. Every answer has the value that holds for a
// document without layers, styles or hyperlinks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "core/mv_color.h"

class CMVHyperlinkBook;
class CMVPropBrush;
class CMVPropPen;
class CMVScriptLevel;
class CMVSIOwner;

namespace mv {

struct AppliedStyle;

class IPaintDocument {
 public:
  virtual ~IPaintDocument() = default;

  // The layer new objects go on (1 when none is stored).
  virtual std::int32_t GetActiveLayerId() const { return 1; }
  // Visible: true for a layer the document does not have; locked and
  // printable: false for one it does not have.
  virtual bool IsLayerVisible(std::int32_t /*layerId*/) const { return true; }
  virtual bool IsLayerLocked(std::int32_t /*layerId*/) const { return false; }
  virtual bool IsLayerPrintable(std::int32_t /*layerId*/) const { return false; }
  // The view option (bit value 4 of the view flags) that shows connection
  // points, and switching it on.
  virtual bool ShowsConnectionPoints() const { return false; }
  virtual void ShowConnectionPoints() {}
  // Whether the layer draws its objects in its own colour; `color` then
  // gets that colour. False for a layer the document does not have.
  virtual bool GetLayerDrawColor(std::int32_t /*layerId*/, MV_COLOR& /*color*/) const { return false; }
  // The option (document flag bit 4) that offers the connection points of
  // group members, not only the group's own, as glue targets.
  virtual bool OffersGroupConnectionPoints() const { return false; }
  // Minimum distance between connectors and shapes, document units.
  virtual double GetMinDistToShapes() const { return 40.0; }
  // DocScale: the drawing scale (1 by default).
  virtual double GetDrawingScale() const { return 1.0; }
  // The scale of line widths on the page (1 by default); a freehand sketch
  // takes it as the distance the pointer must leave its line by.
  virtual double GetLineWidthScale() const { return 1.0; }
  // The document's shadow offset, document units, unscaled.
  virtual MVDPoint GetShadowOffset() const { return {0, 0}; }
  // The look new drawn objects start with; null leaves the group defaults.
  virtual const CMVPropPen* GetCurrentLine() const { return nullptr; }
  virtual const CMVPropBrush* GetCurrentFill() const { return nullptr; }
  virtual const CMVPropBrush* GetCurrentShadow() const { return nullptr; }
  virtual CMVHyperlinkBook* GetHyperlinkBook() { return nullptr; }
  // An object with a program goes away: the document drops what it keeps of
  // the level.
  virtual void ForgetScriptLevel(CMVScriptLevel*) {}
  // The name scripts' messages give the document: its file's name, or the
  // window's title of one never saved.
  virtual std::u16string GetScriptFileName() const { return {}; }
  // Whether text blocks recompile their formulas with the object's.
  virtual bool AllowsTextRecompile() const { return true; }
  // The named style `name` as objects apply it; false when the document
  // has none of that name.
  virtual bool FindAppliedStyle(std::u16string_view /*name*/, AppliedStyle& /*style*/) const { return false; }
  // An object was added to or moved in a page or group: views redraw it.
  virtual void ObjectChanged(CMVSIOwner&) {}
};

}  // namespace mv
