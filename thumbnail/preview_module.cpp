#include "thumbnail/preview_module.h"

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/base/utf16.h"
#include "thumbnail/preview_extractor.h"
#include "thumbnail/registry_script.h"

namespace {

std::atomic<long> g_lockCount{0};
std::mutex g_factoryMutex;

class CPreviewExtractorFactory final : public mv::RefCounted<IClassFactory> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerQuery(iid, object, {IID_IClassFactory});
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    CPreviewExtractor* extractor = CPreviewExtractor::Create();
    if (extractor == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = extractor->QueryInterface(iid, object);
    extractor->Release();
    return result;
  }

  HRESULT LockServer(BOOL lock) override {
    if (lock) CMVPreviewExApp::Lock();
    else CMVPreviewExApp::Unlock();
    return S_OK;
  }
};

CPreviewExtractorFactory* g_factory = nullptr;  // owned: one reference

// Loading and unloading of the module run the application object's start
// and exit.
struct ModuleLifetime {
  ModuleLifetime() { CMVPreviewExApp::InitInstance(); }
  ~ModuleLifetime() { CMVPreviewExApp::ExitInstance(); }
} g_moduleLifetime;

}  // namespace

void CMVPreviewExApp::InitInstance() {}

void CMVPreviewExApp::ExitInstance() {
  std::lock_guard<std::mutex> guard(g_factoryMutex);
  if (g_factory != nullptr) {
    g_factory->Release();
    g_factory = nullptr;
  }
}

void CMVPreviewExApp::Lock() { g_lockCount.fetch_add(1, std::memory_order_relaxed); }

void CMVPreviewExApp::Unlock() { g_lockCount.fetch_sub(1, std::memory_order_acq_rel); }

long CMVPreviewExApp::GetLockCount() { return g_lockCount.load(std::memory_order_acquire); }

IClassFactory* CMVPreviewExApp::GetClassFactory() {
  std::lock_guard<std::mutex> guard(g_factoryMutex);
  if (g_factory == nullptr) g_factory = new (std::nothrow) CPreviewExtractorFactory();
  return g_factory;
}

std::u16string CMVPreviewExApp::GetModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  const char* path = ::realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  return mv::Utf8ToUtf16(path);
}

extern "C" {

HRESULT DllCanUnloadNow() { return CMVPreviewExApp::GetLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_PreviewExtractor) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = CMVPreviewExApp::GetClassFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  return factory->QueryInterface(iid, object);
}

HRESULT DllRegisterServer() {
  const std::u16string module = CMVPreviewExApp::GetModulePath();
  if (module.empty()) return E_UNEXPECTED;
  const HRESULT script = mv::RunRegistryScript(mv::ExtractorRegistryScript(), true, module);
  if (FAILED(script)) return script;
  return mv::RegisterExtractorTypeLib(module);
}

HRESULT DllUnregisterServer() {
  (void)mv::RunRegistryScript(mv::ExtractorRegistryScript(), false, CMVPreviewExApp::GetModulePath());
  (void)mv::UnregisterExtractorTypeLib();
  return S_OK;
}

}  // extern "C"
