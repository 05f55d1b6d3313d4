#include "view/commands/align_commands.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"
#include "platform/user/user.h"
#include "view/commands/command_context.h"
#include "view/commands/editing_internal.h"
#include "view/commands/command_services.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CAlignCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::kCmdAlign, mv::kCmdAlignBottom, OnAlign)
  ON_COMMAND_RANGE(mv::kCmdDistribute, mv::kCmdDistributeBottoms, OnDistribute)
  ON_COMMAND_RANGE(mv::kCmdMakeSame, mv::kCmdSameStyle, OnMakeSame)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdAlign, mv::kCmdAlignBottom, OnUpdateAlignOrMakeSame)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdMakeSame, mv::kCmdSameStyle, OnUpdateAlignOrMakeSame)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdDistribute, mv::kCmdDistributeBottoms, OnUpdateDistribute)
END_MESSAGE_MAP()

namespace {

struct Extent {
  MVDPoint min, max;
};

Extent ExtentOf(CMVPaint& shape) {
  shape.RecalcBounds();
  Extent e;
  shape.GetExtentCornersIn(nullptr, e.min, e.max);
  return e;
}

double Axis(const MVDPoint& p, int axis) { return axis == 0 ? p.x : p.y; }

}  // namespace

void CAlignCommands::OnUpdateAlignOrMakeSame(CCmdUI* ui) { ui->Enable(mv::CountSelectedPaintObjects(m_view) > 1); }

void CAlignCommands::OnUpdateDistribute(CCmdUI* ui) { ui->Enable(mv::CountSelectedPaintObjects(m_view) > 2); }

template <class Work>
void CAlignCommands::ForEachAfterReference(Work work) {
  CMVPaint* reference = nullptr;
  // A copy: the work may refresh the view, never the selection.
  const std::vector<SelectionEntry> selection = m_view.GetSelection();
  for (const SelectionEntry& entry : selection) {
    CMVPaint* paint = mv::AsPaintObject(entry.shape);
    if (paint == nullptr) continue;
    if (reference == nullptr)
      reference = paint;
    else
      work(*reference, *paint);
  }
}

void CAlignCommands::EndChangeInPlace() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  const CMVDependencyGraph* graph = model->GetDependencyGraph();
  if (graph->GetDepth() >= 1 && !graph->IsEnding()) (void)model->EndChange(true);
}

void CAlignCommands::OnAlign(UINT id) {
  m_view.BeginDocumentChange(true);
  if (id != mv::kCmdAlign)
    ForEachAfterReference([&](CMVPaint& reference, CMVPaint& shape) { AlignShapeTo(id, reference, shape); });
  EndChangeInPlace();
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CAlignCommands::AlignShapeTo(UINT id, CMVPaint& reference, CMVPaint& shape) {
  const MVDRect r = reference.GetBoundsIn(nullptr);
  const MVDRect s = shape.GetBoundsIn(nullptr);
  MVDPoint offset{0, 0};
  switch (id) {
    case mv::kCmdAlignLeft: offset.x = r.left - s.left; break;
    case mv::kCmdAlignCentre: offset.x = (r.left + r.right) / 2 - (s.left + s.right) / 2; break;
    case mv::kCmdAlignRight: offset.x = r.right - s.right; break;
    case mv::kCmdAlignTop: offset.y = r.top - s.top; break;
    case mv::kCmdAlignMiddle: offset.y = (r.top + r.bottom) / 2 - (s.top + s.bottom) / 2; break;
    case mv::kCmdAlignBottom: offset.y = r.bottom - s.bottom; break;
    default: break;
  }
  if (offset.x == 0 && offset.y == 0) return;
  shape.MoveBy(offset, mv::CommandUndo(m_view));
  mv::NotifyObjectChanged(m_view, shape);
}

void CAlignCommands::OnDistribute(UINT id) {
  if (id == mv::kCmdDistribute) return;
  m_view.BeginDocumentChange(true);
  if (id >= mv::kCmdDistributeVerticalSpace)
    DistributeVertically(id);
  else
    DistributeHorizontally(id);
  (void)m_view.EndDocumentChange(true);
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CAlignCommands::DistributeHorizontally(UINT id) { Distribute(id, 0, mv::kCmdDistributeHorizontalSpace); }

void CAlignCommands::DistributeVertically(UINT id) {
  mv::editing::WaitCursor wait;
  Distribute(id, 1, mv::kCmdDistributeVerticalSpace);
}

void CAlignCommands::Distribute(UINT id, int axis, UINT first) {
  // 0 equal gaps, 1 leading edges, 2 centres, 3 trailing edges.
  const unsigned kind = id - first;
  std::vector<CMVPaint*> candidates;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPaint* paint = mv::AsPaintObject(entry.shape)) candidates.push_back(paint);

  CMVPaint* firstObject = nullptr;
  CMVPaint* lastObject = nullptr;
  double smallest = std::numeric_limits<double>::max(), largest = -std::numeric_limits<double>::max();
  for (CMVPaint* paint : candidates) {
    const double lead = Axis(ExtentOf(*paint).min, axis);
    if (lead < smallest) {
      smallest = lead;
      firstObject = paint;
    }
    if (lead > largest) {
      largest = lead;
      lastObject = paint;
    }
  }
  if (firstObject == nullptr || lastObject == nullptr) return;

  const Extent f = ExtentOf(*firstObject), l = ExtentOf(*lastObject);
  auto lead = [axis](const Extent& e) { return Axis(e.min, axis); };
  auto trail = [axis](const Extent& e) { return Axis(e.max, axis); };
  auto centre = [axis](const Extent& e) { return (Axis(e.min, axis) + Axis(e.max, axis)) / 2; };
  double d = 0, e = 0;
  switch (kind) {
    case 0: d = trail(f), e = lead(l); break;
    case 1: d = lead(f), e = lead(l); break;
    case 2: d = centre(f), e = centre(l); break;
    default: d = trail(f), e = trail(l); break;
  }

  std::vector<CMVPaint*> middle;
  double sizes = 0;
  for (CMVPaint* paint : candidates) {
    if (paint == firstObject || paint == lastObject) continue;
    middle.push_back(paint);
    if (kind == 0) {
      const Extent m = ExtentOf(*paint);
      sizes += trail(m) - lead(m);
    }
  }
  const double n = static_cast<double>(middle.size());
  const double step = kind == 0 ? (e - d - sizes) / (n + 1) : (e - d) / (n + 1);

  // Pairwise exchange on keys read fresh at each comparison.
  auto key = [&](CMVPaint* paint) {
    const Extent m = ExtentOf(*paint);
    return kind == 2 ? centre(m) : kind == 3 ? trail(m) : lead(m);
  };
  for (std::size_t i = 0; i < middle.size(); ++i)
    for (std::size_t j = i + 1; j < middle.size(); ++j) {
      const bool swap = kind == 3 ? key(middle[j]) > key(middle[i]) : key(middle[j]) < key(middle[i]);
      if (swap) std::swap(middle[i], middle[j]);
    }

  CMVUndoManager* undo = mv::CommandUndo(m_view);
  double position = kind == 3 ? e : d;
  for (CMVPaint* paint : middle) {
    const Extent m = ExtentOf(*paint);
    double delta = 0;
    switch (kind) {
      case 0:
      case 1: delta = position + step - lead(m); break;
      case 2: delta = position + step - centre(m); break;
      default: delta = (position - step) - trail(m); break;
    }
    if (delta != 0) {
      paint->MoveBy(axis == 0 ? MVDPoint{delta, 0} : MVDPoint{0, delta}, undo);
      mv::NotifyObjectChanged(m_view, *paint);
    }
    switch (kind) {
      case 0: position = trail(ExtentOf(*paint)); break;
      case 3: position -= step; break;
      default: position += step; break;
    }
  }
}

void CAlignCommands::OnMakeSame(UINT id) {
  m_view.BeginDocumentChange(true);
  ForEachAfterReference([&](CMVPaint& reference, CMVPaint& shape) { MakeShapeSameAs(id, reference, shape); });
  EndChangeInPlace();
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CAlignCommands::MakeShapeSameAs(UINT id, CMVPaint& reference, CMVPaint& shape) {
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  {
    mv::editing::WaitCursor wait;
    switch (id) {
      case mv::kCmdSameHeight: (void)shape.SetHeight(undo, reference.GetHeight()); break;
      case mv::kCmdSameWidth:
        if (shape.IsOneDimensional()) {
          const MVDPoint b = shape.GetBeginPoint(), e = shape.GetEndPoint();
          const MVDPoint mid{(b.x + e.x) / 2, (b.y + e.y) / 2};
          // A zero-length line counts as vertical.
          const double angle = e.x - b.x != 0 ? std::atan2(e.y - b.y, e.x - b.x)
                                              : (e.y > b.y ? std::numbers::pi / 2 : -std::numbers::pi / 2);
          const double half = reference.GetWidth() / 2;
          const MVDPoint p{mid.x - half * std::cos(angle), mid.y - half * std::sin(angle)};
          const MVDPoint q{mid.x + half * std::cos(angle), mid.y + half * std::sin(angle)};
          // Each end keeps the side it lay on.
          const double bx = b.x < e.x ? std::min(p.x, q.x) : std::max(p.x, q.x);
          const double ex = b.x < e.x ? std::max(p.x, q.x) : std::min(p.x, q.x);
          const double by = b.y < e.y ? std::min(p.y, q.y) : std::max(p.y, q.y);
          const double ey = b.y < e.y ? std::max(p.y, q.y) : std::min(p.y, q.y);
          shape.SetBeginPoint(bx, by, undo);
          shape.SetEndPoint(ex, ey, undo);
        } else {
          (void)shape.SetWidth(undo, reference.GetWidth());
        }
        break;
      case mv::kCmdSameSize: shape.SetSize(undo, MVDPoint{reference.GetWidth(), reference.GetHeight()}); break;
      case mv::kCmdSameLine: CopyLineAttributes(reference, shape); break;
      case mv::kCmdSameFill: CopyFillAndShadow(reference, shape); break;
      case mv::kCmdSameText: CopyTextFormat(reference, shape); break;
      case mv::kCmdSameStyle:
        CopyLineAttributes(reference, shape);
        CopyFillAndShadow(reference, shape);
        CopyTextFormat(reference, shape);
        break;
      default: break;
    }
  }
  mv::NotifyObjectChanged(m_view, shape);
}

void CAlignCommands::CopyLineAttributes(CMVPaint& reference, CMVPaint& shape) {
  if (reference.AsArrowDrawPaint() == nullptr || shape.AsArrowDrawPaint() == nullptr) return;
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  shape.SetCornersRounding(undo, reference.GetCornersRounding());
  shape.SetLinePattern(undo, reference.GetLinePattern());
  shape.SetLineWeight(undo, reference.GetLineWeight());
  if (const MV_COLOR* color = reference.GetLineColor()) shape.SetLineColor(undo, *color);
  shape.SetLineAlpha(undo, reference.GetLineAlpha());
  shape.SetLineEndsSize(undo, reference.GetLineEndsSize());
  shape.SetLineBegin(undo, reference.GetLineBegin());
  shape.SetLineEnd(undo, reference.GetLineEnd());
}

void CAlignCommands::CopyFillAndShadow(CMVPaint& reference, CMVPaint& shape) {
  if (reference.AsDrawPaint() == nullptr || shape.AsDrawPaint() == nullptr) return;
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  shape.SetFillPattern(undo, reference.GetFillPattern());
  if (const MV_COLOR* color = reference.GetFillPatColor()) shape.SetFillPatColor(undo, *color);
  if (const MV_COLOR* color = reference.GetFillColor()) shape.SetFillColor(undo, *color);
  shape.SetFillPatAlpha(undo, reference.GetFillPatAlpha());
  shape.SetFillAlpha(undo, reference.GetFillAlpha());
  shape.SetShadowPattern(undo, reference.GetShadowPattern());
  if (const MV_COLOR* color = reference.GetShadowPatColor()) shape.SetShadowPatColor(undo, *color);
  if (const MV_COLOR* color = reference.GetShadowColor()) shape.SetShadowColor(undo, *color);
  shape.SetShadowPatAlpha(undo, reference.GetShadowPatAlpha());
  shape.SetShadowAlpha(undo, reference.GetShadowAlpha());
}

void CAlignCommands::CopyTextFormat(CMVPaint& reference, CMVPaint& shape) {
  CMVPlaceObject* from = reference.EnsureTextBlock();
  CMVPlaceObject* to = shape.EnsureTextBlock();
  CMVText* source = from ? from->AsText() : nullptr;
  if (source == nullptr || to == nullptr || to->AsText() == nullptr) return;
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  if (const CharFormatSet* run = source->GetCharacter(0)) {
    CMVCharCommand request;
    request.type = CMVCharCommand::kFormatSet;
    request.undo = undo;
    request.format = run;
    to->ApplyCharFormat(request);
  }
  if (const CMVParaProps* paragraph = source->GetParagraph(0)) {
    CMVParaCommand request;
    request.type = CMVParaCommand::kParaProps;
    request.undo = undo;
    request.format = paragraph;
    to->ApplyParaFormat(request);
  }
  CMVTextBlockCommand request;
  request.type = CMVTextBlockCommand::kTextBlockProps;
  request.undo = undo;
  request.props = &source->TextBlock();
  to->ApplyTextBlockFormat(request);
}

namespace {
std::unique_ptr<CMVViewExtension> MakeAlignCommands(CMavelView& view) { return std::make_unique<CAlignCommands>(view); }
}  // namespace

void RegisterAlignCommands() { RegisterViewExtension(MakeAlignCommands); }
