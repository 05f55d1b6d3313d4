// Collections: array, list and map behaviour and their archive forms.
#include "platform/afx/afx_coll.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/afx/afx_mem_file.h"

namespace {

template <typename T>
std::vector<std::uint8_t> Stored(T& collection) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  collection.Serialize(ar);
  ar.Close();
  return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

template <typename T>
void Loaded(std::vector<std::uint8_t> bytes, T& collection) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  collection.Serialize(ar);
}

TEST(Collections, ArrayEditing) {
  CStringArray a;
  EXPECT_EQ(a.Add(u"one"), 0);
  EXPECT_EQ(a.Add(u"three"), 1);
  a.InsertAt(1, u"two");
  a.SetAtGrow(4, u"five");
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[3], u"") << "SetAtGrow fills the gap";
  a.RemoveAt(3);
  EXPECT_EQ(a.GetUpperBound(), 3);
  EXPECT_EQ(a[1], u"two");
  EXPECT_EQ(a.GetAt(3), u"five");
  a.InsertAt(0, a[2], 2);  // the element comes from the array itself
  EXPECT_EQ(a[0], u"three");
  EXPECT_EQ(a[1], u"three");
  EXPECT_EQ(a.GetSize(), 6);

  CDWordArray d;
  d.SetSize(3);
  d[2] = 7;
  CDWordArray e;
  e.Add(1);
  e.Append(d);
  EXPECT_EQ(e.GetSize(), 4);
  EXPECT_EQ(e[3], 7u);
}

TEST(Collections, ListPositions) {
  CStringList list;
  const POSITION b = list.AddTail(u"b");
  list.AddHead(u"a");
  list.AddTail(u"d");
  list.InsertAfter(b, u"c");
  std::vector<std::u16string> seen;
  for (POSITION p = list.GetHeadPosition(); p;) seen.push_back(list.GetNext(p).Str());
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(list.Find(u"c"), list.FindIndex(2));
  EXPECT_EQ(list.Find(u"a", b), nullptr) << "the search starts after the given position";
  list.RemoveAt(b);
  EXPECT_EQ(list.RemoveHead(), u"a");
  EXPECT_EQ(list.RemoveTail(), u"d");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHead(), u"c");
  EXPECT_EQ(list.GetTail(), u"c");
  POSITION back = list.GetTailPosition();
  EXPECT_EQ(list.GetPrev(back), u"c");
  EXPECT_EQ(back, nullptr);
}

TEST(Collections, MapLookupAndIteration) {
  CMapStringToString map;
  map.SetAt(u"red", u"#f00");
  map[u"green"] = u"#0f0";
  map[u"red"] = u"#ff0000";
  CString value;
  EXPECT_TRUE(map.Lookup(u"red", value));
  EXPECT_EQ(value, u"#ff0000");
  EXPECT_FALSE(map.Lookup(u"blue", value));
  EXPECT_EQ(map.GetCount(), 2);

  std::map<std::u16string, std::u16string> seen;
  for (POSITION p = map.GetStartPosition(); p;) {
    CString key, v;
    map.GetNextAssoc(p, key, v);
    seen[key.Str()] = v.Str();
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[u"green"], u"#0f0");
  EXPECT_TRUE(map.RemoveKey(u"green"));
  EXPECT_FALSE(map.RemoveKey(u"green"));

  CMapPtrToPtr pointers;
  int a = 0, b = 0;
  pointers[&a] = &b;
  void* got = nullptr;
  EXPECT_TRUE(pointers.Lookup(&a, got));
  EXPECT_EQ(got, &b);
}

TEST(Collections, ArchiveForms) {
  CStringArray strings;
  strings.Add(u"A");
  strings.Add(u"");
  const std::vector<std::uint8_t> want = {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00, 0xFF, 0xFE, 0xFF, 0x00};
  EXPECT_EQ(Stored(strings), want);
  CStringArray back;
  Loaded(want, back);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[0], u"A");

  CWordArray words;
  words.Add(0x1234);
  EXPECT_EQ(Stored(words), (std::vector<std::uint8_t>{0x01, 0x00, 0x34, 0x12}));

  // Object collections store each element as an object (shared ones once).
  CObArray objects;
  CStringArray shared;
  objects.Add(&shared);
  objects.Add(&shared);
  objects.Add(nullptr);
  const auto bytes = Stored(objects);
  CObArray objectsBack;
  Loaded(bytes, objectsBack);
  ASSERT_EQ(objectsBack.GetSize(), 3);
  std::unique_ptr<CObject> owned(objectsBack[0]);
  EXPECT_TRUE(owned->IsKindOf(RUNTIME_CLASS(CStringArray)));
  EXPECT_EQ(objectsBack[1], objectsBack[0]);
  EXPECT_EQ(objectsBack[2], nullptr);

  CObList list;
  CStringArray item;
  list.AddTail(&item);
  CObList listBack;
  Loaded(Stored(list), listBack);
  ASSERT_EQ(listBack.GetCount(), 1);
  std::unique_ptr<CObject> listItem(listBack.GetHead());
  EXPECT_TRUE(listItem->IsKindOf(RUNTIME_CLASS(CStringArray)));

  CMapStringToString map;
  map[u"k"] = u"v";
  CMapStringToString mapBack;
  Loaded(Stored(map), mapBack);
  CString v;
  EXPECT_TRUE(mapBack.Lookup(u"k", v));
  EXPECT_EQ(v, u"v");
}

TEST(Collections, PointerCollectionsRefuseArchives) {
  CPtrArray pointers;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_THROW(pointers.Serialize(ar), CNotSupportedException);
}

}  // namespace
