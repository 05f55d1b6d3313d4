// CArchive bytes against hand-computed sequences, read-back, and damaged
// archives; CObject run-time classes.
#include "platform/afx/afx_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/afx/afx_coll.h"
#include "platform/afx/afx_mem_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CTestPoint : public CObject {
  DECLARE_SERIAL(CTestPoint)

 public:
  CTestPoint() = default;
  CTestPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << x << y;
    else ar >> x >> y;
  }
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A named node with a link that does not own what it points to.
class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << name << link;
    } else {
      ar >> name;
      link = ar.ReadObject(nullptr);
    }
  }
  CString name;
  CObject* link = nullptr;
};

class CTestDerivedPoint : public CTestPoint {
  DECLARE_SERIAL(CTestDerivedPoint)
};

// Reads any stored schema and remembers which one it got.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) schemaSeen = ar.GetObjectSchema();
  }
  UINT schemaSeen = 0;
};

// Dynamic only: has a run-time class but cannot be stored.
class CTestDynamic : public CObject {
  DECLARE_DYNCREATE(CTestDynamic)
};

IMPLEMENT_SERIAL(CTestPoint, CObject, 1)
IMPLEMENT_SERIAL(CTestNode, CObject, 1)
IMPLEMENT_SERIAL(CTestDerivedPoint, CTestPoint, 1)
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_DYNCREATE(CTestDynamic, CObject)

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Loads from a copy of the bytes, so that reads past the end are caught by
// the sanitizers as well as by the archive.
template <typename F>
void Load(const Bytes& bytes, F&& read) {
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

Bytes Ascii(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kPointClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Ascii("CTestPoint")});

TEST(RuntimeClass, NamesBasesAndCreation) {
  CTestDerivedPoint derived;
  EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CTestPoint)));
  EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(derived.IsKindOf(RUNTIME_CLASS(CTestNode)));
  EXPECT_STREQ(derived.GetRuntimeClass()->m_lpszClassName, "CTestDerivedPoint");
  EXPECT_TRUE(derived.IsSerializable());
  EXPECT_FALSE(CTestDynamic().IsSerializable());

  EXPECT_EQ(CRuntimeClass::FromName("CTestNode"), RUNTIME_CLASS(CTestNode));
  EXPECT_EQ(CRuntimeClass::FromName(u"CObArray"), RUNTIME_CLASS(CObArray));
  EXPECT_EQ(CRuntimeClass::FromName("ctestnode"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTestDynamic"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTestDynamic)));
  EXPECT_EQ(CRuntimeClass::CreateObject("CFile"), nullptr) << "dynamic-only classes are not creatable";

  CObject* asObject = &derived;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestPoint, asObject), &derived);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestNode, asObject), nullptr);
}

TEST(Archive, ObjectsClassesAndBackReferencesAsBytes) {
  CTestPoint a(1, 2), b(3, 4);
  const Bytes bytes = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
  const Bytes want = Concat({kPointClass,
                             {0x01, 0, 0, 0, 0x02, 0, 0, 0},  // a: map index 2 (the class is 1)
                             {0x01, 0x80},                    // b: class back reference 0x8000 | 1
                             {0x03, 0, 0, 0, 0x04, 0, 0, 0},
                             {0x02, 0x00},                    // a again: object index 2
                             {0x00, 0x00}});                  // null
  EXPECT_EQ(bytes, want);

  Load(bytes, [](CArchive& ar) {
    CTestPoint* p1 = nullptr;
    CTestPoint* p2 = nullptr;
    CTestPoint* p3 = nullptr;
    CObject* p4 = reinterpret_cast<CObject*>(1);
    ar >> p1 >> p2 >> p3 >> p4;
    std::unique_ptr<CTestPoint> own1(p1), own2(p2);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->x, 1);
    EXPECT_EQ(p1->y, 2);
    EXPECT_EQ(p2->x, 3);
    EXPECT_EQ(p3, p1) << "a back reference gives the same object";
    EXPECT_EQ(p4, nullptr);
  });
}

// An owner reads its parts with ReadNewObject: a back reference there would
// give an object a second owner, or make it own itself.
TEST(Archive, NewObjectsRefuseBackReferences) {
  CTestPoint a(1, 2);
  CTestNode self;
  self.link = &self;
  const Bytes points = Store([&](CArchive& ar) { ar << &a << &a; });
  const Bytes cycle = Store([&](CArchive& ar) { ar << &self; });
  const auto failure = [](const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    int cause = -1;
    Load(bytes, [&](CArchive& ar) {
      try {
        read(ar);
      } catch (const CArchiveException& e) {
        cause = e.m_cause;
      }
    });
    return cause;
  };
  EXPECT_EQ(failure(points,
                    [](CArchive& ar) {
                      std::unique_ptr<CObject> first(ar.ReadNewObject(RUNTIME_CLASS(CTestPoint)));
                      EXPECT_EQ(static_cast<CTestPoint*>(first.get())->y, 2);
                      std::unique_ptr<CObject> second(ar.ReadNewObject(RUNTIME_CLASS(CTestPoint)));
                    }),
            CArchiveException::badIndex);
  // ReadObject, which does not hand over ownership, still resolves both.
  EXPECT_EQ(failure(points,
                    [](CArchive& ar) {
                      std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
                      EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestPoint)), first.get());
                    }),
            -1);
  // Read as a new object, the node may still link to itself without owning.
  EXPECT_EQ(failure(cycle,
                    [](CArchive& ar) {
                      std::unique_ptr<CObject> node(ar.ReadNewObject(RUNTIME_CLASS(CTestNode)));
                      EXPECT_EQ(static_cast<CTestNode*>(node.get())->link, node.get());
                    }),
            -1);
  Load(Bytes{0x00, 0x00}, [](CArchive& ar) { EXPECT_EQ(ar.ReadNewObject(nullptr), nullptr); });
}

TEST(Archive, LargeIndexEscapeForObjectsAndClasses) {
  // Class CTestPoint takes index 1, the points 2 .. 0x8000.
  constexpr int kCount = 0x7FFF;
  std::vector<std::unique_ptr<CTestPoint>> points;
  for (int i = 0; i < kCount; ++i) points.push_back(std::make_unique<CTestPoint>(i, -i));
  CTestNode node1, node2;  // class CTestNode gets index 0x8001
  const Bytes bytes = Store([&](CArchive& ar) {
    for (const auto& p : points) ar << p.get();
    ar << points[0x7FFC].get();  // index 0x7FFE: still a WORD
    ar << points[0x7FFE].get();  // index 0x8000: escaped
    ar << &node1 << &node2;
  });
  const std::size_t pointsEnd = kPointClass.size() + 8 + (kCount - 1) * (2 + 8);
  const Bytes tail(bytes.begin() + static_cast<std::ptrdiff_t>(pointsEnd), bytes.end());
  const Bytes node = Concat({{0xFF, 0xFE, 0xFF, 0x00}, {0x00, 0x00}});  // empty name, null link
  const Bytes want = Concat({{0xFE, 0x7F},
                             {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00},
                             {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                             Ascii("CTestNode"),
                             node,
                             {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80},  // class 0x8001 with the big-class bit
                             node});
  EXPECT_EQ(tail, want);

  Load(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < kCount; ++i) read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
    EXPECT_EQ(static_cast<CTestPoint*>(read[12345].get())->y, -12345);
    EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFC].get());
    EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFE].get());
    std::unique_ptr<CObject> n1(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    std::unique_ptr<CObject> n2(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    EXPECT_NE(n1, nullptr);
    EXPECT_NE(n2, nullptr);
    EXPECT_NE(n1, n2);
  });
}

TEST(Archive, StringsAsBytes) {
  struct Case {
    const char* name;
    std::size_t length;
    Bytes prefix;
  };
  const Case kCases[] = {
      {"empty", 0, {0xFF, 0xFE, 0xFF, 0x00}},
      {"short", 2, {0xFF, 0xFE, 0xFF, 0x02}},
      {"254 units: last byte length", 254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {"255 units: word length", 255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {"0xFFFD units: last word length", 0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {"0xFFFE units: dword length", 0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {"70000 units", 70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text(c.length, u'x');
    if (c.length) text[0] = u'\u00e9';  // a unit above 0xFF shows the byte order
    const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);
    if (c.length) {
      EXPECT_EQ(bytes[c.prefix.size()], 0xE9);
      EXPECT_EQ(bytes[c.prefix.size() + 1], 0x00);
    }
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back.Str(), text);
    });
  }
}

TEST(Archive, EightBitStringsAreRead) {
  Bytes longForm = {0xFF, 0x2C, 0x01};  // 300 characters, word length
  longForm.insert(longForm.end(), 300, 'z');
  Load(Concat({{0x04, 'a', 'b', 0x80, 0xE9}, longForm}), [](CArchive& ar) {
    CString first, second;
    ar >> first >> second;
    EXPECT_EQ(first.Str(), u"ab\u20ac\u00e9");  // code page 1252
    EXPECT_EQ(second.GetLength(), 300);
  });
}

TEST(Archive, CountsAndScalarsAsBytes) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar.WriteCount(5);
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(70000);
    ar << BYTE{0xAB} << WORD{0x1234} << std::int32_t{-2} << 1.5 << 0.5f << u'\u20ac';
  });
  const Bytes want = {0x05, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00,
                      0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,
                      0x00, 0x00, 0x00, 0x3F, 0xAC, 0x20};
  EXPECT_EQ(bytes, want);
  Load(bytes, [](CArchive& ar) {
    EXPECT_EQ(ar.ReadCount(), 5u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 70000u);
    BYTE b = 0;
    WORD w = 0;
    std::int32_t i = 0;
    double d = 0;
    float f = 0;
    char16_t c = 0;
    ar >> b >> w >> i >> d >> f >> c;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(c, u'\u20ac');
  });
}

TEST(Archive, CyclesAndMappedObjectsResolve) {
  CTestNode a, b, document;
  a.name = u"a";
  b.name = u"b";
  a.link = &b;
  b.link = &a;  // a cycle back to the object being written
  CTestNode c;
  c.link = &document;
  const Bytes bytes = Store([&](CArchive& ar) {
    ar.MapObject(&document);
    ar << &a << &c;
  });
  Load(bytes, [&](CArchive& ar) {
    CTestNode doc2;
    ar.MapObject(&doc2);
    CTestNode* ra = nullptr;
    CTestNode* rc = nullptr;
    ar >> ra >> rc;
    std::unique_ptr<CTestNode> ownA(ra), ownC(rc);
    ASSERT_NE(ra, nullptr);
    auto* rb = static_cast<CTestNode*>(ra->link);
    std::unique_ptr<CTestNode> ownB(rb);
    EXPECT_EQ(rb->name.Str(), u"b");
    EXPECT_EQ(rb->link, ra);
    EXPECT_EQ(rc->link, &doc2);
  });
}

TEST(Archive, SchemasAndSerializeClass) {
  CTestVersioned v;
  Bytes bytes = Store([&](CArchive& ar) { ar << &v; });
  // The stored schema is the low word; the versionable bit is not stored.
  EXPECT_EQ(bytes[2], 0x03);
  EXPECT_EQ(bytes[3], 0x00);
  bytes[2] = 0x01;  // an older writer's schema
  Load(bytes, [](CArchive& ar) {
    std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
    EXPECT_EQ(static_cast<CTestVersioned*>(read.get())->schemaSeen, 1u);
  });

  const Bytes classes = Store([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
    ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
  });
  EXPECT_EQ(classes, Concat({kPointClass, {0x01, 0x80}}));
  Load(classes, [](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
    EXPECT_EQ(ar.GetObjectSchema(), 1u);
    EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1)) << "the schema is handed out once";
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject)), RUNTIME_CLASS(CTestPoint));
  });
}

int ReadFailure(const Bytes& bytes, const CRuntimeClass* requested = nullptr) {
  int cause = -1;
  Load(bytes, [&](CArchive& ar) {
    try {
      for (int i = 0; i < 4; ++i) delete ar.ReadObject(requested);
    } catch (const CArchiveException& e) {
      cause = e.m_cause;
    }
  });
  return cause;
}

TEST(Archive, DamagedArchivesThrow) {
  const Bytes point = Concat({kPointClass, {1, 0, 0, 0, 2, 0, 0, 0}});
  Bytes badSchema = point;
  badSchema[2] = 0x02;
  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
    const CRuntimeClass* requested = nullptr;
  };
  const Case kCases[] = {
      {"empty", {}, CArchiveException::endOfFile},
      {"half a tag", {0xFF}, CArchiveException::endOfFile},
      {"truncated class name", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Ascii("CTestPo")}),
       CArchiveException::endOfFile},
      {"truncated object data", Bytes(point.begin(), point.end() - 3), CArchiveException::endOfFile},
      {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Ascii("CNoSuch")}), CArchiveException::badClass},
      {"class that cannot be stored", Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00}, Ascii("CTestDynamic")}),
       CArchiveException::badClass},
      {"empty class name", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, CArchiveException::badClass},
      {"huge class name", {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xF0}, CArchiveException::badClass},
      {"schema mismatch", badSchema, CArchiveException::badSchema},
      {"unknown class index", {0x05, 0x80}, CArchiveException::badIndex},
      {"unknown object index", {0x05, 0x00}, CArchiveException::badIndex},
      {"big escape to nothing", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
      {"object tag naming a class", Concat({point, {0x01, 0x00}}), CArchiveException::badIndex},
      {"class tag naming an object", Concat({point, {0x02, 0x80}}), CArchiveException::badIndex},
      {"wrong class asked for", point, CArchiveException::badClass, RUNTIME_CLASS(CTestNode)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFailure(c.bytes, c.requested), c.cause);
  }
}

TEST(Archive, HostileLengthsNeverAllocate) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case kCases[] = {
      {"UTF-16 dword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}},
      {"UTF-16 qword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0x7F}},
      {"8-bit dword length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"8-bit short", {0x05, 'a', 'b'}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int cause = -1;
    Load(c.bytes, [&](CArchive& ar) {
      try {
        CString s;
        ar >> s;
      } catch (const CArchiveException& e) {
        cause = e.m_cause;
      }
    });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
  }

  // A collection count far beyond the data.
  int cause = -1;
  Load({0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, [&](CArchive& ar) {
    try {
      CStringArray strings;
      strings.Serialize(ar);
    } catch (const CArchiveException& e) {
      cause = e.m_cause;
    }
  });
  EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(Archive, DeepNestingStopsCleanly) {
  // Each node's link is a new node: "CTestNode" once, then class back references.
  Bytes bytes = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Ascii("CTestNode"), {0xFF, 0xFE, 0xFF, 0x00}});
  for (int i = 0; i < 5000; ++i) bytes.insert(bytes.end(), {0x01, 0x80, 0xFF, 0xFE, 0xFF, 0x00});
  bytes.insert(bytes.end(), {0x00, 0x00});
  EXPECT_EQ(ReadFailure(bytes), CArchiveException::genericException);
}

TEST(Archive, ModeErrorsAndLines) {
  CMemFile file;
  CArchive out(&file, CArchive::store);
  int cause = -1;
  try {
    CString s;
    out >> s;
  } catch (const CArchiveException& e) {
    cause = e.m_cause;
  }
  EXPECT_EQ(cause, CArchiveException::writeOnly);
  out.WriteString(u"first\r\nsecond\nlast");
  out.Close();

  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  CString line;
  std::vector<std::u16string> lines;
  while (in.ReadString(line)) lines.push_back(line.Str());
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"second", u"last"}));
}

TEST(Archive, LargeDataThroughAFile) {
  // Reads and writes larger than the buffer, across a real file.
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/archive_large.bin";
  Bytes block(100000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  {
    CFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 512);
    ar << CString(u"head");
    ar.Write(block.data(), static_cast<UINT>(block.size()));
    ar << std::int32_t{42};
    ar.Close();
  }
  CFile file(CString(path.c_str()), CFile::modeRead);
  CArchive ar(&file, CArchive::load, 512);
  CString head;
  ar >> head;
  Bytes back(block.size());
  EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
  std::int32_t tail = 0;
  ar >> tail;
  EXPECT_EQ(head.Str(), u"head");
  EXPECT_EQ(back, block);
  EXPECT_EQ(tail, 42);
  EXPECT_EQ(ar.Read(back.data(), 10), 0u);
}

}  // namespace
