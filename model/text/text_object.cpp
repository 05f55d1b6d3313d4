// The text object: construction, copies, the stored form and the three list
// insertions and removals on which editing rests. Cells are in
// text_cells.cpp, edits in text_edit.cpp, queries in text_queries.cpp.
#include "model/text/text_object.h"

#include <algorithm>

#include "core/dependency_graph.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_internal.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_commands.h"
#include "model/text/text_document.h"

namespace {

// Smallest stored run and paragraph: every cell without a formula.
constexpr std::uint64_t kMinRunBytes = 4 + 5 * 2 + 3 + 5 + 5 + 4;
constexpr std::uint64_t kMinParagraphBytes = 4 + 6 * 5 + 2 + 2 * 2;  // without the bullet cells
constexpr std::uint64_t kMinTabStopBytes = 2 + 5;

template <typename T>
std::int32_t ClampIndex(std::int32_t index, const mv::TailVector<T>& list) {
  return std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(list.size()));
}

mv::Status SerializeParagraph(mv::ObjectStream& ar, CMVParaProps& p) {
  // Two byte cells of an older layout follow the record: written with their
  // initial values, read and dropped.
  CMVByteProp spare[2];
  CMVProperty* cells[] = {&p.charCount,   &p.firstIndent, &p.leftIndent,      &p.rightIndent, &p.spaceBefore,
                          &p.spaceAfter,  &p.lineSpacing, &p.horizontalAlign, &spare[0],      &spare[1]};
  for (CMVProperty* cell : cells) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  // Older files know no bullets: their paragraphs keep the constructed none.
  if (ar.Version() < mv::kFormatVersionBullets) return mv::Status::Ok();
  for (CMVProperty* cell : p.BulletCells()) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  return mv::Status::Ok();
}

mv::Status SerializeTextBlock(mv::ObjectStream& ar, CMVTextBlockProps& b) {
  CMVProperty* cells[] = {&b.verticalAlign, &b.leftMargin, &b.rightMargin,   &b.topMargin,
                          &b.bottomMargin,  &b.background, &b.defaultTabStop};
  for (CMVProperty* cell : cells) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  std::int32_t count = b.GetTabStopCount();
  if (ar.IsLoading()) {
    count = ar.In().I32();
    if (count < 0 || !ar.In().Has(static_cast<std::uint64_t>(count) * kMinTabStopBytes)) {
      return ar.In().Ok() ? ar.In().Fail("tab stop count past the end") : ar.Check();
    }
    while (b.GetTabStopCount() > count) (void)b.RemoveTabStop(b.GetTabStopCount());
    while (b.GetTabStopCount() < count) (void)b.AddTabStop();
  } else {
    ar.Out().I32(count);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    CMVTabStop& tab = b.GetTabStop(i);
    if (mv::Status s = tab.alignment.Serialize(ar); !s.ok()) return s;
    if (mv::Status s = tab.position.Serialize(ar); !s.ok()) return s;
  }
  if (ar.Version() <= CharFormatSet::kAlphaVersion) return mv::Status::Ok();
  return b.backgroundAlpha.Serialize(ar);
}

}  // namespace

CMVText::CMVText(CMVPaint& owner)
    : CMVPlaceObject(&owner, MVDPoint{owner.GetWidth() * 0.5, owner.GetHeight() * 0.5}, owner.GetWidth(),
                     owner.GetHeight()) {
  m_runs.Lend(reinterpret_cast<FormatSlot<CharFormatSet>*>(m_runRoom), 1);
  m_paragraphs.Lend(reinterpret_cast<FormatSlot<CMVParaProps>*>(m_paragraphRoom), 1);
}

CMVText::~CMVText() = default;

std::unique_ptr<CMVText> CMVText::CreateForPaint(CMVPaint& owner) {
  auto text = std::make_unique<CMVText>(owner);
  text->Init();
  return text;
}

void CMVText::Init() {
  auto run = std::make_unique<CharFormatSet>();
  auto paragraph = std::make_unique<CMVParaProps>();
  if (const mv::ITextDocument* doc = GetTextDocument()) {
    if (const CharFormatSet* d = doc->GetDefaultCharFormat()) run->CopyFrom(*d);
    if (const CMVParaProps* d = doc->GetDefaultParaFormat()) paragraph->CopyFrom(*d);
    const CMVTextBlockProps* d = doc->GetDefaultTextBlock();
    if (d != nullptr && !d->IsDefault()) EditTextBlock().CopyFrom(*d);
  }
  // The defaults describe a format, not a range: a new text is empty.
  run->SetCount(0);
  paragraph->charCount.SetLong(0);
  m_runs.push_back(std::move(run));
  m_paragraphs.push_back(std::move(paragraph));
  CMVPlaceObject::Init();
}

CMVTextBlockProps& CMVText::EditTextBlock() {
  if (!m_textBlock) m_textBlock = std::make_unique<CMVTextBlockProps>();
  return *m_textBlock;
}

void CMVText::AssignMargins(float left, float top, float right, float bottom) {
  const CMVTextBlockProps& now = TextBlock();
  if (left == now.leftMargin.GetFloat() && top == now.topMargin.GetFloat() && right == now.rightMargin.GetFloat() &&
      bottom == now.bottomMargin.GetFloat()) {
    return;
  }
  CMVTextBlockProps& block = EditTextBlock();
  block.leftMargin.SetFloat(left);
  block.topMargin.SetFloat(top);
  block.rightMargin.SetFloat(right);
  block.bottomMargin.SetFloat(bottom);
}

void CMVText::Release(int keep) {
  m_runs.clear();
  m_paragraphs.clear();
  InvalidateWidths();
  CMVPlaceObject::Release(keep);
}

void CMVText::CopyFrom(const CMVText& other) {
  CopyPlacementFrom(other);
  AssignFrom(other);
}

bool CMVText::CopyTextBlockFrom(const CMVPlaceObject& other) {
  const auto* text = dynamic_cast<const CMVText*>(&other);
  if (text == nullptr) return false;
  CopyFrom(*text);
  return true;
}

void CMVText::ApplyTextStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) { ApplyStyle(*this, style, undo); }

void CMVText::AssignFrom(const CMVText& other) {
  if (&other == this) return;
  CopyStateFrom(other);
  m_text.CopyFrom(other.m_text);
  m_runs.clear();
  for (const auto& run : other.m_runs) m_runs.push_back(run.Copied());
  m_paragraphs.clear();
  for (const auto& paragraph : other.m_paragraphs) m_paragraphs.push_back(paragraph.Copied());
  // Copying defaults makes no group.
  if (other.m_textBlock || m_textBlock) EditTextBlock().CopyFrom(other.TextBlock());
  InvalidateLayout();
  m_textFlags |= kLayoutRefresh | kRunsChanged | kParagraphsChanged;
}

mv::Status CMVText::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVPlaceObject::Serialize(ar); !s.ok()) return s;
  const bool loading = ar.IsLoading();

  std::int32_t runCount = GetCharacterCount();
  if (loading) {
    runCount = ar.In().I32();
    if (!ar.In().Has(static_cast<std::uint64_t>(std::max(runCount, 0)) * kMinRunBytes)) {
      return ar.In().Ok() ? ar.In().Fail("run count past the end") : ar.Check();
    }
    m_runs.clear();
    for (std::int32_t i = 0; i < runCount; ++i) {
      auto run = std::make_unique<CharFormatSet>();
      if (mv::Status s = run->Serialize(ar); !s.ok()) return s;
      m_runs.push_back(std::move(run));
    }
  } else {
    ar.Out().I32(runCount);
    mv::ITextDocument* doc = GetTextDocument();
    // Writing changes nothing, though the records' writers take their cells
    // as changeable: a shared record is written in place.
    for (const auto& run : m_runs) {
      (void)const_cast<CharFormatSet&>(*run).Serialize(ar);
      if (doc == nullptr) continue;
      doc->MarkFontUsed(run->GetFont());
      if (run->GetHyperlink() != 0) doc->MarkHyperlinkUsed(run->GetHyperlink());
    }
  }

  std::int32_t paragraphCount = GetParagraphCount();
  if (loading) {
    paragraphCount = ar.In().I32();
    if (!ar.In().Has(static_cast<std::uint64_t>(std::max(paragraphCount, 0)) * kMinParagraphBytes)) {
      return ar.In().Ok() ? ar.In().Fail("paragraph count past the end") : ar.Check();
    }
    m_paragraphs.clear();
    for (std::int32_t i = 0; i < paragraphCount; ++i) {
      auto paragraph = std::make_unique<CMVParaProps>();
      if (mv::Status s = SerializeParagraph(ar, *paragraph); !s.ok()) return s;
      m_paragraphs.push_back(std::move(paragraph));
    }
  } else {
    ar.Out().I32(paragraphCount);
    for (const auto& paragraph : m_paragraphs) (void)SerializeParagraph(ar, const_cast<CMVParaProps&>(*paragraph));
  }

  if (mv::Status s = m_text.Serialize(ar); !s.ok()) return s;
  if (mv::Status s = SerializeBlock(ar); !s.ok()) return s;
  if (loading) {
    CompleteLists();
    ShareFormats();
    InvalidateLayout();
    m_textFlags |= kLayoutRefresh;
  }
  return mv::Status::Ok();
}

mv::Status CMVText::SerializeBlock(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    // Writing changes nothing, though the group's writer takes its cells as
    // changeable.
    return SerializeTextBlock(ar, m_textBlock ? *m_textBlock : const_cast<CMVTextBlockProps&>(TextBlock()));
  }
  return mv::ReadLazyBlock(m_textBlock, [&ar](CMVTextBlockProps& b) { return SerializeTextBlock(ar, b); },
                           [](const CMVTextBlockProps& b) { return b.IsDefault(); });
}

void CMVText::ShareFormats() {
  for (auto& run : m_runs) run.Share();
  for (auto& paragraph : m_paragraphs) paragraph.Share();
}

// Every operation relies on at least one run and one paragraph; a file that
// stores none (never written by the program) gets one default record each.
void CMVText::CompleteLists() {
  if (m_runs.empty()) m_runs.push_back(std::make_unique<CharFormatSet>());
  if (m_paragraphs.empty()) m_paragraphs.push_back(std::make_unique<CMVParaProps>());
}

// ---------------------------------------------------------------------------
// Lists

void CMVText::TellGraphCellsChanged() {
  CMVSIOwner* shape = Shape();
  CMVDependencyGraph* graph = shape ? shape->GetDependencyGraph() : GetDependencyGraph();
  if (graph && graph->GetDepth() > 0) (void)graph->AddPending(shape ? shape : this);
}

CMVTextLayout& CMVText::EditLayout() {
  if (!m_layout) m_layout = std::make_unique<CMVTextLayout>();
  return *m_layout;
}

void CMVText::RunsChanged() {
  InvalidateWidths();
  m_textFlags |= kRunsChanged | kLayoutRefresh;
}

void CMVText::ParagraphsChanged() {
  if (m_layout) m_layout->linesValid = false;
  m_textFlags |= kParagraphsChanged | kLayoutRefresh;
}

void CMVText::InsertCharacter(std::int32_t index, std::unique_ptr<CharFormatSet> run, CMVUndoManager* undo) {
  if (!run) return;
  index = ClampIndex(index, m_runs);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdRunInserted, this, index));
  m_runs.insert(m_runs.begin() + index, std::move(run));
  TellGraphCellsChanged();
  RunsChanged();
  Announce(&m_charPropEvent);
}

void CMVText::InsertParagraph(std::int32_t index, std::unique_ptr<CMVParaProps> paragraph, CMVUndoManager* undo) {
  if (!paragraph) return;
  index = ClampIndex(index, m_paragraphs);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdParagraphInserted, this, index));
  m_paragraphs.insert(m_paragraphs.begin() + index, std::move(paragraph));
  TellGraphCellsChanged();
  ParagraphsChanged();
  Announce(&m_charPropEvent);
}

void CMVText::InsertTabStop(std::int32_t index, const CMVTabStop& tabStop, CMVUndoManager* undo) {
  const std::int32_t count = GetTabStopCount();
  index = std::clamp<std::int32_t>(index, 0, count);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdTabStopInserted, this, index));
  // The group keeps its tab stops private: append, then move the rows from
  // the index on one place down.
  CMVTextBlockProps& block = EditTextBlock();
  (void)block.AddTabStop();
  for (std::int32_t i = count; i > index; --i) block.GetTabStop(i).CopyFrom(block.GetTabStop(i - 1));
  block.GetTabStop(index).CopyFrom(tabStop);
  TellGraphCellsChanged();
  ParagraphsChanged();
  Announce(&m_charPropEvent);
}

std::unique_ptr<CharFormatSet> CMVText::TakeCharacter(std::int32_t index) {
  if (index < 0 || index >= GetCharacterCount()) return nullptr;
  std::unique_ptr<CharFormatSet> run = m_runs[static_cast<std::size_t>(index)].release();
  m_runs.erase(m_runs.begin() + index);
  TellGraphCellsChanged();
  RunsChanged();
  Announce(&m_charPropEvent);
  return run;
}

std::unique_ptr<CMVParaProps> CMVText::TakeParagraph(std::int32_t index) {
  if (index < 0 || index >= GetParagraphCount()) return nullptr;
  std::unique_ptr<CMVParaProps> paragraph = m_paragraphs[static_cast<std::size_t>(index)].release();
  m_paragraphs.erase(m_paragraphs.begin() + index);
  TellGraphCellsChanged();
  ParagraphsChanged();
  Announce(&m_charPropEvent);
  return paragraph;
}

void CMVText::RemoveCharacter(std::int32_t index, CMVUndoManager* undo) {
  CharFormatSet* run = GetCharacter(index);
  if (run == nullptr) return;
  run->DetachFromGraph(Shape() ? *Shape() : *this, undo);
  run->ExpireReferences();  // undo may keep the run; scripts may not
  std::unique_ptr<CharFormatSet> taken = TakeCharacter(index);
  if (undo) undo->Add(mv::NewRunRemovedCommand(*this, std::move(taken), index));
}

void CMVText::RemoveParagraph(std::int32_t index, CMVUndoManager* undo) {
  CMVParaProps* paragraph = GetParagraph(index);
  if (paragraph == nullptr) return;
  paragraph->RemoveFromGraph(Shape() ? *Shape() : *this, undo);
  paragraph->ExpireReferences();  // undo may keep the paragraph; scripts may not
  std::unique_ptr<CMVParaProps> taken = TakeParagraph(index);
  if (undo) undo->Add(mv::NewParagraphRemovedCommand(*this, std::move(taken), index));
}

void CMVText::RemoveTabStop(std::int32_t index, CMVUndoManager* undo) {
  if (index < 0 || index >= GetTabStopCount()) return;
  // A tab stop is there: the group is made.
  CMVTabStop& tab = m_textBlock->GetTabStop(index);
  CMVSIOwner& owner = Shape() ? *Shape() : *this;
  owner.RemovePropertyFromGraph(&tab.alignment, undo);
  owner.RemovePropertyFromGraph(&tab.position, undo);
  if (undo) {
    auto copy = std::make_unique<CMVTabStop>();
    copy->CopyFrom(tab);
    undo->Add(mv::NewTabStopRemovedCommand(*this, std::move(copy), index));
  }
  (void)m_textBlock->RemoveTabStop(index + 1);
  TellGraphCellsChanged();
  ParagraphsChanged();
  Announce(&m_charPropEvent);
}
