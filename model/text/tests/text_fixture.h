// A document, page and painted shape owning a text block, with the undo
// history driven as the document drives it: one group per action, undo and
// redo replaying a group last command first and recording the inverse.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/mv_command.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/tests/paint_fixture.h"
#include "model/text/text_commands.h"
#include "model/text/text_document.h"
#include "model/text/text_hyperlinks.h"
#include "model/text/text_object.h"

namespace mv::testing {

class TextDocument : public PaintDocument, public ITextDocument {
 public:
  const CharFormatSet* GetDefaultCharFormat() const override { return useDefaults ? &defaultChar : nullptr; }
  const CMVParaProps* GetDefaultParaFormat() const override { return useDefaults ? &defaultPara : nullptr; }
  const CMVTextBlockProps* GetDefaultTextBlock() const override { return useDefaults ? &defaultBlock : nullptr; }
  bool MarksTextLinks() const override { return marksLinks; }
  const CIndexDecoder* GetTextIndexDecoder() const override { return decoder; }
  void MarkFontUsed(std::int32_t font) override { usedFonts.insert(font); }
  void MarkHyperlinkUsed(std::int32_t id) override { usedLinks.insert(id); }

  bool useDefaults = true;
  bool marksLinks = true;
  const CIndexDecoder* decoder = nullptr;  // not owned
  std::set<std::int32_t> usedFonts, usedLinks;
  CharFormatSet defaultChar;
  CMVParaProps defaultPara;
  CMVTextBlockProps defaultBlock;
  CharFormatSet styleChar;  // the character group of the style "Accent"

 protected:
  CMVProperty* GetStyleCell(int number, const std::u16string& name) override {
    if (name != u"Accent") return nullptr;
    switch (number) {
      case 222: return &styleChar.font;
      case 223: return &styleChar.size;
      case 224: return &styleChar.color;
      case 225: return &styleChar.style;
      case 226: return &styleChar.pos;
      case 227: return &styleChar.language;
      case 228: return &styleChar.spacing;
      case 248: return &styleChar.alpha;
      default: return PaintDocument::GetStyleCell(number, name);
    }
  }
};

// The stored form of a text, for comparing states byte for byte.
inline std::vector<std::uint8_t> StoredBytes(CMVText& text, std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  EXPECT_TRUE(text.Serialize(ar).ok());
  return out.Take();
}

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallFormulas(); }

  void SetUp() override {
    // Tests that start over call this again: the old objects leave the
    // graph first, as the program takes them out before deleting them.
    if (text) text->RemoveFromGraph(nullptr);
    if (paint) paint->RemoveFromGraph(nullptr);
    text.reset();
    paint = std::make_unique<CMVPaint>(&page, 1);
    Place(*paint, 50, 25, 100, 50, 50, 25);
    text = CMVText::CreateForPaint(*paint);
  }

  // Runs `change` as one user action: one undo group, one transaction.
  template <typename Change>
  void Act(Change change) {
    undo.Begin();
    document.graph.Begin();
    change(&undo);
    EXPECT_TRUE(document.graph.End());
    (void)undo.End();
  }

  // The document's undo and redo: the group replayed last command first,
  // its commands replaced by the inverse ones.
  void Undo() { ASSERT_TRUE(undo.CanUndo()); Replay(*undo.TakeForUndo()); }
  void Redo() { ASSERT_TRUE(undo.CanRedo()); Replay(*undo.TakeForRedo()); }

  void Replay(MVUndoGroup& group) {
    undo.Begin();
    document.graph.Begin();
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
      EXPECT_TRUE(Apply(**it)) << "type " << (*it)->GetType();
    }
    (void)document.graph.End();
    (void)undo.End(&group);
  }

  // What the document's command interpreter does with the commands a text
  // records: text commands through the text library, the rest as value and
  // formula commands.
  bool Apply(CMVCommand& command) {
    if (mv::IsTextCommand(command.GetType())) return mv::ApplyTextCommand(command, &undo);
    CMVSIOwner* owner = command.GetTarget() ? command.GetTarget()->AsSIOwner() : nullptr;
    if (owner == nullptr) return false;
    MVCommandRecord* saved = command.GetSaved();
    const int type = command.GetType();
    if (auto* r = dynamic_cast<MVValueRecord<std::int32_t>*>(saved)) {
      return owner->SetInt(r->cell, 0, r->old, &undo, type), true;
    }
    if (auto* r = dynamic_cast<MVValueRecord<std::uint8_t>*>(saved)) {
      return owner->SetByte(r->cell, 0, r->old, &undo, type), true;
    }
    if (auto* r = dynamic_cast<MVValueRecord<std::int16_t>*>(saved)) {
      return owner->SetShort(r->cell, 0, r->old, &undo, type), true;
    }
    if (auto* r = dynamic_cast<MVValueRecord<MV_COLOR>*>(saved)) {
      return owner->SetColor(r->cell, 0, r->old, &undo, type), true;
    }
    if (auto* r = dynamic_cast<MVValueRecord<float>*>(saved)) {
      return owner->SetFloat(r->cell, 0, r->old, &undo, type), true;
    }
    if (auto* r = dynamic_cast<MVValueRecord<double>*>(saved)) {
      return owner->SetDouble(r->cell, 0, r->old, &undo, type), true;
    }
    if (type == CMVCommand::kFormula) {
      auto& record = static_cast<MVFormulaRecord&>(*saved);
      undo.Add(owner->NewFormulaCommand(record.cell, record.number));
      record.cell->CopyFrom(*record.clone);
      document.graph.Unlink(record.cell, false);
      (void)owner->RecompileFromText(record.cell, record.number, nullptr);
      return true;
    }
    return false;
  }

  // One edit as the in-place editor makes it.
  bool Edit(std::int32_t start, std::int32_t end, std::u16string_view inserted, bool merge = false, int kind = 0) {
    bool applied = false;
    Act([&](CMVUndoManager* u) {
      CMVTextEdit edit(start, end, inserted.data(), static_cast<std::int32_t>(inserted.size()), u, kind, nullptr,
                       merge, false);
      applied = text->ReplaceRange(edit, false);
    });
    return applied;
  }

  // Runs of the given counts (the string must be set already), formats
  // told apart by size 10, 11, 12...
  void SplitRuns(const std::vector<std::int32_t>& counts) {
    for (std::size_t i = 1; i < counts.size(); ++i) {
      text->InsertCharacter(static_cast<std::int32_t>(i), std::make_unique<CharFormatSet>(), nullptr);
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
      CharFormatSet& run = *text->GetCharacter(static_cast<std::int32_t>(i));
      run.SetCount(counts[i]);
      run.SetSize(static_cast<std::int16_t>(10 + i));
    }
  }
  void SplitParagraphs(const std::vector<std::int32_t>& counts) {
    for (std::size_t i = 1; i < counts.size(); ++i) {
      text->InsertParagraph(static_cast<std::int32_t>(i), std::make_unique<CMVParaProps>(), nullptr);
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
      CMVParaProps& p = *text->GetParagraph(static_cast<std::int32_t>(i));
      p.charCount.SetLong(counts[i]);
      p.horizontalAlign.SetByte(static_cast<std::uint8_t>(i % 3));
    }
  }
  std::vector<std::int32_t> RunCounts() const {
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) counts.push_back(text->GetCharacter(i)->GetCount());
    return counts;
  }
  std::vector<std::int32_t> ParagraphCounts() const {
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < text->GetParagraphCount(); ++i) {
      counts.push_back(text->GetParagraph(i)->charCount.GetLong());
    }
    return counts;
  }
  // The commands of the newest done group.
  std::vector<int> LastGroupTypes() {
    std::vector<int> types;
    if (MVUndoGroup* group = undo.CurrentGroup()) {
      for (const auto& c : *group) types.push_back(c->GetType());
    }
    return types;
  }
  const MVTextEditRecord* LastEditRecord() {
    MVUndoGroup* group = undo.CurrentGroup();
    if (group == nullptr) return nullptr;
    for (auto it = group->rbegin(); it != group->rend(); ++it) {
      if (auto* r = dynamic_cast<const MVTextEditRecord*>((*it)->GetSaved())) return r;
    }
    return nullptr;
  }

  TextDocument document;
  PaintPage page{&document};
  std::unique_ptr<CMVPaint> paint;
  std::unique_ptr<CMVText> text;
  CMVUndoManager undo;
};

}  // namespace mv::testing
