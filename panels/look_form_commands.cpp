#include "panels/look_form_commands.h"

#include <algorithm>
#include <memory>

#include "dialogs/object_prop_records.h"
#include "dialogs/shape_look.h"
#include "model/shapes/paint.h"
#include "panels/dock_form_factory.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_win_app.h"
#include "view/commands/object_prop_commands.h"
#include "view/core/mavel_view.h"

using namespace mv::lookform;

BEGIN_MESSAGE_MAP(CLookFormCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI(mv::forms::kLine, OnUpdateForm)
  ON_UPDATE_COMMAND_UI(mv::forms::kFill, OnUpdateForm)
  ON_UPDATE_COMMAND_UI_RANGE(kFillPatColor, kFillPattern, OnUpdateValue)
  ON_UPDATE_COMMAND_UI_RANGE(kLinePattern, kRoundingSpin, OnUpdateValue)
  ON_UPDATE_COMMAND_UI_RANGE(kLineBegin, kArrowSize, OnUpdateValue)
  ON_UPDATE_COMMAND_UI_RANGE(kShadowPattern, kShadowPatColor, OnUpdateValue)
END_MESSAGE_MAP()

void CLookFormCommands::OnUpdateForm(CCmdUI* ui) {
  // The whole form greys without a selection; it still learns the document.
  ui->Enable(!m_view.GetSelection().empty());
  ui->SetText(reinterpret_cast<LPCTSTR>(m_view.GetDrawing()));
}

void CLookFormCommands::OnUpdateValue(CCmdUI* ui) {
  const auto& selection = m_view.GetSelection();
  CMVPaint* first = selection.empty() || selection.front().shape == nullptr ? nullptr
                                                                            : selection.front().shape->AsPaint();
  if (first == nullptr) {
    ui->Enable(FALSE);
    return;
  }
  const ShapeLook look = mv::LookOf(first, m_view.GetModel());
  const void* value = &m_number;
  switch (ui->m_nID) {
    case kLinePattern: m_number = look.linePattern; break;
    case kLineWeight: m_number = look.lineWeight; break;
    case kLineBegin: m_number = look.lineBegin; break;
    case kLineEnd: m_number = look.lineEnd; break;
    case kArrowSize: m_number = look.lineEndsSize; break;
    case kFillPattern: m_number = look.fillPattern; break;
    case kShadowPattern: m_number = look.shadowPattern; break;
    case kLineColor: m_color = look.lineColor; value = &m_color; break;
    case kFillPatColor: m_color = look.fillPatColor; value = &m_color; break;
    case kFillColor: m_color = look.fillColor; value = &m_color; break;
    case kShadowColor: m_color = look.shadowColor; value = &m_color; break;
    case kShadowPatColor: m_color = look.shadowPatColor; value = &m_color; break;
    case kRounding:
    case kRoundingSpin:
      // Only shapes with corners have a rounding.
      ui->Enable(look.rounding >= 0);
      if (ui->m_nID == kRounding && look.rounding >= 0) {
        m_real = look.rounding;
        ui->SetText(reinterpret_cast<LPCTSTR>(&m_real));
      }
      return;
    default: ui->Enable(FALSE); return;
  }
  ui->Enable(TRUE);
  ui->SetText(reinterpret_cast<LPCTSTR>(value));
}

bool CLookFormCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Registered messages lie at 0xC000 and above; the name is looked up only for those.
  if (message < 0xC000 || lParam == 0) return false;
  if (message != ::RegisterWindowMessageW(u"Command With Data") || !ApplyFormValue(LOWORD(wParam), lParam))
    return false;
  *result = 1;
  return true;
}

bool CLookFormCommands::ApplyFormValue(UINT code, LPARAM value) {
  const auto number = [value] { return *reinterpret_cast<const std::int32_t*>(value); };
  const auto* color = reinterpret_cast<const MV_COLOR_WA*>(value);
  LinePageRecord line;
  FillShadowPageRecord fill;
  bool isLine = true;
  switch (code) {
    case kLinePattern: line.pattern = number(); break;
    case kLineWeight: line.weight = number(); break;
    case kLineColor: line.color = color; break;
    case kRounding: line.rounding = std::max(0.0, *reinterpret_cast<const double*>(value)); break;
    case kLineBegin: line.begin = number(); break;
    case kLineEnd: line.end = number(); break;
    case kArrowSize: line.size = number(); break;
    default: isLine = false; break;
  }
  if (!isLine) {
    switch (code) {
      case kFillPattern: fill.fillPattern = number(); break;
      case kFillPatColor: fill.fillPatColor = color; break;
      case kFillColor: fill.fillColor = color; break;
      case kShadowPattern: fill.shadowPattern = number(); break;
      case kShadowPatColor: fill.shadowPatColor = color; break;
      case kShadowColor: fill.shadowColor = color; break;
      default: return false;
    }
  }
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  // The sheet's pages apply the same values: one value is a record with
  // every other field unchanged.
  auto* sheet = m_view.FindExtension<CObjectPropCommands>();
  if (sheet == nullptr) return true;
  m_view.BeginDocumentChange(true);
  if (isLine)
    sheet->ApplyLinePage(line);
  else
    sheet->ApplyFillShadowPage(fill);
  (void)m_view.EndDocumentChange(true);
  return true;
}

namespace {
std::unique_ptr<CMVViewExtension> MakeLookFormCommands(CMavelView& view) {
  return std::make_unique<CLookFormCommands>(view);
}
}  // namespace

void RegisterLookFormCommands() { RegisterViewExtension(MakeLookFormCommands); }
