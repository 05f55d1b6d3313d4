#include "model/pictures/resource_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/object_stream.h"
#include "model/pictures/vf_resource.h"

namespace {

std::unique_ptr<CMVResDataVF> VFData(double width = 40, double height = 30) {
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& vf = data->EnsureVectorFormat();
  vf.SetSize(width, height);
  vf.BeginBuild();
  vf.MoveTo(0, 0);
  vf.LineTo(width, height);
  vf.EndBuild();
  return data;
}

std::vector<std::uint8_t> StoreTable(CMVResourceTable& table, bool flaggedOnly = false) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, mv::kFormatVersionCurrent);
  EXPECT_TRUE(table.Serialize(ar, flaggedOnly).ok());
  return out.Take();
}

mv::Status LoadTable(const std::vector<std::uint8_t>& bytes, CMVResourceTable& table) {
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, mv::kFormatVersionCurrent);
  return table.Serialize(ar);
}

TEST(ResourceTable, UsersAreCountedAndTheLastOneRemovesTheEntry) {
  CMVResourceTable table;
  auto first = std::make_unique<CMVResIfcVF>(&table);
  const std::int32_t index = table.AddAndAttach(VFData(), *first);
  EXPECT_EQ(index, 1);
  CMVResourceData* data = table.FindByIndex(index);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_useCount, 1);

  auto second = std::make_unique<CMVResIfcVF>(&table);
  EXPECT_TRUE(second->AttachByIndex(index));
  EXPECT_TRUE(second->AttachByIndex(99));  // already attached: nothing happens
  EXPECT_EQ(second->GetData(), data);
  EXPECT_EQ(data->m_useCount, 2);
  EXPECT_EQ(data->m_attachCount, 2);
  double w = 0, h = 0;
  second->GetDisplaySize(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);

  {
    CMVResIfcVF copy;
    copy.Assign(*second);
    EXPECT_EQ(copy.GetTable(), &table);
    EXPECT_EQ(data->m_useCount, 3);
    EXPECT_EQ(data->m_attachCount, 3);
  }
  first.reset();
  EXPECT_EQ(table.GetCount(), 1u);
  EXPECT_EQ(data->m_useCount, 1);
  second.reset();
  EXPECT_EQ(table.GetCount(), 0u);

  // A missing index gives a placeholder outside the table; a real entry that
  // later takes the same index is not removed by the placeholder's release.
  auto orphan = std::make_unique<CMVResIfcVF>(&table);
  EXPECT_TRUE(orphan->AttachByIndex(7));
  ASSERT_NE(orphan->GetData(), nullptr);
  EXPECT_EQ(orphan->GetData()->GetKind(), kResPlain);
  EXPECT_EQ(orphan->GetData()->m_index, 7);
  orphan->GetDisplaySize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST(ResourceTable, UniqueNamesAndLookups) {
  CMVResourceTable table;
  CMVResIfcVF a(&table), b(&table);
  table.AddAndAttach(VFData(), a);
  auto plain = std::make_unique<CMVResourceData>(kResPlain);
  plain->SetName(u"/pictures/logo.png");
  table.AddAndAttach(std::move(plain), b);
  const std::u16string& generated = a.GetData()->GetName();
  ASSERT_EQ(generated.size(), 36u);
  EXPECT_EQ(generated[8], u'-');
  EXPECT_EQ(generated[14], u'1');  // version 1
  EXPECT_NE(a.GetData()->m_timeStamp, 0);
  EXPECT_EQ(b.GetData()->GetName(), u"/pictures/logo.png");  // a path stays
  EXPECT_EQ(table.FindByName(u"/pictures/logo.png", kResPlain), b.GetData());
  EXPECT_EQ(table.FindByName(u"/pictures/LOGO.png", kResPlain), nullptr);
  EXPECT_EQ(table.FindByName(u"/pictures/logo.png", kResVF), nullptr);
  EXPECT_EQ(table.FindByName(u"", kResPlain), nullptr);
  EXPECT_EQ(table.FindByID(*a.GetData(), kResVF), a.GetData());

  CMVResourceID id;
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/resource_probe.bin";
  std::ofstream(path) << "12345";
  ASSERT_TRUE(CMVResourceID::MakeFromFile(id, std::u16string(path.begin(), path.end())));
  EXPECT_EQ(id.m_fileSize, 5);
  EXPECT_NE(id.m_timeStamp, 0);
  EXPECT_FALSE(CMVResourceID::MakeFromFile(id, u"/no/such/file"));
}

TEST(ResourceTable, SavingDropsUnusedEntriesAndReadingRestoresIndices) {
  CMVResourceTable table;
  CMVResIfcVF kept1(&table), kept2(&table);
  table.AddAndAttach(VFData(10, 10), kept1);
  {
    CMVResIfcVF dropped(&table);
    table.AddAndAttach(VFData(20, 20), dropped);
    // Keep the entry but without users: it must not be written.
    dropped.GetData()->m_useCount = 0;
    dropped.GetData()->m_attachCount = 0;
    table.AddAndAttach(VFData(30, 30), kept2);
    dropped.SetTable(nullptr);
  }
  ASSERT_EQ(table.GetCount(), 3u);
  const auto bytes = StoreTable(table);

  CMVResourceTable back;
  ASSERT_TRUE(LoadTable(bytes, back).ok());
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.GetEntry(0)->m_index, 1);
  EXPECT_EQ(back.GetEntry(1)->m_index, 3);
  EXPECT_EQ(back.GetEntry(1)->m_useCount, 0);
  EXPECT_EQ(back.GetNextIndex(), 4);
  EXPECT_TRUE(back.GetEntry(1)->IsSameID(*kept2.GetData()));
  CMVResIfcVF reader(&back);
  mv::LeWriter out;
  mv::ObjectStream w(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(kept2.Serialize(w).ok());
  const auto ifcBytes = out.Take();
  mv::LeReader in(ifcBytes);
  mv::ObjectStream r(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(reader.Serialize(r).ok());
  double wd = 0, ht = 0;
  reader.GetDisplaySize(wd, ht);
  EXPECT_EQ(wd, 30);
  EXPECT_EQ(back.GetEntry(1)->m_useCount, 1);

  // Only flagged entries go into a fragment.
  table.ClearUsedFlags();
  kept2.GetData()->SetUsage(1);
  CMVResourceTable fragment;
  ASSERT_TRUE(LoadTable(StoreTable(table, true), fragment).ok());
  ASSERT_EQ(fragment.GetCount(), 1u);
  EXPECT_EQ(fragment.GetEntry(0)->m_index, 3);
}

TEST(ResourceTable, DamagedTablesAreRefused) {
  CMVResourceTable table;
  CMVResIfcVF a(&table);
  table.AddAndAttach(VFData(), a);
  const auto good = StoreTable(table);
  for (std::size_t n = 0; n < good.size(); ++n) {
    CMVResourceTable back;
    const mv::Status s = LoadTable(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), back);
    ASSERT_FALSE(s.ok()) << n;
    EXPECT_EQ(back.GetCount(), 0u);
  }
  // An entry of an unknown kind is passed over; the others are read.
  auto bytes = good;
  bytes[9] = 9;  // the kind of the only entry, after count (4) and chunk header (5)
  CMVResourceTable back;
  ASSERT_TRUE(LoadTable(bytes, back).ok());
  EXPECT_EQ(back.GetCount(), 0u);
  CMVResIfcVF missing(&back);
  EXPECT_TRUE(missing.AttachByIndex(1));
  EXPECT_EQ(missing.GetData()->GetKind(), kResPlain);
}

TEST(ResourceTable, PastingMergesByIdentityIndexAndKind) {
  CMVResourceTable doc;
  CMVResIfcVF original(&doc);
  doc.AddAndAttach(VFData(11, 11), original);
  doc.GetEntry(0)->SetUsage(1);

  // The fragment holds the same entry; pasting into the same document reuses it.
  CMVResourceTable fragment;
  ASSERT_TRUE(LoadTable(StoreTable(doc, true), fragment).ok());
  doc.OpenRemapList();
  doc.MergeResources(fragment);
  CMVResIfcVF pasted;
  ASSERT_TRUE(doc.RemapInterface(pasted, 1));
  doc.CloseRemapList();
  EXPECT_EQ(doc.GetCount(), 1u);
  EXPECT_EQ(pasted.GetData(), original.GetData());
  EXPECT_EQ(original.GetData()->m_useCount, 2);

  // Into another document the entry is copied under a new index.
  CMVResourceTable other;
  CMVResIfcVF resident(&other);
  other.AddAndAttach(VFData(5, 5), resident);
  other.OpenRemapList();
  other.MergeResources(fragment);
  EXPECT_EQ(other.RemappedIndex(1), 2);
  EXPECT_FALSE(other.RemappedIndex(5).has_value());
  EXPECT_EQ(other.GetEntry(1)->m_useCount, 0);
  CMVResIfcVF copy;
  ASSERT_TRUE(other.RemapInterface(copy, 1));
  other.CloseRemapList();
  EXPECT_FALSE(other.RemappedIndex(1).has_value());
  EXPECT_EQ(copy.GetTable(), &other);
  EXPECT_EQ(copy.GetData()->m_index, 2);
  EXPECT_EQ(copy.GetData()->m_useCount, 1);
  EXPECT_TRUE(copy.GetData()->IsSameID(*original.GetData()));
  double w = 0, h = 0;
  copy.GetDisplaySize(w, h);
  EXPECT_EQ(w, 11);
  // The copy's picture is its own.
  EXPECT_NE(copy.GetVectorFormat(), original.GetVectorFormat());

  // Moving a picture to another table re-attaches it there by its index.
  CMVResIfcVF mover(&doc);
  ASSERT_TRUE(mover.AttachByIndex(1));
  mover.MoveToTable(&other);
  EXPECT_EQ(mover.GetData(), other.FindByIndex(1));
  EXPECT_EQ(original.GetData()->m_useCount, 2);
}

TEST(VFResourceData, PresenceByteAndCopies) {
  CMVResourceTable table;
  CMVResIfcVF empty(&table);
  table.AddAndAttach(std::make_unique<CMVResDataVF>(), empty);
  CMVResourceTable back;
  ASSERT_TRUE(LoadTable(StoreTable(table), back).ok());
  ASSERT_EQ(back.GetCount(), 1u);
  auto* data = dynamic_cast<CMVResDataVF*>(back.GetEntry(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetVectorFormat(), nullptr);
  CMVResIfcVF ifc(&back);
  ASSERT_TRUE(ifc.AttachByIndex(1));
  double w = 1, h = 1;
  ifc.GetDisplaySize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);

  CMVResDataVF withPicture(1);
  withPicture.CopyFrom(*VFData(7, 8));
  ASSERT_NE(withPicture.GetVectorFormat(), nullptr);
  EXPECT_EQ(withPicture.GetVectorFormat()->GetWidth(), 7);
  EXPECT_EQ(withPicture.GetPictHeaderFlag(), 1);
  withPicture.CopyFrom(*data);
  EXPECT_EQ(withPicture.GetVectorFormat(), nullptr);
}

TEST(EmfState, WorldTransformComposesAndRestores) {
  CMVEmfState state;
  const MVXForm scale2{2, 0, 0, 2, 0, 0};
  const MVXForm shift10{1, 0, 0, 1, 10, 0};
  state.SetWorldTransform(scale2);
  state.ModifyWorldTransform(shift10, 2);
  EXPECT_EQ(state.TransformPoint({1, 0}).x, 22);
  state.SetWorldTransform(scale2);
  state.ModifyWorldTransform(shift10, 3);
  EXPECT_EQ(state.TransformPoint({1, 0}).x, 12);
  EXPECT_EQ(state.TransformVector({1, 0}).x, 2);
  state.ModifyWorldTransform(shift10, 7);
  EXPECT_EQ(state.TransformPoint({1, 0}).x, 12);
  state.ModifyWorldTransform(shift10, 1);
  EXPECT_EQ(state.TransformPoint({1, 0}).x, 1);

  state.SetWorldTransform(scale2);
  state.SaveTransform();
  state.SetWorldTransform(shift10);
  state.SaveTransform();
  EXPECT_EQ(state.RestoreTransform(), 2);
  EXPECT_EQ(state.RestoreTransform(), 1);
  EXPECT_EQ(state.RestoreTransform(), 0);
  EXPECT_EQ(state.m_world.m11, 2);

  state.m_windowOrigin = {1, 0};
  state.m_mappingScale = {0.5, 1};
  state.m_frameOffset = {1, 0};
  EXPECT_EQ(state.TransformPoint({3, 0}).x, (6 - 1) * 0.5 - 1);
}

}  // namespace
