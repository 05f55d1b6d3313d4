#include "view/input/key_input.h"

#include <algorithm>
#include <cmath>

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/view_snapping.h"

namespace {

constexpr UINT kLeftShiftScanCode = 0x2A;
constexpr double kDegree = 0.01745329252;      // one degree in radians
constexpr double kTenthDegree = 0.001745329252;
constexpr std::int32_t kRotationHandle = 256;

// Operations that Esc cancels: drawing strokes, resizing, moving, the
// rotation and handle drags.
bool IsCancellableOperation(int operation) {
  return (operation >= 29 && operation <= 36) || (operation >= 40 && operation <= 43) || operation == 46 ||
         (operation >= 54 && operation <= 59);
}

bool IsArrow(int key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

std::unique_ptr<CMVViewExtension> MakeKeyInput(CMavelView& view) { return std::make_unique<CKeyInput>(view); }

}  // namespace

void RegisterKeyInput() { RegisterViewExtension(MakeKeyInput); }

CKeyInput::CKeyInput(CMavelView& view) : CMVViewExtension(view), m_nudge(view) {}

CTextEditorView* CKeyInput::Editor() const { return m_view.FindExtension<CTextEditorView>(); }

bool CKeyInput::IsEditing() const {
  const CTextEditorView* editor = Editor();
  return editor != nullptr && editor->IsEditing();
}

void CKeyInput::SendCommand(UINT id) { m_view.SendMessage(WM_COMMAND, id, 0); }

TextEditKey CKeyInput::KeyRecord(UINT key) {
  TextEditKey record;
  record.virtualKey = static_cast<int>(key);
  record.shift = ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
  record.alt = ::GetKeyState(VK_MENU) < 0 ? 1 : 0;
  record.ctrl = ::GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  return record;
}

bool CKeyInput::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_KEYDOWN:
      *result = 0;
      if (PreTranslateKey(message, wParam)) return true;
      OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(HIWORD(lParam)));
      return false;  // then the default processing (F1 asks for help)
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), static_cast<UINT>(HIWORD(lParam)));
      return false;  // default processing turns the menu key into WM_CONTEXTMENU
    case WM_CHAR:
      *result = 0;
      return OnChar(static_cast<char16_t>(wParam));
    default:
      return false;
  }
}

bool CKeyInput::PreTranslateViewMessage(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_RBUTTONDOWN) return false;
  if (PreTranslateKey(msg.message, msg.wParam)) return true;
  if (msg.message != WM_KEYDOWN) return false;
  CTextEditorView* editor = Editor();
  return editor != nullptr && editor->IsEditing() &&
         editor->GetTextEditTracker().HandleKey(KeyRecord(static_cast<UINT>(msg.wParam)));
}

bool CKeyInput::PreTranslateKey(UINT message, WPARAM wParam) {
  const int operation = m_view.GetMouseOperation();
  if ((message != WM_KEYDOWN && message != WM_RBUTTONDOWN) || operation == 0) return false;
  if (message != WM_KEYDOWN || wParam != VK_ESCAPE || !IsCancellableOperation(operation)) return true;
  // The mouse code takes its gesture back itself, selection and all.
  if (auto* mouse = m_view.FindExtension<CMVMouseInput>()) {
    mouse->CancelMouseAction();
    return true;
  }
  // The release at the pointer completes the drag; undoing its group puts
  // everything back, and nothing is left to redo. The selection goes first:
  // the undo may take away what the drag drew.
  POINT pointer{};
  ::GetCursorPos(&pointer);
  ::ScreenToClient(m_view.GetSafeHwnd(), &pointer);
  m_view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pointer.x, pointer.y));
  if (m_view.GetMouseOperation() != 0) m_view.SetMouseOperation(0);
  (void)m_view.DeselectAll();
  if (CMVDocument* model = m_view.GetModel()) {
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)));
    if (model->Undo()) model->GetUndoManager().DeleteRedoGroups();
    (void)model->RefreshViews();
    ::SetCursor(previous);
  }
  return true;
}

void CKeyInput::OnKeyDown(UINT key, UINT flags) {
  if (key == VK_SHIFT && (flags & 0xFF) == kLeftShiftScanCode) m_view.m_leftShiftSeen = true;
  HandleKeyDown(KeyRecord(key));
}

void CKeyInput::HandleKeyDown(const TextEditKey& key) {
  CTextEditorView* editor = Editor();
  const bool editing = editor != nullptr && editor->IsEditing();
  if (editing && editor->GetTextEditTracker().HandleKey(key)) return;
  if (key.alt) return;
  const int vk = key.virtualKey;
  if (!editing && (vk == VK_ESCAPE || vk == VK_SPACE || IsArrow(vk))) {
    if (m_view.m_keysReleased) {
      if (vk == VK_ESCAPE) {
        // A selection is cleared first, as the help tells users; with
        // nothing selected Esc switches tools.
        if (m_view.DeselectAll()) m_view.FlushInvalidRegions();
        else m_view.ToggleToolMode();
      } else if (vk == VK_SPACE) {
        m_view.m_spaceUsedWithMouse = false;
      } else if (CMVDocument* model = m_view.GetModel()) {
        // Each step repaints the places it leaves itself.
        model->BeginChange(true);
      }
    }
    m_view.m_keysReleased = false;
    if (!IsArrow(vk)) return;
    m_nudge.DropStepMark();
    const bool shift = key.shift != 0;
    std::int32_t direction = SelectionNudge::kUp;
    if (vk == VK_LEFT || vk == VK_RIGHT) {
      const double angle = (shift ? kTenthDegree : kDegree) * (vk == VK_LEFT ? -1 : 1);
      if (RotateSelection(angle, key.ctrl != 0)) return;
      direction = vk == VK_LEFT ? SelectionNudge::kLeft : SelectionNudge::kRight;
    } else {
      direction = vk == VK_UP ? SelectionNudge::kUp : SelectionNudge::kDown;
    }
    if (m_nudge.NudgeMarkedHandles(direction, shift)) return;
    switch (direction) {
      case SelectionNudge::kLeft: (void)m_nudge.NudgeLeft(shift); break;
      case SelectionNudge::kRight: (void)m_nudge.NudgeRight(shift); break;
      case SelectionNudge::kUp: (void)m_nudge.NudgeUp(shift); break;
      default: (void)m_nudge.NudgeDown(shift); break;
    }
    return;
  }
  if (key.ctrl) return;
  if (vk == VK_TAB) {
    if (!editing) SendCommand(key.shift ? kSelectPreviousCommand : kSelectNextCommand);
    return;
  }
  if (key.shift) return;
  switch (vk) {
    case VK_BACK:
    case VK_DELETE:
      SendCommand(kDeleteCommand);
      break;
    case VK_ESCAPE:
      if (editing) editor->EndTextEdit(true, true);
      break;
    case VK_INSERT:
      if (editing) mv::SetTextOverwrite(!mv::GetTextOverwrite());
      if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (CWnd* bar = frame->GetMessageBar())
          ::RedrawWindow(bar->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      break;
    default:
      break;
  }
}

void CKeyInput::OnKeyUp(UINT key, UINT flags) {
  if (key == VK_SHIFT && (flags & 0xFF) == kLeftShiftScanCode) m_view.m_leftShiftSeen = false;
  HandleKeyUp(KeyRecord(key));
}

void CKeyInput::HandleKeyUp(const TextEditKey& key) {
  if (IsEditing()) return;
  const int vk = key.virtualKey;
  if (vk == VK_ESCAPE || vk == VK_SPACE) {
    // Only a release whose press reached the view switches back: the press
    // of Ctrl+Space went to the accelerator table, not here.
    const bool pressedHere = !m_view.m_keysReleased;
    m_view.m_keysReleased = true;
    if (vk == VK_SPACE && pressedHere && !m_view.m_spaceUsedWithMouse) m_view.RestorePreviousToolMode();
    return;
  }
  if (!IsArrow(vk) || m_view.m_keysReleased) return;
  // The nudged shapes take the guides they now lie on, inside the series'
  // document change.
  if (CViewSnapping* snapping = FindViewSnapping(m_view)) {
    for (const SelectionEntry& entry : m_view.GetSelection())
      if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr) snapping->GlueToServicePoints(paint);
  }
  if (m_nudge.IsAsLastStepShowed()) {
    // Nothing changed since the last step was measured and shown: nothing
    // to recalculate, and this window need not hear of the series' owners
    // again. The closing repaint of the whole window stays unless the last
    // step repainted all of it: it clears what the steps' partial repaints
    // leave at the edges of their areas.
    CMavelView::QuietScope quiet(m_view, m_nudge.LastStepPaintedWholeWindow());
    (void)m_view.EndDocumentChange(true);
  } else {
    mv::RecalcWithNearbyIndex(m_view, true);
    (void)m_view.EndDocumentChange(true);
  }
  m_view.m_keysReleased = true;
}

bool CKeyInput::OnChar(char16_t character) {
  CTextEditorView* editor = Editor();
  if (editor == nullptr) return false;
  if (!editor->IsEditing()) {
    if (m_view.GetMouseOperation() != 0 || character < 33) return false;
    CMVText* text = editor->GetFirstSelectedText();
    if (text == nullptr) return false;
    // All of the text selected: the typed character replaces it.
    if (!editor->BeginTextEdit(text, true, true, true)) return false;
  }
  (void)editor->GetTextEditTracker().TypeChar(character);
  return true;
}

bool CKeyInput::RotateSelection(double radians, bool wholeSelection) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return false;
  CMVUndoManager* undo = model->GetRecordingUndo();
  std::vector<CMVPlaceObject*> turned;
  MVDRect bounds{1e101, 1e101, -1e101, -1e101};
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    const bool marked = std::any_of(entry.subItems.begin(), entry.subItems.end(),
                                    [](const SubItemRecord& r) { return (r.flags & kRotationHandle) != 0; });
    if (!wholeSelection && !marked) continue;
    turned.push_back(placed);
    const MVDRect r = placed->GetBoundsIn(nullptr);
    bounds = MVDRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                     std::max(bounds.bottom, r.bottom)};
  }
  if (turned.empty()) return false;
  const MVDPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  const double c = std::cos(radians), s = std::sin(radians);
  bool any = false;
  for (CMVPlaceObject* placed : turned) {
    m_view.RefreshObject(placed);
    if (!placed->RotateBy(undo, radians)) continue;
    any = true;
    if (!wholeSelection) continue;
    // The pin turns about the selection's centre too.
    const double x = placed->GetPinX() - centre.x, y = placed->GetPinY() - centre.y;
    const MVDPoint offset{centre.x + x * c - y * s - placed->GetPinX(), centre.y + x * s + y * c - placed->GetPinY()};
    if (offset.x != 0 || offset.y != 0) placed->MoveBy(offset, undo);
  }
  for (CMVPlaceObject* placed : turned) m_view.RefreshObject(placed);
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
  return any;
}
