// The zoom of the drawing view: its limits for the page shown, the zoom
// steps, zooming around the selection or a point, fitting the page, its
// width or the shapes, the zoom texts ("150%", "Page", ...), the temporary
// zoom of text editing, and the zoom commands.
#pragma once

#include <string_view>

#include "core/geometry.h"
#include "view/core/view_extension.h"

namespace mv {
constexpr UINT kCmdZoomCombo = 35210;
constexpr UINT kCmdZoomIn = 35211;
constexpr UINT kCmdZoomOut = 35212;
constexpr UINT kCmdZoomBox = 35213;
constexpr UINT kCmdZoom400 = 35214;
constexpr UINT kCmdZoom200 = 35215;
constexpr UINT kCmdZoom150 = 35216;
constexpr UINT kCmdZoom125 = 35217;
constexpr UINT kCmdZoom100 = 35218;
constexpr UINT kCmdZoom75 = 35219;
constexpr UINT kCmdZoom50 = 35220;
constexpr UINT kCmdZoomPrevious = 35221;
constexpr UINT kCmdZoomActualSize = 35222;
constexpr UINT kCmdZoomPageWidth = 35223;
constexpr UINT kCmdZoomWholePage = 35224;
constexpr UINT kCmdZoomAllObjects = 37445;
}  // namespace mv

class CZoomCommands : public CMVViewExtension, public ITemporaryZoom {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The largest zoom at which the page plus 20 mm fits 32767 pixels (at
  // most 25, at least 0.01).
  double GetMaxZoom();
  void LimitZoom(double& zoom);
  double NextZoomStep(bool up);
  // Limits `zoom`; false when that leaves it at the current zoom's limit.
  bool CanZoomTo(double& zoom);
  // The selection's centre (or the client centre) keeps its place on the
  // screen; false when the limited zoom is the current one.
  bool SetZoom(double zoom) override;
  void ZoomAtPoint(POINT device);
  void ZoomToRect(int left, int top, int right, int bottom);
  bool ZoomToValueAndRect(double zoom, const MVDRect& rect);
  // The zoom a combo-box text asks for; 0 keeps the current one. Named
  // entries that fit a rectangle set the named-entry flag and `rect`.
  double ParseZoomText(std::u16string_view text, MVDRect& rect);
  bool IsNamedEntry() const { return m_namedEntry; }

  void RememberZoom() override;
  bool IsRememberedZoomActive();
  void RestoreRememberedZoom(bool repaint) override;

  void OnZoomIn();
  void OnZoomOut();
  void OnUpdateZoomOut(CCmdUI* ui);
  void OnZoomBox();
  void OnUpdateZoomBox(CCmdUI* ui);
  void OnZoomFixed(UINT id);
  void OnZoomPrevious();
  void OnZoomPageWidth();
  void OnZoomWholePage();
  void OnZoomAllObjects();
  // A text chosen or typed in the zoom combo box.
  void ApplyZoomText(std::u16string_view text);
  // The zoom combo box's entry was chosen or typed (selection ended).
  void OnZoomComboChosen();
  // Every zoom combo box without the keyboard focus shows the zoom.
  void OnUpdateZoomCombo(CCmdUI* ui);

 private:
  // The next entry of the zoom steps, before the limits.
  double RawZoomStep(bool up);
  void FitNamed(std::u16string_view name);
  // The selection's box on the page; false without a selected shape.
  bool GetSelectionCentre(MVDPoint& centre);
  // Zoom and mapper scale to `zoom`, the old zoom kept as the previous one.
  void ApplyZoom(double zoom);

  bool m_namedEntry = false;
  double m_rememberedZoom = 0;
  int m_rememberedH = 0;
  int m_rememberedV = 0;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The texts of the zoom combo box's named entries.
inline constexpr std::u16string_view kZoomTextSize = u"Size";
inline constexpr std::u16string_view kZoomTextWidth = u"Width";
inline constexpr std::u16string_view kZoomTextPage = u"Page";
inline constexpr std::u16string_view kZoomTextGroup = u"Group";
inline constexpr std::u16string_view kZoomTextAllObjects = u"All Objects";
inline constexpr std::u16string_view kZoomTextLast = u"Last";
}  // namespace mv

void RegisterZoomCommands();
