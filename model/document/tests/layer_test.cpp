// The document's layers: identifiers, defaults, the setters' undo records
// replayed by the document, removal and the default colours after loading.
#include <gtest/gtest.h>

#include <functional>

#include "core/mv_command.h"
#include "core/object_stream.h"
#include "model/document/mv_document.h"

namespace {

// Every layer in its stored form, plus the active layer.
std::vector<std::uint8_t> LayerBytes(CMVDocument& doc) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  out.I32(doc.GetLayerCount());
  for (int i = 0; i < doc.GetLayerCount(); ++i) (void)doc.GetLayerAt(i)->Serialize(ar);
  out.I32(doc.GetActiveLayer());
  return out.Take();
}

class LayerTest : public ::testing::Test {
 protected:
  template <typename F>
  void Action(F&& f) {
    doc.BeginChange(true);
    f(doc.GetRecordingUndo());
    (void)doc.EndChange(false);
  }
  CMVDocument doc;
};

TEST_F(LayerTest, AddedLayersTakeIdentifierNameColourAndFlags) {
  doc.AddPage(u"Page-1");
  const std::int32_t a = doc.AddLayer(nullptr);
  const std::int32_t b = doc.AddLayer(nullptr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  const CMVLayer& layer = *doc.FindLayer(b);
  EXPECT_EQ(layer.GetName(), u"Layer 2");
  EXPECT_EQ(layer.GetFlags(), CMVLayer::kVisible | CMVLayer::kPrintable);
  EXPECT_EQ(layer.GetColor().GetCode(), mv::DefaultLayerColor(2).GetCode());
  EXPECT_EQ(mv::DefaultLayerColor(2).GetCode(), 0x100000FFu | (176u << 8)) << "255, 176, 0";
  EXPECT_EQ(mv::DefaultLayerColor(20).GetCode(), mv::DefaultLayerColor(2).GetCode());

  // Identifiers are never reused, and read layers are claimed.
  ASSERT_TRUE(doc.DeleteLayer(nullptr, b));
  EXPECT_FALSE(doc.DeleteLayer(nullptr, b));
  EXPECT_EQ(doc.AddLayer(nullptr), 3);
  doc.InsertLayer(std::make_unique<CMVLayer>(40, u"Read", 1, MV_COLOR(0x10000000)), 0);
  EXPECT_EQ(doc.GetLayerIndex(40), 0);
  EXPECT_EQ(doc.AddLayer(nullptr), 41);
}

TEST_F(LayerTest, StoredFormReadsBack) {
  CMVLayer layer(7, u"Walls \u00E9", CMVLayer::kVisible | CMVLayer::kColored, mv::DefaultLayerColor(7));
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(layer.Serialize(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Take();
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  CMVLayer back;
  ASSERT_TRUE(back.Serialize(reader).ok());
  EXPECT_EQ(back.GetId(), 7);
  EXPECT_EQ(back.GetName(), layer.GetName());
  EXPECT_EQ(back.GetFlags(), layer.GetFlags());
  EXPECT_EQ(back.GetColor().GetCode(), layer.GetColor().GetCode());

  // A cut-off record fails and leaves the layer as it was.
  mv::LeReader shortIn(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 2));
  mv::ObjectStream shortReader(shortIn, mv::kFormatVersionCurrent);
  CMVLayer untouched(3, u"Keep", 1, MV_COLOR(0));
  EXPECT_FALSE(untouched.Serialize(shortReader).ok());
  EXPECT_EQ(untouched.GetId(), 3);
  EXPECT_EQ(untouched.GetName(), u"Keep");
}

TEST_F(LayerTest, EveryLayerChangeUndoesAndRedoesExactly) {
  doc.AddPage(u"Page-1");
  const std::int32_t a = doc.AddLayer(nullptr);
  const std::int32_t b = doc.AddLayer(nullptr);
  ASSERT_TRUE(doc.SetLayerLocked(nullptr, b, true));
  ASSERT_TRUE(doc.SetLayerVisible(nullptr, b, false));

  struct Case {
    const char* name;
    std::function<bool(CMVUndoManager*)> action;
  };
  const Case kCases[] = {
      {"visible", [&](CMVUndoManager* u) { return doc.SetLayerVisible(u, a, false); }},
      {"locked", [&](CMVUndoManager* u) { return doc.SetLayerLocked(u, a, true); }},
      {"coloured", [&](CMVUndoManager* u) { return doc.SetLayerColored(u, a, true); }},
      {"printable", [&](CMVUndoManager* u) { return doc.SetLayerPrintable(u, a, false); }},
      {"colour", [&](CMVUndoManager* u) { return doc.SetLayerColor(u, a, MV_COLOR(0x10123456)); }},
      {"name", [&](CMVUndoManager* u) { return doc.SetLayerName(u, a, u"Doors"); }},
      {"added", [&](CMVUndoManager* u) { return doc.AddLayer(u) > 0; }},
      {"deleted", [&](CMVUndoManager* u) { return doc.DeleteLayer(u, a); }},
      {"all deleted", [&](CMVUndoManager* u) { return doc.DeleteAllLayers(u), true; }},
      // Activating a hidden, locked layer shows and unlocks it as well.
      {"active", [&](CMVUndoManager* u) { return doc.SetActiveLayer(u, b); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto before = LayerBytes(doc);
    bool changed = false;
    Action([&](CMVUndoManager* u) { changed = c.action(u); });
    ASSERT_TRUE(changed);
    const auto after = LayerBytes(doc);
    ASSERT_NE(after, before);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(LayerBytes(doc), before);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(LayerBytes(doc), after);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(LayerBytes(doc), before);
  }
  // A deleted layer comes back as the same object at its place.
  CMVLayer* first = doc.FindLayer(a);
  Action([&](CMVUndoManager* u) { EXPECT_TRUE(doc.DeleteLayerAt(u, 0)); });
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetLayerAt(0), first);

  // Unchanged values and absent layers record nothing.
  const int groups = doc.GetUndoManager().GetGroupCount();
  Action([&](CMVUndoManager* u) {
    EXPECT_FALSE(doc.SetLayerVisible(u, a, true));
    EXPECT_FALSE(doc.SetLayerName(u, a, u"Layer 1"));
    EXPECT_FALSE(doc.SetLayerLocked(u, 99, true));
    EXPECT_FALSE(doc.SetActiveLayer(u, 99));
    EXPECT_FALSE(doc.DeleteLayer(u, 99));
  });
  EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), groups);
  ASSERT_TRUE(doc.SetActiveLayer(nullptr, b));
  EXPECT_FALSE(doc.SetActiveLayer(nullptr, b)) << "already active";
  EXPECT_TRUE(doc.FindLayer(b)->IsVisible());
  EXPECT_FALSE(doc.FindLayer(b)->IsLocked());
}

TEST_F(LayerTest, CommandsOnARemovedLayerChangeNothing) {
  const std::int32_t a = doc.AddLayer(nullptr);
  CMVLayer* layer = doc.FindLayer(a);
  CMVUndoManager undo;
  undo.Begin();
  ASSERT_TRUE(layer->SetVisible(&undo, false));
  ASSERT_TRUE(undo.End());
  MVUndoGroup& group = *undo.TakeForUndo();
  // The layer leaves the document but its record is kept alive here.
  doc.BeginChange(true);
  ASSERT_TRUE(doc.DeleteLayer(doc.GetRecordingUndo(), a));
  EXPECT_FALSE(doc.ApplyCommand(*group.front(), nullptr));
  (void)doc.EndChange(false);
  EXPECT_FALSE(layer->IsVisible());
}

TEST_F(LayerTest, DefaultColoursAfterLoadingOnlyWhenAllLayersShareOne) {
  for (int i = 1; i <= 20; ++i) doc.InsertLayer(std::make_unique<CMVLayer>(i, u"L", 9, MV_COLOR(0x10808080)));
  doc.ApplyDefaultLayerColors();
  EXPECT_EQ(doc.GetLayerAt(0)->GetColor().GetCode(), 0x100000FFu) << "255, 0, 0";
  EXPECT_EQ(doc.GetLayerAt(14)->GetColor().GetCode(), doc.GetLayerAt(5)->GetColor().GetCode());
  EXPECT_EQ(doc.GetLayerAt(17)->GetColor().GetCode(), mv::DefaultLayerColor(17).GetCode());
  EXPECT_EQ(doc.GetLayerAt(18)->GetColor().GetCode(), 0x10808080u) << "after the eighteenth: kept";

  // Layers of differing colours keep them.
  const std::uint32_t second = doc.GetLayerAt(1)->GetColor().GetCode();
  doc.GetLayerAt(0)->SetColor(MV_COLOR(0x10010203));
  doc.ApplyDefaultLayerColors();
  EXPECT_EQ(doc.GetLayerAt(0)->GetColor().GetCode(), 0x10010203u);
  EXPECT_EQ(doc.GetLayerAt(1)->GetColor().GetCode(), second);
}

}  // namespace
