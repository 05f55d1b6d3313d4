// The paint object and its text block: making and deleting the block,
// handing text-format changes to it, and fitting the object to its text.
#include <cmath>

#include "core/dependency_graph.h"
#include "core/geometry.h"
#include "core/mv_property.h"
#include "core/text_block_measure.h"
#include "model/shapes/paint.h"

namespace {

mv::TextBlockMaker g_textBlockMaker = nullptr;

// Alignment 0 keeps the near side (anchor 1), 2 the far side (-1), any
// other value grows both sides.
int AnchorOfAlignment(std::int64_t alignment) { return alignment == 0 ? 1 : alignment == 2 ? -1 : 0; }

}  // namespace

void mv::RegisterTextBlockMaker(TextBlockMaker maker) { g_textBlockMaker = maker; }

CMVPlaceObject* CMVPaint::EnsureTextBlock() {
  if (!m_text && g_textBlockMaker != nullptr) m_text = g_textBlockMaker(*this);
  return m_text.get();
}

void CMVPaint::DeleteTextBlock(int keep) {
  if (!m_text) return;
  // The block's cells leave the graph with it; cells of this object that
  // its formulas read before this object's own did stay, filed under this
  // object, so that no walk or removal meets the freed block.
  m_text->DetachTextCells();
  if (CMVDependencyGraph* graph = m_text->GetDependencyGraph()) graph->HandOverOwner(m_text.get(), this);
  m_text->Release(keep);
  m_text.reset();
}

void CMVPaint::SetTextBlock(std::unique_ptr<CMVPlaceObject> text) {
  DeleteTextBlock(0);
  m_text = std::move(text);
}

void CMVPaint::ApplyCharFormat(const CMVCharCommand& command) {
  if (CMVPlaceObject* text = EnsureTextBlock()) text->ApplyCharFormat(command);
}

void CMVPaint::ApplyParaFormat(const CMVParaCommand& command) {
  if (CMVPlaceObject* text = EnsureTextBlock()) text->ApplyParaFormat(command);
}

void CMVPaint::ApplyTextBlockFormat(const CMVTextBlockCommand& command) {
  if (CMVPlaceObject* text = EnsureTextBlock()) text->ApplyTextBlockFormat(command);
}

void CMVPaint::ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) {
  if (CMVPlaceObject* text = EnsureTextBlock()) text->ApplyTabFormat(command, undo);
}

void CMVPaint::ClearChanged() {
  if (m_text) m_text->ClearChanged();
  CMVPlaceObject::ClearChanged();
}

void CMVPaint::FitToText(CMVUndoManager* undo) {
  CMVPlaceObject* text = m_text.get();
  if (text == nullptr || IsOneDimensional()) return;
  CMVProperty* theText = text->GetCell(42, 0, 0);
  mv::ITextBlockMeasure* measure = text->GetTextBlock();
  if (theText == nullptr || measure == nullptr || theText->GetText().empty()) return;
  if (!(text->CanChangeWidth() || text->CanChangeHeight()) || !(CanChangeWidth() || CanChangeHeight())) return;

  const std::u16string string = theText->GetText();
  const double width = CanChangeWidth() ? measure->GetTextWidth(string) : text->GetWidth();
  const MVDPoint target{width, measure->GetTextHeight(string, width)};
  CMVProperty* hAlign = text->GetCell(97, 0, 0);
  CMVProperty* vAlign = text->GetCell(33, 0, 0);
  const int xAnchor = AnchorOfAlignment(hAlign ? hAlign->GetLong() : 0);
  const int yAnchor = AnchorOfAlignment(vAlign ? vAlign->GetLong() : 1);

  CMVPlaceObject* resized = this;
  if (!text->FillsOwnerFrame()) {
    if (!AbsorbTextFrame(undo)) resized = text;
  } else if (NearlyEqual(GetWidth(), target.x) && NearlyEqual(GetHeight(), target.y)) {
    return;
  }
  (void)resized->ResizeTo(target, xAnchor, yAnchor, undo);
}

bool CMVPaint::AbsorbTextFrame(CMVUndoManager* undo) {
  CMVPlaceObject& text = *m_text;
  const MVDPoint pin = LocalToParent({text.GetPinX(), text.GetPinY()});
  const bool objectRotates = CanRotate();
  const bool textRotates = text.CanRotate();
  bool accepted = SetPinX(undo, pin.x);
  accepted = SetPinY(undo, pin.y) && accepted;
  accepted = SetWidth(undo, text.GetWidth()) && accepted;
  accepted = SetHeight(undo, text.GetHeight()) && accepted;
  if (objectRotates) accepted = RotateTo(undo, GetAngle() + text.GetAngle()) && accepted;
  for (CMVProperty* cell : {static_cast<CMVProperty*>(&PinXCell()), static_cast<CMVProperty*>(&PinYCell()),
                            static_cast<CMVProperty*>(&LocPinXCell()), static_cast<CMVProperty*>(&LocPinYCell())})
    PropagateCellChange(cell);
  // The text block is placed at the object's new local pin, so the pin
  // cells must hold their new values now.
  if (CMVDependencyGraph* graph = GetDependencyGraph()) graph->RecalcNow(false, true);

  // The text block now covers the object exactly.
  if (textRotates) accepted = text.RotateTo(undo, 0) && accepted;
  accepted = text.SetPinX(undo, GetLocPinX()) && accepted;
  accepted = text.SetPinY(undo, GetLocPinY()) && accepted;
  accepted = text.SetWidth(undo, GetWidth()) && accepted;
  accepted = text.SetHeight(undo, GetHeight()) && accepted;
  for (CMVProperty* cell : {static_cast<CMVProperty*>(&text.WidthCell()), static_cast<CMVProperty*>(&text.HeightCell()),
                            static_cast<CMVProperty*>(&text.AngleCell()), static_cast<CMVProperty*>(&text.PinXCell()),
                            static_cast<CMVProperty*>(&text.PinYCell()), static_cast<CMVProperty*>(&text.LocPinXCell()),
                            static_cast<CMVProperty*>(&text.LocPinYCell())})
    text.PropagateCellChange(cell);
  return accepted && objectRotates && textRotates;
}
