// The drawing view's side of the line form and the fill and shadow form:
// update handlers that report the first selected object's line, fill and
// shadow (the form greys without a selection), and the "Command With Data"
// codes that set one of them on every selected object as one undo step and
// make it the document's default for new shapes.
#pragma once

#include <cstdint>

#include "core/mv_color.h"
#include "view/core/view_extension.h"

class CCmdUI;

namespace mv::lookform {
// Line form values.
constexpr UINT kLinePattern = 2638, kLineWeight = 2639, kLineColor = 2640, kRounding = 2641, kRoundingSpin = 2642,
               kLineBegin = 2647, kLineEnd = 2648, kArrowSize = 2649;
// Fill and shadow form values.
constexpr UINT kFillPatColor = 2630, kFillColor = 2631, kFillPattern = 2632, kShadowPattern = 2654,
               kShadowColor = 2655, kShadowPatColor = 2656;
}  // namespace mv::lookform

class CLookFormCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnUpdateForm(CCmdUI* ui);
  void OnUpdateValue(CCmdUI* ui);

 private:
  // One value of the line or fill form onto every selected object.
  bool ApplyFormValue(UINT code, LPARAM value);

  // The values handed to the form live here while it reads them.
  std::int32_t m_number = 0;
  double m_real = 0;
  MV_COLOR_WA m_color;

  DECLARE_MESSAGE_MAP()
};

// The program installs it once; every drawing view made later gets it.
void RegisterLookFormCommands();
