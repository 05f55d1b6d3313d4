// Opening the benchmarks' box drawing (bench/box_drawing.h), saved in the
// native binary format, as the program opens a file: through its own
// OpenDocumentFile, in the running program on the X display that DISPLAY
// names (a virtual server), up to the drawing window's first paint of the
// page sent to the display. The time reported is that whole way; opened_ms
// is the part until the open call returned (reading and making the
// window). Closing the drawing is not timed.
//   Xvfb :74 & DISPLAY=:74 app_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "app/tests/opened_drawing.h"
#include "app/tests/start_without_gallery.h"
#include "bench/box_drawing.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "platform/registry/registry_store.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;

// A scratch profile, data folder and registry for the program, and the
// program itself on the display, started as a user starts it with no file.
class ProgramOnDisplay {
 public:
  explicit ProgramOnDisplay(const char* display) {
    m_dir = fs::temp_directory_path() / ("mv-open-bench-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::InstallDocumentServices();
    mv::ResetWindowSystem();
    if (!mv::StartX11Display(display)) return;
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    if (!m_app->InitInstance()) return;
    m_app->m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do mv::apptest::RunProgramLoop(*m_app);
    while (CSplashWnd::Current() != nullptr && std::chrono::steady_clock::now() < giveUp);
    m_started = CSplashWnd::Current() == nullptr;
  }
  ~ProgramOnDisplay() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::StopDisplay();
    mv::ResetWindowSystem();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  ProgramOnDisplay(const ProgramOnDisplay&) = delete;
  ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;

  bool Started() const { return m_started; }
  CMavelinApp& App() { return *m_app; }
  fs::path Folder() const { return m_dir; }

 private:
  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
  bool m_started = false;
};

void BM_OpenToPaintedPage(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("needs an X display: run under a virtual server with DISPLAY set");
    return;
  }
  ProgramOnDisplay program(display);
  if (!program.Started()) {
    state.SkipWithError("the program did not start on the display");
    return;
  }
  const std::string path = (program.Folder() / ("boxes_" + std::to_string(state.range(0)) + ".mvd")).string();
  {
    auto doc = mv::bench::MakeBoxDocument(static_cast<int>(state.range(0)));
    if (!mv::SaveDocumentFile(*doc, path).ok()) {
      state.SkipWithError("the drawing was not saved");
      return;
    }
  }
  const std::u16string openPath = mv::Utf8ToUtf16(path);
  double openedSeconds = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    auto* doc = dynamic_cast<CMavelDoc*>(program.App().OpenDocumentFile(openPath.c_str()));
    const auto opened = std::chrono::steady_clock::now();
    if (doc == nullptr) {
      state.SkipWithError("the drawing did not open");
      return;
    }
    CMavelView* view = mv::apptest::WaitForPaintedPage(program.App(), *doc, std::chrono::seconds(60));
    const auto painted = std::chrono::steady_clock::now();
    if (view == nullptr) {
      state.SkipWithError("the drawing window did not paint");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(painted - began).count());
    openedSeconds += std::chrono::duration<double>(opened - began).count();
    doc->OnCloseDocument();
    mv::apptest::RunProgramLoop(program.App());
  }
  state.counters["opened_ms"] = benchmark::Counter(openedSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenToPaintedPage)
    ->Arg(mv::bench::kBoxCounts[0])
    ->Arg(mv::bench::kBoxCounts[1])
    ->Arg(mv::bench::kBoxCounts[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
