// Every shared sample drawing the program imports, saved in both native
// formats and opened again, is the document that was imported: the same
// objects, cells, texts and tables, and no reader message on the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "fileformat/nativexml/tests/model_compare.h"
#include "model/document/mv_document.h"
#include "model/text/installed_fonts.h"

namespace {

namespace fs = std::filesystem;

mv::Status Import(const fs::path& path, CMVDocument& doc) {
  const std::string ext = path.extension().string();
  if (ext == ".vdx") {
    auto report = mv::ImportVisioFile(path.string(), doc);
    return report.ok() ? mv::Status::Ok() : mv::Status(report.error());
  }
  if (ext == ".ppt") return mv::ImportPresentationFile(path.string(), doc);
  return mv::ImportDxfFile(path.string(), doc);
}

std::vector<fs::path> Samples() {
  std::vector<fs::path> out;
  for (const char* kind : {"vdx", "ppt", "dxf"}) {
    const fs::path folder = fs::path(MV_SHARED_SAMPLES_DIR) / kind;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == "." + std::string(kind)) out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

class SampleRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallDocumentServices();
    CIndexDecoder::SetInstalledFonts(MachineFontList());
  }
  static void TearDownTestSuite() { CIndexDecoder::SetInstalledFonts(nullptr); }
};

TEST_F(SampleRoundTrip, NativeBinaryAndXmlGiveBackTheImportedDocument) {
  const std::vector<fs::path> samples = Samples();
  if (samples.empty()) {
    if (std::getenv("CI")) FAIL() << "no shared samples beside the checkout: " << MV_SHARED_SAMPLES_DIR;
    GTEST_SKIP() << "no shared samples beside the checkout";
  }
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "sample_round_trip";
  fs::create_directories(out);
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    CMVDocument imported;
    const mv::Status read = Import(sample, imported);
    ASSERT_TRUE(read.ok()) << read.error().message;
    const std::string binary = (out / (sample.stem().string() + ".mvd")).string();
    ASSERT_TRUE(mv::SaveDocumentFile(imported, binary).ok());
    CMVDocument fromBinary;
    ASSERT_TRUE(mv::LoadDocumentFile(fromBinary, binary).ok());
    for (const std::string& d : mv::test::CompareDocuments(imported, fromBinary)) ADD_FAILURE() << "binary: " << d;

    const std::string xml = (out / (sample.stem().string() + ".mvx")).string();
    CMVXmlArch writer;
    ASSERT_TRUE(writer.Write(imported, xml)) << writer.GetError();
    CMVDocument fromXml;
    CMVXmlArch reader;
    ASSERT_TRUE(reader.Read(fromXml, xml)) << reader.GetError();
    EXPECT_EQ(reader.GetWarnings(), "");
    for (const std::string& d : mv::test::CompareDocuments(imported, fromXml)) ADD_FAILURE() << "XML: " << d;
  }
}

}  // namespace
