#include "core/util/dll_importer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const char16_t kMissingLibrary[] = u"/nonexistent/libmv-missing.so";

std::u16string TestLibraryPath() {
  const std::string path = MV_IMPORTER_TESTLIB_PATH;
  return {path.begin(), path.end()};
}

// A binder that needs one entry point and calls it once bound.
class TestImporter : public CMVDLLImporter {
 public:
  explicit TestImporter(const char16_t* entryPoint) : m_entryPoint(entryPoint) {}
  bool BindEntryPoints() override { return BindFunction(m_version, m_entryPoint); }
  int Version() const { return m_version ? m_version() : -1; }

 private:
  const char16_t* m_entryPoint;
  int (*m_version)() = nullptr;
};

TEST(DllImporter, LoadDllAndGetProcAddress) {
  EXPECT_EQ(LoadDll(kMissingLibrary), nullptr);
  mv::SharedLibrary* module = LoadDll(TestLibraryPath());
  ASSERT_NE(module, nullptr);
  auto version = reinterpret_cast<int (*)()>(GetProcAddressW(module, u"MvTestImportVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 7);
  EXPECT_EQ(GetProcAddressW(module, u"NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(GetProcAddressW(module, nullptr), nullptr);
  EXPECT_EQ(GetProcAddressW(nullptr, u"MvTestImportVersion"), nullptr);
  FreeDll(module);
  FreeDll(nullptr);
}

TEST(DllImporter, LoadOutcomes) {
  struct Case {
    const char* name;
    bool missingLibrary;
    const char16_t* entryPoint;  // null: the base binder, which needs nothing
    bool quiet;
    std::optional<int> thrown;
    bool result;
    bool loaded;
    bool pathKept;
  };
  const Case kCases[] = {
      {"missing library throws 1", true, nullptr, false, 1, false, false, false},
      {"missing library, quiet", true, nullptr, true, std::nullopt, false, false, true},
      {"base binder binds", false, nullptr, false, std::nullopt, true, true, true},
      {"entry point bound", false, u"MvTestImportVersion", false, std::nullopt, true, true, true},
      {"missing entry point throws 2", false, u"NoSuchEntryPoint", false, 2, false, true, true},
      {"missing entry point, quiet", false, u"NoSuchEntryPoint", true, std::nullopt, false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<TestImporter> binder;
    CMVDLLImporter base;
    if (c.entryPoint) binder.emplace(c.entryPoint);
    CMVDLLImporter& importer = binder ? static_cast<CMVDLLImporter&>(*binder) : base;
    importer.SetQuiet(c.quiet);
    const std::u16string path = c.missingLibrary ? std::u16string(kMissingLibrary) : TestLibraryPath();
    std::optional<int> thrown;
    bool result = false;
    try {
      result = importer.Load(path);
    } catch (int code) {
      thrown = code;
    }
    EXPECT_EQ(thrown, c.thrown);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(importer.IsLoaded(), c.loaded);
    EXPECT_EQ(importer.GetPath(), c.pathKept ? path : std::u16string());
    EXPECT_EQ(importer.GetLastError().empty(), c.result) << importer.GetLastError();
    if (binder && c.result) {
      EXPECT_EQ(binder->Version(), 7);
    }
  }
}

TEST(DllImporter, UnloadAndReload) {
  TestImporter importer(u"MvTestImportVersion");
  ASSERT_TRUE(importer.Load(TestLibraryPath()));
  ASSERT_TRUE(importer.Load(TestLibraryPath())) << "a second load replaces the first";
  EXPECT_TRUE(importer.Unload());
  EXPECT_FALSE(importer.IsLoaded());
  EXPECT_EQ(importer.GetPath(), u"");
  EXPECT_FALSE(importer.Unload());
}

TEST(DllImporter, RasterLibraryEntryPoints) {
  RasterLibEntryPoints unbound;
  unbound.Bind(nullptr);
  EXPECT_EQ(unbound.readRasterImage, nullptr);
  EXPECT_EQ(unbound.testRasterFormat, nullptr);

  mv::SharedLibrary* module = LoadDll(TestLibraryPath());
  ASSERT_NE(module, nullptr);
  RasterLibEntryPoints raster;
  raster.Bind(module);
  ASSERT_NE(raster.testRasterFormat, nullptr);
  ASSERT_NE(raster.readRasterImage, nullptr);
  MVRasterFormatRecord record{};
  raster.testRasterFormat("picture.img", &record);
  EXPECT_EQ(record.kind, kRasterFormatKindImage);
  raster.testRasterFormat("notes.txt", &record);
  EXPECT_NE(record.kind, kRasterFormatKindImage);

  const std::uint32_t size = raster.readRasterImage("picture.img", nullptr, 0);
  ASSERT_EQ(size, 16u);
  std::vector<std::uint32_t> pixels(size / 4);
  EXPECT_EQ(raster.readRasterImage("picture.img", pixels.data(), size), size);
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{2, 1, 0xFF0000FFu, 0xFF00FF00u}));
  FreeDll(module);
}

}  // namespace
