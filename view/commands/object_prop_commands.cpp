#include "view/commands/object_prop_commands.h"

#include <memory>
#include <new>

#include "dialogs/app_message_box.h"
#include "dialogs/behaviour_page.h"
#include "dialogs/dblclick_page.h"
#include "dialogs/define_styles_dialog.h"
#include "dialogs/line_page.h"
#include "dialogs/object_prop_records.h"
#include "dialogs/object_prop_sheet.h"
#include "model/document/mv_document.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_layer.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "platform/afx/afx_string.h"
#include "platform/controls/message_box.h"
#include "platform/user/user.h"
#include "view/commands/command_context.h"
#include "view/commands/editing_internal.h"
#include "view/commands/style_commands.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CObjectPropCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::kCmdShapeProperties, mv::kCmdShapeProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdLineProperties, mv::kCmdLineProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdFillProperties, mv::kCmdFillProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdBehaviourProperties, mv::kCmdBehaviourProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdInformationProperties, mv::kCmdInformationProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdDoubleClickProperties, mv::kCmdDoubleClickProperties, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdLineEndsDetails, mv::kCmdLineEndsDetails, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdLineWidthDetails, mv::kCmdLineWidthDetails, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdLinePatternDetails, mv::kCmdLinePatternDetails, OnShapeProperties)
  ON_COMMAND_RANGE(mv::kCmdFillPatternDetails, mv::kCmdFillPatternDetails, OnShapeProperties)
  ON_COMMAND(mv::kCmdDefineStyles, OnDefineStyles)
  ON_COMMAND(kCmdBeginSheetApply, OnBeginSheetApply)
  ON_COMMAND(kCmdEndSheetApply, OnEndSheetApply)
END_MESSAGE_MAP()

void CObjectPropCommands::OnShapeProperties(UINT id) {
  using Sheet = CMVObjectPropDlgSheet;
  switch (id) {
    case mv::kCmdLineProperties: OpenObjectPropertySheet(Sheet::kAllPagesAllData, Sheet::kLinePageIndex); break;
    case mv::kCmdFillProperties: OpenObjectPropertySheet(Sheet::kAllPagesAllData, Sheet::kFillPageIndex); break;
    case mv::kCmdBehaviourProperties:
      OpenObjectPropertySheet(Sheet::kAllPagesAllData, Sheet::kBehaviourPageIndex);
      break;
    case mv::kCmdInformationProperties: OpenObjectPropertySheet(Sheet::kAllPagesAllData, Sheet::kInfoPageIndex); break;
    case mv::kCmdDoubleClickProperties:
      OpenObjectPropertySheet(Sheet::kAllPagesAllData, Sheet::kDblClickPageIndex);
      break;
    case mv::kCmdFillPatternDetails: OpenObjectPropertySheet(0, Sheet::kFillPageIndex); break;
    default: OpenObjectPropertySheet(0, Sheet::kLinePageIndex); break;
  }
}

void CObjectPropCommands::OpenObjectPropertySheet(std::uint32_t flags, int startPage) {
  CString title;
  (void)title.LoadString(kShapePropertiesCaption);
  std::unique_ptr<CMVObjectPropDlgSheet> sheet;
  try {
    sheet = std::make_unique<CMVObjectPropDlgSheet>(title.GetString(), nullptr, static_cast<UINT>(startPage), flags);
  } catch (const std::bad_alloc&) {
  }
  if (sheet == nullptr || !sheet->HasPages()) {
    (void)AppMessageBoxById(254, MB_OK);
    return;
  }
  sheet->FillPages(m_view.GetModel(), m_view.GetFirstSelected());
  if (CMVLinePage* line = sheet->LinePage()) line->SetRoundingStep(m_view.GetLineWidthSpinStep());
  sheet->SetApplyTarget(m_view.GetSafeHwnd());
  if (sheet->DoModal() == IDOK) sheet->ApplyAll();
}

void CObjectPropCommands::OnDefineStyles() {
  CMVDocument* document = m_view.GetModel();
  if (document == nullptr) return;
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVDefineStylesDlg dialog(*document, nullptr, first != nullptr ? first->AsPaint() : nullptr);
  (void)dialog.DoModal();
}

void CObjectPropCommands::OnBeginSheetApply() {
  m_view.BeginDocumentChange(true);
  m_sheetApplying = true;
}

void CObjectPropCommands::OnEndSheetApply() {
  m_sheetApplying = false;
  (void)m_view.EndDocumentChange(true);
}

void CObjectPropCommands::ApplyLinePage(const LinePageRecord& record) {
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
    if (record.pattern != -1) paint->SetLinePattern(undo, record.pattern);
    if (record.color != nullptr) {
      paint->SetLineColor(undo, MV_COLOR(record.color->GetCode()));
      paint->SetLineAlpha(undo, record.color->GetTransparency());
    }
    if (record.weight != -1) paint->SetLineWeight(undo, record.weight);
    if (record.begin != -1) paint->SetLineBegin(undo, record.begin);
    if (record.end != -1) paint->SetLineEnd(undo, record.end);
    if (record.size != -1) paint->SetLineEndsSize(undo, record.size);
    if (record.rounding != -1.0) paint->SetCornersRounding(undo, record.rounding);
  }
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  // The changed line becomes the look of new shapes; the rounding does not.
  mv::LookDefaults& defaults = model->LookDefaults();
  if (record.pattern != -1) defaults.line.SetPattern(record.pattern);
  if (record.color != nullptr) defaults.line.SetColor(MV_COLOR(record.color->GetCode()));
  if (record.weight != -1) defaults.line.SetWidth(record.weight);
  if (record.begin != -1) defaults.lineBegin = record.begin;
  if (record.end != -1) defaults.lineEnd = record.end;
  if (record.pattern != -1 || record.color != nullptr || record.weight != -1) defaults.lineSet = true;
}

void CObjectPropCommands::ApplyFillShadowPage(const FillShadowPageRecord& record) {
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
    if (record.fillPattern != -1) paint->SetFillPattern(undo, record.fillPattern);
    if (const MV_COLOR_WA* color = record.fillPatColor) {
      paint->SetFillPatColor(undo, MV_COLOR(color->GetCode()));
      paint->SetFillPatAlpha(undo, color->GetTransparency());
    }
    if (const MV_COLOR_WA* color = record.fillColor) {
      paint->SetFillColor(undo, MV_COLOR(color->GetCode()));
      paint->SetFillAlpha(undo, color->GetTransparency());
    }
    if (record.shadowPattern != -1) paint->SetShadowPattern(undo, record.shadowPattern);
    if (const MV_COLOR_WA* color = record.shadowPatColor) {
      paint->SetShadowPatColor(undo, MV_COLOR(color->GetCode()));
      paint->SetShadowPatAlpha(undo, color->GetTransparency());
    }
    if (const MV_COLOR_WA* color = record.shadowColor) {
      paint->SetShadowColor(undo, MV_COLOR(color->GetCode()));
      paint->SetShadowAlpha(undo, color->GetTransparency());
    }
  }
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  // The changed fill and shadow become the look of new shapes (without alphas).
  mv::LookDefaults& defaults = model->LookDefaults();
  if (record.fillPattern != -1) defaults.fill.SetPattern(record.fillPattern);
  if (record.fillPatColor != nullptr) defaults.fill.SetFirstColor(MV_COLOR(record.fillPatColor->GetCode()));
  if (record.fillColor != nullptr) defaults.fill.SetSecondColor(MV_COLOR(record.fillColor->GetCode()));
  if (record.fillPattern != -1 || record.fillPatColor != nullptr || record.fillColor != nullptr) defaults.fillSet = true;
  if (record.shadowPattern != -1) defaults.shadow.SetPattern(record.shadowPattern);
  if (record.shadowPatColor != nullptr) defaults.shadow.SetFirstColor(MV_COLOR(record.shadowPatColor->GetCode()));
  if (record.shadowColor != nullptr) defaults.shadow.SetSecondColor(MV_COLOR(record.shadowColor->GetCode()));
  if (record.shadowPattern != -1 || record.shadowPatColor != nullptr || record.shadowColor != nullptr)
    defaults.shadowSet = true;
}

void CObjectPropCommands::ApplyInformationPage(const InformationPageRecord& record) {
  using Record = InformationPageRecord;
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  // Unlike the docked form, the sheet names every selected shape alike.
  for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
    if ((record.mask & Record::kName) != 0 && record.name != nullptr) paint->SetName(undo, record.name);
    if ((record.mask & Record::kDescription) != 0 && record.description != nullptr)
      paint->SetDescription(undo, record.description);
    if ((record.mask & Record::kLayer) != 0) paint->SetLayer(undo, record.layer);
    if (CMVPlaceObject* placed = paint->AsPlaceObject()) {
      if ((record.mask & Record::kWidth) != 0) placed->ResizeWidth(undo, record.width);
      if ((record.mask & Record::kHeight) != 0) placed->ResizeHeight(undo, record.height);
      if ((record.mask & Record::kAngle) != 0) placed->RotateTo(undo, record.angle);
    }
  }
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr || (record.mask & Record::kLayer) == 0) return;
  // Shapes moved to a layer that cannot be worked on leave the selection.
  for (int i = 0; i < model->GetLayerCount(); ++i)
    if (const CMVLayer* layer = model->GetLayerAt(i); layer->GetId() == record.layer) {
      if (!layer->IsVisible() || layer->IsLocked()) (void)m_view.DeselectAll();
      break;
    }
}

void CObjectPropCommands::ApplyBehaviourPage(const BehaviourPageRecord& record) {
  using Page = CMVBihaviorPage;
  const std::uint32_t mask = record.mask;
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  const auto misc = [&](CMVPaint& paint, int number, std::uint8_t value) {
    (void)paint.SetSettingBool(undo, number, value != 0, CMVCommand::kSetBool);
  };
  for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
    if (mask & Page::kLockWidth) paint->SetLockWidth(undo, record.lockWidth != 0);
    if (mask & Page::kLockHeight) paint->SetLockHeight(undo, record.lockHeight != 0);
    if (mask & Page::kLockAspect) paint->SetLockAspect(undo, record.lockAspect != 0);
    if (mask & Page::kLockBegin) paint->SetLockBegin(undo, record.lockBegin != 0);
    if (mask & Page::kLockEnd) paint->SetLockEnd(undo, record.lockEnd != 0);
    if (mask & Page::kLockMoveX) paint->SetLockMoveX(undo, record.lockMoveX != 0);
    if (mask & Page::kLockMoveY) paint->SetLockMoveY(undo, record.lockMoveY != 0);
    if (mask & Page::kLockRotate) paint->SetLockRotate(undo, record.lockRotate != 0);
    if (mask & Page::kLockDelete) paint->SetLockDelete(undo, record.lockDelete != 0);
    if (mask & Page::kShowText) misc(*paint, 73, record.showText);
    if (mask & Page::kNonPrinting) misc(*paint, 71, record.printable == 0 ? 1 : 0);
    if (CMVPlaceObject* placed = paint->AsPlaceObject(); placed != nullptr && (mask & Page::kInteraction) != 0) {
      if (record.oneDimensional != 0)
        placed->MakeOneDimensional(undo);
      else
        placed->MakeTwoDimensional(undo);
    }
    if (mask & Page::kObjHandles) misc(*paint, 68, record.showObjHandles);
    if (mask & Page::kCtrlHandles) misc(*paint, 69, record.showCtrlHandles);
    if (mask & Page::kAlignBox) misc(*paint, 70, record.showAlignBox);
    if (mask & Page::kResize) paint->SetResizeBehaviour(undo, static_cast<std::uint8_t>(record.resize), 0);
    if (CMVGroup* group = paint->AsGroup()) {
      if (mask & Page::kGroupText) group->SetTextEditTarget((record.group & 1) != 0, undo);
      if (mask & Page::kGroupOnly) group->SetSelectGroupOnly((record.group & 2) != 0, undo);
    }
    mv::NotifyObjectChanged(m_view, *paint);
  }
}

void CObjectPropCommands::ApplyDoubleClick(UINT command, int code) {
  const bool own = !m_sheetApplying;
  if (own) m_view.BeginDocumentChange(true);
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  const int mode = command == kCmdDblClickMode ? mv::DblClickModeOfRadio(code) : CMVDblClickPage::kRunAction;
  for (CMVPaint* paint : mv::editing::SelectedPaints(m_view)) {
    if (command == kCmdDblClickAction)
      (void)paint->SetActionDblClick(undo, static_cast<std::uint8_t>(code));
    else if (mode >= 0)
      paint->SetDoubleClick(undo, static_cast<std::uint8_t>(mode));
  }
  if (own) (void)m_view.EndDocumentChange(true);
}

bool CObjectPropCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && lParam == 0) {
    const UINT command = LOWORD(wParam);
    if (command != kCmdDblClickMode && command != kCmdDblClickRunAction && command != kCmdDblClickAction) return false;
    ApplyDoubleClick(command, HIWORD(wParam));
    *result = 0;
    return true;
  }
  // Registered messages lie at 0xC000 and above; the name is looked up only for those.
  if (message < 0xC000 || lParam == 0 || message != RegisterWindowMessageW(u"Command With Data")) return false;
  switch (wParam) {
    case kLinePageRecordCode: ApplyLinePage(*reinterpret_cast<const LinePageRecord*>(lParam)); break;
    case kInformationPageRecordCode:
      ApplyInformationPage(*reinterpret_cast<const InformationPageRecord*>(lParam));
      break;
    case kBehaviourPageRecordCode: ApplyBehaviourPage(*reinterpret_cast<const BehaviourPageRecord*>(lParam)); break;
    case kFillPageRecordCode: ApplyFillShadowPage(*reinterpret_cast<const FillShadowPageRecord*>(lParam)); break;
    default: return false;
  }
  *result = 0;
  return true;
}

namespace {
std::unique_ptr<CMVViewExtension> MakeObjectPropCommands(CMavelView& view) {
  return std::make_unique<CObjectPropCommands>(view);
}
}  // namespace

void RegisterObjectPropCommands() { RegisterViewExtension(MakeObjectPropCommands); }
