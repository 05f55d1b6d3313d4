// The COM server as a file manager drives it: class factory and module
// lock, the extractor's interfaces, the shell's call sequence on documents
// the program saved, and registration in the class keys.
#include "thumbnail/preview_extractor.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/com/com_stream.h"
#include "platform/registry/registry_store.h"
#include "thumbnail/fallback_picture.h"
#include "thumbnail/preview_module.h"
#include "thumbnail/tests/thumbnail_fixture.h"

#if MV_THUMBNAIL_WITH_DOCUMENT_MODEL
#include "fileformat/binary/document_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#endif

namespace {

using mv::ComPtr;
using mv::test::BitmapHolder;
using mv::test::BodyWithPreview;
using mv::test::File16;
using mv::test::Gradient;
using mv::test::ScratchFolder;
using mv::test::ViewOf;
using mv::test::WithPicture;
using mv::test::WriteNativeFile;

constexpr IID kOtherClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

ComPtr<IExtractImage2> NewExtractor() {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(CLSID_PreviewExtractor, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())),
            S_OK);
  ComPtr<IExtractImage2> extractor;
  if (factory) {
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IExtractImage2, reinterpret_cast<void**>(extractor.Put())), S_OK);
  }
  return extractor;
}

// What the shell does for one thumbnail: Load, GetLocation, Extract.
HRESULT ShellExtract(IExtractImage2& extractor, const std::u16string& path, HBITMAP* bitmap) {
  ComPtr<IPersistFile> file;
  EXPECT_EQ(extractor.QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())), S_OK);
  EXPECT_EQ(file->Load(path.c_str(), 0), S_OK);
  char16_t location[260] = u"untouched";
  DWORD priority = 7;
  DWORD flags = 0;
  const SIZE size{32, 32};
  EXPECT_EQ(extractor.GetLocation(location, 260, &priority, &size, 24, &flags), S_OK);
  return extractor.Extract(bitmap);
}

TEST(PreviewModule, ClassObjectAndUnloading) {
  void* object = &object;
  EXPECT_EQ(DllGetClassObject(CLSID_PreviewExtractor, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(DllGetClassObject(kOtherClass, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DllGetClassObject(CLSID_PreviewExtractor, IID_IExtractImage, &object), E_NOINTERFACE);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_PreviewExtractor, IID_IUnknown, reinterpret_cast<void**>(factory.Put())), S_OK);
  ComPtr<IClassFactory> again;
  ASSERT_EQ(DllGetClassObject(CLSID_PreviewExtractor, IID_IClassFactory, reinterpret_cast<void**>(again.Put())), S_OK);
  EXPECT_EQ(factory.Get(), again.Get());  // one factory for the module's life
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ComPtr<IExtractImage> extractor;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IExtractImage, reinterpret_cast<void**>(extractor.Put())), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // an object is alive
  extractor.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ComPtr<IUnknown> outer = ComPtr<IUnknown>(factory.Get());
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(PreviewExtractor, AnswersItsInterfacesOnly) {
  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  struct Case {
    const char* name;
    IID iid;
    HRESULT want;
  };
  const Case kCases[] = {
      {"IUnknown", IID_IUnknown, S_OK},           {"IPersist", IID_IPersist, S_OK},
      {"IPersistFile", IID_IPersistFile, S_OK},   {"IExtractImage", IID_IExtractImage, S_OK},
      {"IExtractImage2", IID_IExtractImage2, S_OK}, {"IClassFactory", IID_IClassFactory, E_NOINTERFACE},
      {"IStream", IID_IStream, E_NOINTERFACE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    void* object = &object;
    EXPECT_EQ(extractor->QueryInterface(c.iid, &object), c.want);
    EXPECT_EQ(object != nullptr, c.want == S_OK);
    if (object != nullptr) static_cast<IUnknown*>(object)->Release();
  }
  // Both routes to IUnknown reach the same object.
  ComPtr<IUnknown> viaFile;
  ComPtr<IPersistFile> file;
  ASSERT_EQ(extractor->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())), S_OK);
  ASSERT_EQ(file->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(viaFile.Put())), S_OK);
  ComPtr<IUnknown> viaImage;
  ASSERT_EQ(extractor->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(viaImage.Put())), S_OK);
  EXPECT_EQ(viaFile.Get(), viaImage.Get());

  CLSID clsid{};
  EXPECT_EQ(file->GetClassID(&clsid), E_NOTIMPL);
  EXPECT_EQ(file->IsDirty(), E_NOTIMPL);
  EXPECT_EQ(file->Save(u"x.mvd", TRUE), E_NOTIMPL);
}

TEST(PreviewExtractor, LocationLooksOnlyAtTheFlags) {
  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  for (DWORD flags : {DWORD{0}, IEIFLAG_ASYNC, IEIFLAG_ASYNC | IEIFLAG_ASPECT, IEIFLAG_CACHE}) {
    SCOPED_TRACE(flags);
    char16_t location[16] = u"untouched";
    DWORD priority = 3;
    DWORD given = flags;
    const SIZE size{256, 256};
    EXPECT_EQ(extractor->GetLocation(location, 16, &priority, &size, 32, &given),
              (flags & IEIFLAG_ASYNC) ? E_PENDING : S_OK);
    EXPECT_EQ(std::u16string(location), u"untouched");
    EXPECT_EQ(priority, 3u);
    EXPECT_EQ(given, flags);
  }
  DWORD priority = 0;
  EXPECT_EQ(extractor->GetLocation(nullptr, 0, &priority, nullptr, 0, nullptr), E_POINTER);
}

TEST(PreviewExtractor, StoredPictureKeepsItsSize) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("plan.mvd"), mv::kKindByteDocument, 1008,
                  BodyWithPreview(WithPicture(Gradient(200, 150))));
  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  BitmapHolder held;
  ASSERT_EQ(ShellExtract(*extractor, File16(folder, "plan.mvd"), &held.bitmap), S_OK);  // asked for 32 x 32
  const mv::test::BitmapView view = ViewOf(held.bitmap);
  EXPECT_EQ(view.width, 200);
  EXPECT_EQ(view.height, -150);
  EXPECT_EQ(view.Pixel(199, 149), 0xA55C95C7u);  // blue 199, green 149, red (199 + 149) & 0xFF
}

// The NO PREVIEW picture: a disc tinted on its left, white on its right.
void ExpectFallback(HBITMAP bitmap) {
  const mv::test::BitmapView view = ViewOf(bitmap);
  ASSERT_NE(view.bits, nullptr);
  EXPECT_EQ(view.width, kFallbackPictureSize);
  EXPECT_EQ(std::abs(view.height), kFallbackPictureSize);
  const auto rgb = [&](int x, int y) { return view.Pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(0, 0), 0xFFFFFFu);    // outside the disc
  EXPECT_NE(rgb(25, 30), 0xFFFFFFu);  // left half, above the words
  EXPECT_EQ(rgb(25, 30), rgb(30, 66));
  EXPECT_EQ(rgb(70, 30), 0xFFFFFFu);  // right half
  int inked = 0;  // the words across the middle
  for (int x = 10; x < 86; ++x) inked += rgb(x, 48) != rgb(25, 30) && rgb(x, 48) != 0xFFFFFFu;
  EXPECT_GT(inked, 5);
}

TEST(PreviewExtractor, FilesWithoutPreviewShowTheFallback) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("plan.mvx"), mv::kKindByteDocument, 1008,
                  BodyWithPreview(WithPicture(Gradient(8, 8))));
  WriteNativeFile(folder.File("older.mvd"), mv::kKindByteDocument, 37, BodyWithPreview(WithPicture(Gradient(8, 8))));
  WriteNativeFile(folder.File("blank.mvt"), mv::kKindByteTemplate, 1008, BodyWithPreview({}));

  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  for (const char* name : {"plan.mvx", "older.mvd", "blank.mvt", "missing.mvd", "notes.txt"}) {
    SCOPED_TRACE(name);
    BitmapHolder held;
    ASSERT_EQ(ShellExtract(*extractor, File16(folder, name), &held.bitmap), S_OK);
    ExpectFallback(held.bitmap);
  }
}

#if MV_THUMBNAIL_WITH_DOCUMENT_MODEL
TEST(PreviewExtractor, ShowsWhatTheProgramReadsFromItsOwnDocuments) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  ScratchFolder folder;
  CMVDocument document;
  (void)document.AddPage(u"Plan");
  auto stored = std::make_unique<MVPreviewBitmap>();
  const mv::PreviewPicture picture = Gradient(16, 12);
  stored->width = picture.width;
  stored->height = picture.height;
  stored->pixels = picture.pixels;
  document.GetDocProps().SetPreviewPicture(std::move(stored));
  ASSERT_TRUE(mv::SaveDocumentFile(document, folder.File("saved.mvd")).ok());
  auto reopened = mv::OpenDocumentFile(folder.File("saved.mvd"));
  ASSERT_TRUE(reopened.ok()) << reopened.error().message;
  const MVPreviewBitmap* kept = (*reopened)->GetDocProps().GetPreviewPicture();

  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  BitmapHolder held;
  ASSERT_EQ(ShellExtract(*extractor, File16(folder, "saved.mvd"), &held.bitmap), S_OK);
  if (kept == nullptr) {
    // The program stored no picture: the file shows the fallback.
    ExpectFallback(held.bitmap);
    return;
  }
  const mv::test::BitmapView view = ViewOf(held.bitmap);
  ASSERT_EQ(view.width, kept->width);
  ASSERT_EQ(-view.height, kept->height);
  for (int y = 0; y < kept->height; ++y) {
    EXPECT_EQ(std::memcmp(view.bits + y * view.stride, kept->pixels.data() + y * kept->width * 4, kept->width * 4), 0);
  }
}
#endif

TEST(PreviewExtractor, DamagedPreviewFailsWithoutBitmap) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("cut.mvd"), mv::kKindByteDocument, 1008,
                  BodyWithPreview(WithPicture(Gradient(64, 64))));
  std::filesystem::resize_file(folder.File("cut.mvd"), 4000);
  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(&bitmap);
  EXPECT_EQ(ShellExtract(*extractor, File16(folder, "cut.mvd"), &bitmap), E_FAIL);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(extractor->Extract(nullptr), E_POINTER);
}

TEST(PreviewExtractor, LoadRefusesNamesLongerThanItsField) {
  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  ComPtr<IPersistFile> file;
  ASSERT_EQ(extractor->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())), S_OK);
  auto* object = static_cast<CPreviewExtractor*>(file.Get());
  const std::u16string longest(CPreviewExtractor::kPathCapacity - 1, u'a');
  EXPECT_EQ(file->Load(longest.c_str(), 0), S_OK);
  EXPECT_EQ(object->GetPath(), longest);
  const std::u16string tooLong = longest + u"b";
  EXPECT_EQ(file->Load(tooLong.c_str(), 0), MV_E_FILENAME_TOO_LONG);
  EXPECT_EQ(object->GetPath(), u"");
  EXPECT_EQ(file->Load(nullptr, 0), E_POINTER);
}

TEST(PreviewExtractor, DateStampIsTheLastWriteTime) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("plan.mvd"), mv::kKindByteDocument, 1008, BodyWithPreview({}));
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456700}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.File("plan.mvd").c_str(), times, 0), 0);

  ComPtr<IExtractImage2> extractor = NewExtractor();
  ASSERT_TRUE(extractor);
  ComPtr<IPersistFile> file;
  ASSERT_EQ(extractor->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())), S_OK);
  ASSERT_EQ(file->Load(File16(folder, "plan.mvd").c_str(), 0), S_OK);
  FILETIME stamp{};
  ASSERT_EQ(extractor->GetDateStamp(&stamp), S_OK);
  const std::uint64_t ticks = (std::uint64_t{stamp.dwHighDateTime} << 32) | stamp.dwLowDateTime;
  EXPECT_EQ(ticks, 1700000000ull * 10000000 + 1234567 + 116444736000000000ull);

  std::filesystem::remove(folder.File("plan.mvd"));
  EXPECT_EQ(extractor->GetDateStamp(&stamp), E_FAIL);
  EXPECT_EQ(extractor->GetDateStamp(nullptr), E_POINTER);
}

class Registration : public ::testing::Test {
 protected:
  std::u16string Text(const std::u16string& path, const std::u16string& name = u"") {
    mv::RegKeyRef key;
    if (store.OpenKey(store.Root(u"HKEY_CLASSES_ROOT"), path, &key) != ERROR_SUCCESS) return u"<missing>";
    mv::RegValue value;
    if (store.GetValue(key, name, &value) != ERROR_SUCCESS) return u"<no value>";
    return mv::RegDataToString(value.data);
  }
  bool Exists(const std::u16string& path) { return Text(path) != u"<missing>"; }

  mv::RegistryStore store;
  mv::ScopedRegistry scoped{store};
};

TEST_F(Registration, WritesTheClassAndTheHandlersAndRemovesOnlyItsOwn) {
  // Something another program keeps under one of the extensions.
  mv::RegKeyRef other;
  ASSERT_EQ(store.CreateKey(store.Root(u"HKEY_CLASSES_ROOT"), u".mvd\\shellex\\ContextMenuHandlers", false, &other),
            ERROR_SUCCESS);
  ASSERT_EQ(DllRegisterServer(), S_OK);

  const std::u16string clsid = u"CLSID\\{D3777B4C-1709-4775-9703-6A2DC433048F}";
  const std::u16string module = CMVPreviewExApp::GetModulePath();
  EXPECT_FALSE(module.empty());
  EXPECT_EQ(Text(clsid), u"Extractor Class");
  EXPECT_EQ(Text(clsid + u"\\InprocServer32"), module);
  EXPECT_EQ(Text(clsid + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(Text(clsid + u"\\ProgID"), u"MavelinV_Preview.Extractor.1");
  EXPECT_EQ(Text(clsid + u"\\VersionIndependentProgID"), u"MavelinV_Preview.Extractor");
  EXPECT_EQ(Text(clsid + u"\\TypeLib"), u"{004C3F7A-3340-4f26-980C-884BB305E6B4}");
  EXPECT_TRUE(Exists(clsid + u"\\Programmable"));
  EXPECT_EQ(Text(u"MavelinV_Preview.Extractor"), u"Extractor Class");
  EXPECT_EQ(Text(u"MavelinV_Preview.Extractor\\CurVer"), u"MavelinV_Preview.Extractor.1");
  for (const char16_t* extension : {u".mvd", u".mvt", u".mvx"}) {
    SCOPED_TRACE(mv::Utf16ToUtf8(extension));
    EXPECT_EQ(Text(std::u16string(extension) + u"\\shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}"),
              u"{D3777B4C-1709-4775-9703-6A2DC433048F}");
  }
  EXPECT_EQ(Text(u"TypeLib\\{004C3F7A-3340-4f26-980C-884BB305E6B4}\\1.0"), u"MVPreviewEx 1.0 Type Library");

  // Registering again replaces the class key with everything below it.
  mv::RegKeyRef stray;
  ASSERT_EQ(store.CreateKey(store.Root(u"HKEY_CLASSES_ROOT"), clsid + u"\\Stray", false, &stray), ERROR_SUCCESS);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_FALSE(Exists(clsid + u"\\Stray"));

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(Exists(clsid));
  EXPECT_FALSE(Exists(u"MavelinV_Preview.Extractor"));
  EXPECT_FALSE(Exists(u"TypeLib\\{004C3F7A-3340-4f26-980C-884BB305E6B4}"));
  EXPECT_FALSE(Exists(u"Interface\\{9F236845-3E27-44F5-A939-682BABA892C2}"));
  EXPECT_TRUE(Exists(u"CLSID"));
  for (const char16_t* extension : {u".mvd", u".mvt", u".mvx"}) EXPECT_TRUE(Exists(extension));
  EXPECT_FALSE(Exists(u".mvt\\shellex"));
  EXPECT_TRUE(Exists(u".mvd\\shellex\\ContextMenuHandlers"));  // not ours: kept, and its parent with it
  EXPECT_FALSE(Exists(u".mvd\\shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}"));
}

TEST_F(Registration, UnregisteringWhatWasNeverRegisteredSucceeds) {
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(Exists(u".mvd"));
}

}  // namespace
