// A document and page for paint-object tests: layers with their flags, the
// view option for connection points, scale and shadow offset, a current
// line, a hyperlink book and one named style ("Accent") whose cells the
// styled formulas read.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/hyperlink_book.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/style_groups.h"
#include "model/shapes/tests/placement_fixture.h"

namespace mv::testing {

struct TestLayer {
  bool visible = true;
  bool locked = false;
  bool printable = true;
};

class PaintDocument : public TestDocument, public mv::IPaintDocument {
 public:
  std::int32_t GetActiveLayerId() const override { return activeLayer; }
  bool IsLayerVisible(std::int32_t id) const override {
    auto it = layers.find(id);
    return it == layers.end() || it->second.visible;
  }
  bool IsLayerLocked(std::int32_t id) const override {
    auto it = layers.find(id);
    return it != layers.end() && it->second.locked;
  }
  bool IsLayerPrintable(std::int32_t id) const override {
    auto it = layers.find(id);
    return it != layers.end() && it->second.printable;
  }
  bool ShowsConnectionPoints() const override { return showConnections; }
  void ShowConnectionPoints() override { showConnections = true; }
  double GetDrawingScale() const override { return docScale.GetDouble(); }
  MVDPoint GetShadowOffset() const override { return shadowOffset; }
  const CMVPropPen* GetCurrentLine() const override { return currentLine; }
  const CMVPropBrush* GetCurrentFill() const override { return currentFill; }
  CMVHyperlinkBook* GetHyperlinkBook() override { return &book; }

  std::int32_t activeLayer = 1;
  std::map<std::int32_t, TestLayer> layers;
  bool showConnections = false;
  MVDPoint shadowOffset{0, 0};
  const CMVPropPen* currentLine = nullptr;  // not owned
  const CMVPropBrush* currentFill = nullptr;  // not owned
  CMVHyperlinkBook book;
  CMVRefDoubleProp docScale;  // 124 DocScale, which formulas read

  PaintDocument() { docScale.SetDouble(1.0); }

  // The style "Accent": line 210-212, fill 216-218, shadow 219-221.
  CMVPropPen styleLine;
  CMVPropBrush styleFill;
  CMVPropBrush styleShadow;

 protected:
  CMVProperty* GetSingleCell(int number) override { return number == 124 ? &docScale : nullptr; }
  CMVProperty* GetStyleCell(int number, const std::u16string& name) override {
    if (name != u"Accent") return nullptr;
    switch (number) {
      case 210: return &styleLine.linePattern;
      case 211: return &styleLine.lineWeight;
      case 212: return &styleLine.lineColor;
      case 216: return &styleFill.pattern;
      case 217: return &styleFill.patColor;
      case 218: return &styleFill.fillColor;
      case 219: return &styleShadow.pattern;
      case 220: return &styleShadow.patColor;
      case 221: return &styleShadow.fillColor;
      default: return nullptr;
    }
  }
};

class PaintPage : public TestPage {
 public:
  explicit PaintPage(PaintDocument* document) : TestPage(document) {}
  std::uint32_t NextSubId() override { return ++lastSubId; }
  std::uint32_t lastSubId = 0;
};

}  // namespace mv::testing
