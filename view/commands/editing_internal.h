// Helpers shared by the editing command groups of the drawing view.
#pragma once

#include <vector>

#include "model/shapes/paint.h"
#include "platform/afx/afx_cmd_target.h"
#include "view/core/mavel_view.h"
#include "view/core/view_extension.h"

class CMavelDoc;

namespace mv::editing {

// Type codes the enable tests ask about.
constexpr int kTypeGroup = 53;
constexpr int kTypePaint = 55;
constexpr int kTypeDrawnShape = 59;
constexpr int kTypeConnector = 60;
constexpr int kTypeSmartConnector = 63;
constexpr int kTypeGuide = 46;

// Application texts of the warnings.
constexpr int kTextOnlyObjectOfGroup = 327;
constexpr int kTextLockedNotDeleted = 328;

inline bool IsKind(CMVCommonObj* object, int typeCode) { return object != nullptr && object->IsKindOf(typeCode); }

// The painted objects of the selection in selection order.
std::vector<CMVPaint*> SelectedPaints(CMavelView& view);
// The box (page coordinates) the objects cover.
MVDRect UnionOfBounds(const std::vector<CMVPaint*>& objects);
// Whether a selected object has a placed part.
bool AnySelectedPlaced(CMavelView& view);
// Whether a selected object passes the kind test.
bool AnySelectedOfKind(CMavelView& view, int typeCode);
// The container directly holding the object; null outside any.
CMVMasterGroup* ContainerOf(CMVCommonObj& object);
// The undo manager while the document records a group.
CMVUndoManager* RecordingUndo(CMavelView& view);
// Every drawing view of the document takes the document's display and snap
// settings and repaints completely.
void ShowDocumentOptions(CMavelDoc& doc);
// Joins `to` to `from` by a new connector (smart or direct) on top of the
// shown page, inside the open change; nothing when either is a connector
// or not a painted object. The connector, or null.
CMVPaint* ConnectObjects(CMavelView& view, CMVCommonObj* from, CMVCommonObj* to, bool smart);
// Tells the dynamic help panel which command ran.
void ReportCommand(UINT command);

// One editing operation of the view's document, opened on first use and
// closed through the view when the scope ends.
class DocumentChange {
 public:
  explicit DocumentChange(CMavelView& view) : m_view(view) {}
  ~DocumentChange() { Close(); }
  DocumentChange(const DocumentChange&) = delete;
  DocumentChange& operator=(const DocumentChange&) = delete;

  void Open() {
    if (m_open) return;
    m_view.BeginDocumentChange(true);
    m_open = true;
  }
  void Close(bool refresh = true) {
    if (!m_open) return;
    m_open = false;
    (void)m_view.EndDocumentChange(refresh);
  }
  bool IsOpen() const { return m_open; }

 private:
  CMavelView& m_view;
  bool m_open = false;
};

// The wait cursor for the span of a long change.
class WaitCursor {
 public:
  WaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)))) {}
  ~WaitCursor() { ::SetCursor(m_previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

// Every drawing view of the view's document lets go of an object about to
// leave the model: its selection, hover and hit records.
void ForgetObjectInViews(CMavelView& view, CMVPaint& object);

// Shows a warning text at most once in the life of the object.
class OnceWarning {
 public:
  explicit OnceWarning(int text) : m_text(text) {}
  void Show();

 private:
  int m_text;
  bool m_shown = false;
};

}  // namespace mv::editing
