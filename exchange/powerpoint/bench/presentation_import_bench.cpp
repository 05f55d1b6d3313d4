// Importing a presentation of 200 slides with 50 shapes each (rectangles
// and ellipses with a line of text, a fill colour and a line width), built
// record by record into a compound file, without and with the shape
// library (whose masters the shapes are then copied from), and exporting
// the document that import made. MV_PPT_BENCH_FILE names another show to import instead (for
// instance the same slides written by an office suite from
// tests/scripts/make_fixture.py).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/ppt_builder.h"
#include "exchange/powerpoint/presentation_export.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/powerpoint/shape_library.h"
#include "fileformat/binary/library_file.h"
#include "model/document/mv_library.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/com/com_storage.h"

namespace {

using namespace ppttest;

bool WriteShow(const std::string& path, int slides, int shapes) {
  std::vector<Slide> list(static_cast<std::size_t>(slides));
  for (int s = 0; s < slides; ++s) {
    Bytes all;
    for (int i = 0; i < shapes; ++i) {
      const auto left = static_cast<std::int16_t>(100 + (i % 10) * 520), top = static_cast<std::int16_t>(100 + (i / 10) * 800);
      const std::u16string text = mv::Utf8ToUtf16(std::to_string(s + 1) + "." + std::to_string(i + 1));
      all = Cat({all, Shape(i % 2 ? 3 : 1, static_cast<std::uint32_t>(2048 + 1024 * s + i + 1), 0xA00,
                            ClientAnchor(top, left, static_cast<std::int16_t>(left + 450), static_cast<std::int16_t>(top + 700)),
                            {{0x0181, static_cast<std::uint32_t>(0x3366CC + i)}, {0x01CB, 12700}},
                            TextBox(4, text))});
    }
    list[static_cast<std::size_t>(s)].shapes = std::move(all);
  }
  const Bytes stream = Presentation({}, list);
  mv::ComPtr<IStorage> root;
  if (mv::CreateStorageFile(path, STGM_CREATE | STGM_READWRITE, root.Put()) != NOERROR) return false;
  for (const char16_t* name : {u"PowerPoint Document", u"Current User", u"\x05" u"DocumentSummaryInformation"}) {
    mv::ComPtr<IStream> s;
    if (root->CreateStream(name, STGM_READWRITE, 0, 0, s.Put()) != NOERROR) return false;
    if (std::u16string_view(name) == u"PowerPoint Document" &&
        s->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr) != NOERROR)
      return false;
  }
  return root->Commit(0) == NOERROR;
}

void InstallServices() {
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  mv::RegisterPictureClasses();
  CMVText::RegisterTextBlockMaker();
  mv::InstallObjectFragments();
}

void BM_ImportPresentation200x50(benchmark::State& state) {
  InstallServices();
  std::string path;
  bool own = false;
  if (const char* given = std::getenv("MV_PPT_BENCH_FILE")) {
    path = given;
  } else {
    path = "/tmp/mv_ppt_bench_" + std::to_string(::getpid()) + ".ppt";
    if (!WriteShow(path, 200, 50)) return state.SkipWithError("cannot write the show");
    own = true;
  }
  std::unique_ptr<CMVLibrary> library;
  if (state.range(0) == 1) {
    library = std::make_unique<CMVLibrary>();
    if (!mv::LoadLibraryFile(*library, MV_PPT_SHAPE_LIBRARY).ok()) return state.SkipWithError("no shape library");
    mv::SetPresentationLibraryOpener([&library](const std::u16string&) { return library.get(); });
  }
  std::size_t shapes = 0;
  for (auto _ : state) {
    CMVDocument doc;
    const mv::Status status = mv::ImportPresentationFile(path, doc);
    if (!status.ok()) {
      state.SkipWithError(status.error().message.c_str());
      break;
    }
    shapes = 0;
    for (int p = 0; p < doc.GetPageCount(); ++p) shapes += static_cast<std::size_t>(doc.GetPageAt(p)->GetPaintCount());
    benchmark::DoNotOptimize(shapes);
  }
  state.counters["shapes"] = static_cast<double>(shapes);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  mv::SetPresentationLibraryOpener(nullptr);
  if (own) ::unlink(path.c_str());
}
// Argument 1: with the shape library.
BENCHMARK(BM_ImportPresentation200x50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The document of the 200 x 50 show written back as a presentation.
void BM_ExportPresentation200x50(benchmark::State& state) {
  InstallServices();
  const std::string show = "/tmp/mv_ppt_bench_in_" + std::to_string(::getpid()) + ".ppt";
  const std::string out = "/tmp/mv_ppt_bench_out_" + std::to_string(::getpid()) + ".ppt";
  CMVDocument doc;
  const bool made = WriteShow(show, 200, 50) && mv::ImportPresentationFile(show, doc).ok();
  ::unlink(show.c_str());
  if (!made) return state.SkipWithError("cannot make the document");
  for (auto _ : state) {
    const mv::Status status = mv::ExportPresentationFile(doc, out);
    if (!status.ok()) {
      state.SkipWithError(status.error().message.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
  ::unlink(out.c_str());
}
BENCHMARK(BM_ExportPresentation200x50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
