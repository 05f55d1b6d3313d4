// The style toolbar's commands: line ends, line width, line pattern, fill
// pattern and the line, fill and shadow colour buttons. Each sets the value
// on every selected paint object and makes it the document's default for
// new shapes, as one undo step.
#pragma once

#include <cstdint>
#include <optional>

#include "view/core/view_extension.h"

class MV_COLOR;

namespace mv {
constexpr UINT kCmdLineEnds = 35030;      // button face: no ends
constexpr UINT kCmdLineEndsNone = 35031;
constexpr UINT kCmdLineEndsLast = 35043;
constexpr UINT kCmdLineEndsDetails = 35044;
constexpr UINT kCmdFillPattern = 35050;
constexpr UINT kCmdFillPatternNone = 35051;
constexpr UINT kCmdFillPatternLast = 35058;
constexpr UINT kCmdFillPatternDetails = 35059;
constexpr UINT kCmdLineWidth = 35070;
constexpr UINT kCmdLineWidthNone = 35071;
constexpr UINT kCmdLineWidthLast = 35080;
constexpr UINT kCmdLineWidthDetails = 35081;
constexpr UINT kCmdLinePattern = 35090;
constexpr UINT kCmdLinePatternNone = 35091;
constexpr UINT kCmdLinePatternLast = 35096;
constexpr UINT kCmdLinePatternDetails = 35097;
constexpr UINT kCmdLineColor = 35420;
constexpr UINT kCmdFillColor = 35421;
constexpr UINT kCmdShadowColor = 35422;

// A transparency the colour dialog of a colour button returned; the next
// colour command applies it once.
void SetPendingColorTransparency(std::uint8_t alpha);
std::optional<std::uint8_t> GetPendingColorTransparency();
}  // namespace mv

class CStyleCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnLineEnds(UINT id);
  void OnFillPattern(UINT id);
  void OnLineWidth(UINT id);
  void OnLinePattern(UINT id);
  void OnColor(UINT id);
  void OnUpdateColor(CCmdUI* ui);
  // Every toolbar button of the command shows the colour (last to first,
  // stopping at one that shows it already).
  static void SetColorButtons(UINT id, COLORREF color);
  void RefreshColorButtons();

  void OnViewActivation(BOOL activate, CView* activated, CView* deactivated) override;

 private:
  // The colour the command's target shows now: the first selected paint
  // object's, else the document default's.
  COLORREF CurrentColor(UINT id);

  DECLARE_MESSAGE_MAP()
};

void RegisterStyleCommands();
