// The deliverable itself: the shared library loaded by file name and bound
// by its exported entry points, as a host loads a thumbnail handler.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/registry/registry_store.h"
#include "thumbnail/preview_extractor.h"
#include "thumbnail/tests/thumbnail_fixture.h"

namespace {

using mv::ComPtr;
using mv::test::BodyWithPreview;
using mv::test::File16;
using mv::test::Gradient;
using mv::test::ScratchFolder;
using mv::test::WithPicture;
using mv::test::WriteNativeFile;

using CanUnloadNow = HRESULT (*)();
using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using Register = HRESULT (*)();

class PreviewDll : public ::testing::Test {
 protected:
  // Loaded once and kept, as a host keeps a handler it may call again. Its
  // registry lives in a configuration folder of the build tree, set before
  // the library can first look for it.
  static void SetUpTestSuite() {
    s_config = std::string(MV_TEST_BINARY_DIR) + "/dll-config";
    ASSERT_EQ(::setenv("XDG_CONFIG_HOME", s_config.c_str(), 1), 0);
    s_handle = ::dlopen(MV_PREVIEW_DLL_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(s_handle, nullptr) << ::dlerror();
  }

  void SetUp() override {
    ASSERT_NE(s_handle, nullptr);
    canUnloadNow = reinterpret_cast<CanUnloadNow>(::dlsym(s_handle, "DllCanUnloadNow"));
    getClassObject = reinterpret_cast<GetClassObject>(::dlsym(s_handle, "DllGetClassObject"));
    registerServer = reinterpret_cast<Register>(::dlsym(s_handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<Register>(::dlsym(s_handle, "DllUnregisterServer"));
    ASSERT_TRUE(canUnloadNow && getClassObject && registerServer && unregisterServer);
  }

  static inline void* s_handle = nullptr;
  static inline std::string s_config;
  CanUnloadNow canUnloadNow = nullptr;
  GetClassObject getClassObject = nullptr;
  Register registerServer = nullptr;
  Register unregisterServer = nullptr;
};

TEST_F(PreviewDll, ExtractsThroughTheShellSequence) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("plan.mvd"), mv::kKindByteDocument, 1008,
                  BodyWithPreview(WithPicture(Gradient(40, 30))));
  // The library serves from its own code, not from the copy built into this
  // test program.
  EXPECT_NE(reinterpret_cast<void*>(getClassObject), reinterpret_cast<void*>(&DllGetClassObject));
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(CLSID_PreviewExtractor, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())), S_OK);
  {
    ComPtr<IPersistFile> file;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(file.Put())), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_EQ(file->Load(File16(folder, "plan.mvd").c_str(), 0), S_OK);
    ComPtr<IExtractImage2> image;
    ASSERT_EQ(file->QueryInterface(IID_IExtractImage2, reinterpret_cast<void**>(image.Put())), S_OK);
    DWORD flags = IEIFLAG_ASYNC;
    const SIZE size{96, 96};
    EXPECT_EQ(image->GetLocation(nullptr, 0, nullptr, &size, 32, &flags), E_PENDING);
    FILETIME stamp{};
    EXPECT_EQ(image->GetDateStamp(&stamp), S_OK);
    EXPECT_NE(stamp.dwHighDateTime, 0u);
    // The bitmap is a handle of the library's own drawing layer; the host
    // only checks that one came.
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(image->Extract(&bitmap), S_OK);
    EXPECT_NE(bitmap, nullptr);
  }
  factory.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(PreviewDll, RegistersInTheUsersRegistryFile) {
  ASSERT_EQ(registerServer(), S_OK);
  const std::string file = s_config + "/mavelin/registry.txt";
  {
    mv::RegistryStore store(file);
    mv::RegKeyRef key;
    ASSERT_EQ(store.OpenKey(store.Root(u"HKEY_CLASSES_ROOT"),
                            u"CLSID\\{D3777B4C-1709-4775-9703-6A2DC433048F}\\InprocServer32", &key),
              ERROR_SUCCESS);
    mv::RegValue value;
    ASSERT_EQ(store.GetValue(key, u"", &value), ERROR_SUCCESS);
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath(MV_PREVIEW_DLL_PATH, resolved), nullptr);
    EXPECT_EQ(mv::RegDataToString(value.data), mv::Utf8ToUtf16(resolved));
  }
  ASSERT_EQ(unregisterServer(), S_OK);
  mv::RegistryStore store(file);
  mv::RegKeyRef key;
  EXPECT_NE(store.OpenKey(store.Root(u"HKEY_CLASSES_ROOT"), u"CLSID\\{D3777B4C-1709-4775-9703-6A2DC433048F}", &key),
            ERROR_SUCCESS);
  EXPECT_EQ(store.OpenKey(store.Root(u"HKEY_CLASSES_ROOT"), u".mvd", &key), ERROR_SUCCESS);
}

}  // namespace
