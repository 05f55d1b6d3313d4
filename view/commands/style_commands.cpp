#include "view/commands/style_commands.h"

#include <memory>
#include <vector>

#include "dialogs/texture_dialog.h"
#include "dialogs/color_menu_button.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/command_context.h"
#include "view/commands/command_services.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CStyleCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::kCmdLineEnds, mv::kCmdLineEndsLast, OnLineEnds)
  ON_COMMAND_RANGE(mv::kCmdFillPattern, mv::kCmdFillPatternLast, OnFillPattern)
  ON_COMMAND_RANGE(mv::kCmdLineWidth, mv::kCmdLineWidthLast, OnLineWidth)
  ON_COMMAND_RANGE(mv::kCmdLinePattern, mv::kCmdLinePatternLast, OnLinePattern)
  ON_COMMAND_RANGE(mv::kCmdLineColor, mv::kCmdShadowColor, OnColor)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdLineColor, mv::kCmdShadowColor, OnUpdateColor)
END_MESSAGE_MAP()

namespace mv {
namespace {
std::optional<std::uint8_t> g_pendingTransparency;
}  // namespace

void SetPendingColorTransparency(std::uint8_t alpha) { g_pendingTransparency = alpha; }
std::optional<std::uint8_t> GetPendingColorTransparency() { return g_pendingTransparency; }
}  // namespace mv

namespace {

// A group in the selection forwards the setters to its members itself.
using mv::editing::SelectedPaints;

// One editing operation around `work`.
template <class Work>
void AsOneChange(CMavelView& view, Work work) {
  CMVDocument* model = view.GetModel();
  if (model == nullptr) return;
  view.BeginDocumentChange(true);
  work(*model, mv::CommandUndo(view));
  (void)view.EndDocumentChange(true);
}

MV_COLOR RgbColor(COLORREF color) { return MV_COLOR(kColorRgb | (color & 0xFFFFFFu)); }

}  // namespace

void CStyleCommands::OnLineEnds(UINT id) {
  // 35032 onwards: styles 1, 3, 5, 7, each on the begin, the end, both.
  int style = 0, end = 2;
  if (id >= mv::kCmdLineEndsNone + 1) {
    static constexpr int kStyles[] = {1, 3, 5, 7};
    const unsigned item = id - (mv::kCmdLineEndsNone + 1);
    style = kStyles[item / 3];
    end = static_cast<int>(item % 3);
  }
  AsOneChange(m_view, [&](CMVDocument& model, CMVUndoManager* undo) {
    for (CMVPaint* paint : SelectedPaints(m_view)) {
      if (end == 0) {
        paint->SetLineBegin(undo, style);
        paint->SetLineEnd(undo, 0);
      } else if (end == 1) {
        paint->SetLineEnd(undo, style);
        paint->SetLineBegin(undo, 0);
      } else {
        paint->SetLineEnds(undo, style);
      }
    }
    mv::LookDefaults& defaults = model.LookDefaults();
    defaults.lineBegin = end == 1 ? 0 : style;
    defaults.lineEnd = end == 0 ? 0 : style;
  });
}

void CStyleCommands::OnFillPattern(UINT id) {
  const int pattern = id <= mv::kCmdFillPatternNone ? 0 : static_cast<int>(id - mv::kCmdFillPatternNone);
  AsOneChange(m_view, [&](CMVDocument& model, CMVUndoManager* undo) {
    for (CMVPaint* paint : SelectedPaints(m_view)) paint->SetFillPattern(undo, pattern);
    model.LookDefaults().fill.SetPattern(pattern);
    model.LookDefaults().fillSet = true;
  });
}

void CStyleCommands::OnLinePattern(UINT id) {
  const int pattern = id <= mv::kCmdLinePatternNone ? 0 : static_cast<int>(id - mv::kCmdLinePatternNone);
  AsOneChange(m_view, [&](CMVDocument& model, CMVUndoManager* undo) {
    for (CMVPaint* paint : SelectedPaints(m_view)) paint->SetLinePattern(undo, pattern);
    model.LookDefaults().line.SetPattern(pattern);
    model.LookDefaults().lineSet = true;
  });
}

void CStyleCommands::OnLineWidth(UINT id) {
  static constexpr int kWeights[] = {0, 1, 4, 8, 12, 16, 20, 24, 28};  // 35072 to 35080
  AsOneChange(m_view, [&](CMVDocument& model, CMVUndoManager* undo) {
    mv::LookDefaults& defaults = model.LookDefaults();
    defaults.lineSet = true;
    if (id <= mv::kCmdLineWidthNone) {
      // "None" takes the line away and leaves its weight.
      for (CMVPaint* paint : SelectedPaints(m_view)) paint->SetLinePattern(undo, 0);
      defaults.line.SetPattern(0);
      return;
    }
    const int weight = kWeights[id - (mv::kCmdLineWidthNone + 1)];
    for (CMVPaint* paint : SelectedPaints(m_view)) paint->SetLineWeight(undo, weight);
    defaults.line.SetWidth(weight);
  });
}

void CStyleCommands::OnColor(UINT id) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  mv::LookDefaults& defaults = model->LookDefaults();
  // Without a colour picked on a button of this command: palette entry 0,
  // and for the fill the default fill colour.
  MV_COLOR color = id == mv::kCmdFillColor ? MV_COLOR(defaults.fill.GetSecondColor()->GetCode()) : MV_COLOR(0);
  const COLORREF picked = CMVSColorMenuButton::GetCommandColor(id);
  if (picked != CMVSColorMenuButton::kNoColor) color = (picked & 0x80000000u) ? MV_COLOR(kColorNone) : RgbColor(picked);
  // The program's colour buttons remember the document colour itself, so a
  // palette colour stays an index colour.
  MV_COLOR_WA remembered(color.GetCode());
  CColorMenuButton::GetRememberedColor(id, remembered);
  color = MV_COLOR(remembered.GetCode());
  if (id == mv::kCmdFillColor) {
    // The fill button's texture entry: its gallery left a choice, or a
    // cancellation that changes nothing.
    mv::TextureGalleryResults& gallery = mv::TextureGalleryState();
    if (gallery.state == 2) {
      gallery.state = 0;
      return;
    }
    if (gallery.state == 1) {
      std::uint32_t code = 0;
      if (mv::TakeTextureGalleryChoice(model->GetIndexDecoder(), code) == nullptr) return;
      color = MV_COLOR(code);
    }
  }
  std::optional<std::uint8_t> alpha = mv::GetPendingColorTransparency();
  // "More colors" also chose a transparency; it is taken once.
  if (mv::PickedColor& last = mv::LastPickedColor(); last.valid) {
    alpha = last.alpha;
    last.valid = false;
  }

  m_view.BeginDocumentChange(true);
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  if (alpha) {
    if (id == mv::kCmdLineColor) defaults.line.SetTransparency(*alpha);
    if (id == mv::kCmdFillColor) defaults.fill.SetSecondTransparency(*alpha);
    if (id == mv::kCmdShadowColor) defaults.shadow.SetSecondTransparency(*alpha);
  }
  const bool none = color.IsNone();
  for (CMVPaint* paint : SelectedPaints(m_view)) {
    if (id == mv::kCmdLineColor) {
      if (none) {
        paint->SetLinePattern(undo, 0);
        continue;
      }
      paint->SetLineColor(undo, color);
      if (alpha) paint->SetLineAlpha(undo, *alpha);
      if (paint->GetLinePattern() == 0) paint->SetLinePattern(undo, 1);
    } else if (id == mv::kCmdFillColor) {
      if (none) {
        paint->SetFillPattern(undo, 0);
        continue;
      }
      paint->SetFillColor(undo, color);
      if (alpha) paint->SetFillAlpha(undo, *alpha);
      if (paint->GetFillPattern() == 0) paint->SetFillPattern(undo, 1);
    } else {
      if (none) {
        paint->SetShadowPattern(undo, 0);
        continue;
      }
      paint->SetShadowColor(undo, color);
      if (alpha) paint->SetShadowAlpha(undo, *alpha);
      if (paint->GetShadowPattern() == 0) paint->SetShadowPattern(undo, 1);
    }
  }
  mv::g_pendingTransparency.reset();

  if (id == mv::kCmdLineColor) {
    defaults.lineSet = true;
    if (none) {
      defaults.line.SetPattern(0);
    } else {
      defaults.line.SetColor(color);
      if (defaults.line.GetPattern() == 0) defaults.line.SetPattern(1);
    }
  } else {
    CMVPropBrush& brush = id == mv::kCmdFillColor ? defaults.fill : defaults.shadow;
    (id == mv::kCmdFillColor ? defaults.fillSet : defaults.shadowSet) = true;
    if (none) {
      brush.SetPattern(0);
    } else {
      brush.SetSecondColor(color);
      if (brush.GetPatternNumber() == 0) brush.SetPattern(1);
    }
  }
  (void)m_view.EndDocumentChange(true);
}

COLORREF CStyleCommands::CurrentColor(UINT id) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return CMVSColorMenuButton::kNoColor;
  const MV_COLOR_STORAGE* palette = model->GetIndexDecoder().GetPalette();
  CMVCommonObj* first = m_view.GetFirstSelected();
  if (CMVPaint* paint = first ? first->AsPaint() : nullptr) {
    if (id == mv::kCmdLineColor) return paint->GetLineRGB(palette);
    if (id == mv::kCmdFillColor) return paint->GetFillRGB(palette);
    return paint->GetShadowRGB(palette);
  }
  const mv::LookDefaults& defaults = model->LookDefaults();
  if (id == mv::kCmdLineColor) return defaults.line.GetRGB(palette);
  return (id == mv::kCmdFillColor ? defaults.fill : defaults.shadow).GetSecondRGB(palette);
}

void CStyleCommands::OnUpdateColor(CCmdUI* ui) {
  ui->Enable(TRUE);
  SetColorButtons(ui->m_nID, CurrentColor(ui->m_nID));
}

void CStyleCommands::SetColorButtons(UINT id, COLORREF color) {
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(id, buttons);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    auto* button = dynamic_cast<CMVSColorMenuButton*>(*it);
    if (button == nullptr) continue;
    if (button->GetColor() == color) break;
    button->SelectColor(color, FALSE);
  }
}

void CStyleCommands::RefreshColorButtons() {
  for (UINT id : {mv::kCmdLineColor, mv::kCmdFillColor, mv::kCmdShadowColor}) SetColorButtons(id, CurrentColor(id));
}

void CStyleCommands::OnViewActivation(BOOL activate, CView*, CView*) {
  if (activate) RefreshColorButtons();
}

namespace {
std::unique_ptr<CMVViewExtension> MakeStyleCommands(CMavelView& view) { return std::make_unique<CStyleCommands>(view); }
}  // namespace

void RegisterStyleCommands() { RegisterViewExtension(MakeStyleCommands); }
