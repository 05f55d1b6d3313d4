#include "view/tools/collaboration_paste.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/formula_compiler.h"
#include "core/mv_command.h"
#include "dialogs/app_message_box.h"
#include "dialogs/progress_wnd.h"
#include "fileformat/nativexml/collaboration_clipboard.h"
#include "fileformat/nativexml/collaboration_xml.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/flowchart_layout.h"
#include "model/connectors/layout_node.h"
#include "model/connectors/tree_layout.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace mv::collaboration {
namespace {

constexpr int kDocPageSizeX = 120;
constexpr int kDocPageSizeY = 121;

// The progress texts of the two pastes; the plan's last one is the view's
// own, without dots.
struct ProgressTexts {
  int loading;
  int building;
  int updating;  // 0: the literal below
};
constexpr ProgressTexts kWbsTexts{576, 577, 0};
constexpr ProgressTexts kFlowChartTexts{573, 574, 575};
constexpr char16_t kUpdatingDocument[] = u"Updating document";

// What a layout asks of the document, over the drawing's model.
class LayoutDocument final : public mv::ILayoutDocument {
 public:
  explicit LayoutDocument(CMVDocument& model) : m_model(model) {}
  MVDPoint GetCurrentPageSize() const override { return MVDPoint{m_model.GetPageWidth(), m_model.GetPageHeight()}; }
  void EnsurePageSize(double width, double height) override {
    CMVUndoManager* undo = m_model.GetRecordingUndo();
    if (width > m_model.GetPageWidth())
      (void)m_model.SetDouble(m_model.GetCell(kDocPageSizeX, 0, 0), kDocPageSizeX, width, undo, CMVCommand::kSetDouble);
    if (height > m_model.GetPageHeight())
      (void)m_model.SetDouble(m_model.GetCell(kDocPageSizeY, 0, 0), kDocPageSizeY, height, undo,
                              CMVCommand::kSetDouble);
  }
  CMVUndoManager* GetOpenUndoGroup() override { return m_model.GetRecordingUndo(); }
  double GetTextBlockHeight(const CMVPlaceObject& shape) const override {
    const CMVText* text = const_cast<CMVPlaceObject&>(shape).GetTextBlockIfAny();
    if (text == nullptr) return 0;
    const MVDRect& r = text->GetTextBounds();
    return std::abs(r.bottom - r.top);
  }

 private:
  CMVDocument& m_model;
};

void SetText(CProgressWnd& progress, int number) {
  const std::u16string text = number != 0 ? LoadAppText(number) : std::u16string(kUpdatingDocument);
  progress.SetMessage(text.c_str());
}

// The top-left corner of every item shape of the tree.
bool TreeTopLeft(const CMVLayoutNode& node, MVDPoint& corner) {
  bool any = false;
  if (CMVPlaceObject* shape = node.GetShape()) {
    MVDRect r = shape->GetBoundsIn(nullptr);
    r.Normalize();
    corner = MVDPoint{std::min(corner.x, r.left), std::min(corner.y, r.top)};
    any = true;
  }
  for (const auto& child : node.GetChildren()) any = TreeTopLeft(*child, corner) || any;
  return any;
}

template <class Reader, class Tags, class Layout>
void PasteCollaboration(CMavelView& view, const std::uint8_t* data, std::size_t length, const ProgressTexts& texts,
                        const MVDPoint* position) {
  CMVDocument* model = view.GetModel();
  CMVPage* page = view.GetActivePage();
  if (model == nullptr || page == nullptr || data == nullptr || length == 0) return;
  CNewXmlArch archive;
  const bool opened = archive.OpenMemory(data, length);
  Reader reader;
  Tags tags;
  CProgressWnd progress(nullptr);
  SetText(progress, texts.loading);
  constexpr bool mindMap = std::is_same_v<Layout, CMVFlowChartTreeLayout>;
  // Line jumps would cross every connector of the chart.
  model->SetLineJumpDirection(0, model->GetRecordingUndo());
  const bool registered = tags.RegisterTags();
  if (mindMap) model->SetLineJumpDirection(0, model->GetRecordingUndo());
  if (opened && registered) {
    (void)progress.ShowProgress();
    if (reader.Read(archive, model, &tags, &progress, page) && reader.GetLayoutRoot() != nullptr) {
      CMVLayoutParams params;
      if constexpr (mindMap) {
        params.SetHorizontalSpacing(100.0);
        params.SetVerticalSpacing(100.0);
      }
      LayoutDocument layoutDocument(*model);
      Layout layout(params, &layoutDocument);
      CMVLayoutNode& root = *reader.GetLayoutRoot();
      layout.Run(root, &progress);
      // Dropped: the chart starts at the drop point.
      MVDPoint corner{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
      if (position != nullptr && TreeTopLeft(root, corner)) {
        layout.ShiftX(root, position->x - corner.x);
        layout.ShiftY(root, position->y - corner.y);
      }
    }
  }
  (void)progress.HideProgress();
  progress.SetPos(0);
  SetText(progress, texts.building);
  (void)progress.ShowProgress();
  progress.BeginRange(reader.GetItemCount());
  if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
  model->BeginChange(false);
  model->RecalculateAll();
  (void)progress.HideProgress();
  SetText(progress, texts.updating);
  (void)progress.ShowProgress();
  (void)model->EndChange(false);
  view.RedrawAll();
  if (!archive.GetMessages().empty()) (void)AppMessageBox(mv::Utf8ToUtf16(archive.GetMessages()), MB_OK);
}

// The drop's and the paste command's bracket around the paste of `kind`.
bool PasteInGroup(CMavelView& view, std::span<const std::uint8_t> data, const MVDPoint* position) {
  CMVDocument* model = view.GetModel();
  if (model == nullptr) return false;
  CMVUndoManager& undo = model->GetUndoManager();
  const bool outer = !undo.IsRecording();
  if (outer) undo.Begin();
  (void)view.DeselectAll();
  (void)model->RefreshViews();
  const Kind kind = Classify(data);
  if (kind == Kind::kTasks) PasteWbsData(view, data.data(), data.size());
  else if (kind == Kind::kMindMap)
    PasteFlowChartData(view, data.data(), data.size(), position ? *position : MVDPoint{}, position != nullptr);
  // An empty group is dropped and leaves the modified flag alone.
  if (outer && undo.End()) model->SetModified(true);
  return kind != Kind::kNone;
}

}  // namespace

Kind Classify(std::span<const std::uint8_t> data) {
  if (IsWbsXml(data)) return Kind::kTasks;
  if (IsFlowChartXml(data)) return Kind::kMindMap;
  return Kind::kNone;
}

void PasteWbsData(CMavelView& view, const std::uint8_t* data, std::size_t length) {
  PasteCollaboration<CWBSXMLSerializer, CWBSTags, CMVTreeLayout>(view, data, length, kWbsTexts, nullptr);
}

void PasteFlowChartData(CMavelView& view, const std::uint8_t* data, std::size_t length, const MVDPoint& position,
                        bool usePosition) {
  PasteCollaboration<CFlowChartXMLSerializer, CFlowChartTags, CMVFlowChartTreeLayout>(
      view, data, length, kFlowChartTexts, usePosition ? &position : nullptr);
}

void PasteWbsFromClipboard(CMavelView& view, const MVDPoint&) {
  const std::vector<std::uint8_t> block = ReadClipboardBlock(view.GetSafeHwnd());
  if (!block.empty()) PasteWbsData(view, block.data(), block.size());
}

void PasteFlowChartFromClipboard(CMavelView& view, const MVDPoint& position) {
  const std::vector<std::uint8_t> block = ReadClipboardBlock(view.GetSafeHwnd());
  if (!block.empty()) PasteFlowChartData(view, block.data(), block.size(), position, false);
}

bool DropCollaborationData(CMavelView& view, std::span<const std::uint8_t> data, const MVDPoint& point) {
  return PasteInGroup(view, data, &point);
}

bool PasteCollaborationFromClipboard(CMavelView& view) {
  const std::vector<std::uint8_t> block = ReadClipboardBlock(view.GetSafeHwnd());
  return !block.empty() && PasteInGroup(view, block, nullptr);
}

}  // namespace mv::collaboration
