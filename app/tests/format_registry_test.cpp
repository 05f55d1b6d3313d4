#include "app/format_registry.h"

#include <gtest/gtest.h>

#include <set>

#include "core/util/raster_library.h"
#include "platform/base/utf16.h"

namespace {

int Count(const CMVFormatInfo* head) {
  int n = 0;
  for (; head; head = head->m_next.get()) ++n;
  return n;
}

// The lists without the raster library: the program's own twenty and one.
class FormatRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::DestroyFormatRegistry();
    mv::SetRasterLibraryFolder(u"/nonexistent-raster-library-folder");
  }
  void TearDown() override {
    mv::DestroyFormatRegistry();
    mv::SetRasterLibraryFolder(u"");
  }
};

TEST_F(FormatRegistry, ListsAndLookups) {
  mv::BuildFormatRegistry();
  CMVFormatInfo* main = mv::FormatListHead();
  ASSERT_NE(main, nullptr);
  mv::BuildFormatRegistry();  // a second build changes nothing
  EXPECT_EQ(mv::FormatListHead(), main);
  EXPECT_EQ(Count(main), 20);
  EXPECT_EQ(Count(mv::CommandListHead()), 1);

  struct Case {
    const char* name;
    std::u16string text;
    std::int32_t kind;  // 0: not found
    std::int32_t id;
  };
  const Case kCases[] = {
      {"own entry before the combined one", u"mvd", mv::kKindDocument, 1},
      {"case counts", u"MVD", 0, 0},
      {"no dot", u".mvd", 0, 0},
      {"command list", u"mvocmd", mv::kKindCommandFile, 52},
      {"second extension of a format", u"pict", mv::kKindPict, 51},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVExtensionInfo* ext = reinterpret_cast<CMVExtensionInfo*>(1);
    CMVFormatInfo* format = FindRegisteredExtension(c.text, &ext);
    if (c.kind == 0) {
      EXPECT_EQ(format, nullptr);
      EXPECT_EQ(ext, nullptr);
    } else {
      ASSERT_NE(format, nullptr);
      EXPECT_EQ(format->m_kind, c.kind);
      EXPECT_EQ(ext->m_id, c.id);
    }
  }
  CMVExtensionInfo* ext = nullptr;
  CMVFormatInfo* byId = FindRegisteredExtensionById(1, &ext);
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId, main);
  EXPECT_EQ(ext->m_text, u"mvd");
  EXPECT_EQ(ext->m_typeCode, 0x6D766461u);
  EXPECT_EQ(FindRegisteredExtensionById(41, &ext), nullptr);

  // Open dialogs list readable extensions, save dialogs writable ones.
  for (const CMVFormatInfo* f = main; f; f = f->m_next.get()) {
    bool readable = false, writable = false;
    for (const CMVExtensionInfo* e = f->m_extensions.get(); e; e = e->m_next.get()) {
      readable |= e->m_readable != 0;
      writable |= e->m_writable != 0;
      if (e->m_next) {
        EXPECT_EQ(e->m_next->m_prev, e);
      }
    }
    const bool exportOnly = (f->m_kind & (mv::kKindHtml | mv::kKindEps | mv::kKindSwf | mv::kKindPdf | mv::kKindSvg));
    EXPECT_EQ(readable, !exportOnly);
    EXPECT_TRUE(writable || f->m_kind == mv::kKindPict);
    if (f->m_next) {
      EXPECT_EQ(f->m_next->m_prev, f);
    }
  }
  EXPECT_EQ(main->m_next->m_next->m_displayText, u"Mavelin XML Template");
  EXPECT_EQ(mv::CommandListHead()->m_shortName, u"Mavelin Suite command file");
  mv::DestroyFormatRegistry();
  EXPECT_EQ(mv::FormatListHead(), nullptr);
}

TEST_F(FormatRegistry, TheRasterLibrarysFormatsComeLastOnce) {
  mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
  mv::BuildFormatRegistry();
  mv::BuildFormatRegistry();  // merged when the list is first built only
  CMVFormatInfo* main = mv::FormatListHead();
  ASSERT_NE(main, nullptr);
  int own = 0;
  const CMVFormatInfo* f = main;
  for (; f && f->m_kind != mv::kKindRaster; f = f->m_next.get()) ++own;
  EXPECT_EQ(own, 20);
  ASSERT_NE(f, nullptr);
  std::set<std::int32_t> ids;
  for (const CMVFormatInfo* all = main; all; all = all->m_next.get())
    for (const CMVExtensionInfo* e = all->m_extensions.get(); e; e = e->m_next.get())
      if (all->m_kind != mv::kKindAllNative) {
        EXPECT_TRUE(ids.insert(e->m_id).second) << "id " << e->m_id;
      }
  int raster = 0;
  for (; f; f = f->m_next.get()) {
    SCOPED_TRACE(mv::Utf16ToUtf8(f->m_shortName));
    EXPECT_EQ(f->m_kind, mv::kKindRaster);
    EXPECT_FALSE(f->m_displayText.empty());
    ASSERT_NE(f->m_extensions, nullptr);
    EXPECT_EQ(f->m_prev->m_next.get(), f);
    ++raster;
  }
  EXPECT_GE(raster, 5);
  CMVExtensionInfo* ext = nullptr;
  for (const char16_t* text : {u"png", u"jpg", u"jpeg", u"bmp", u"gif", u"tif", u"tiff"}) {
    CMVFormatInfo* format = FindRegisteredExtension(text, &ext);
    ASSERT_NE(format, nullptr) << mv::Utf16ToUtf8(text);
    EXPECT_EQ(format->m_kind, mv::kKindRaster);
    EXPECT_TRUE(ext->m_readable && ext->m_writable);
  }
}

}  // namespace
