// The drawings shared beside the checkout (../shared/samples) that the
// program imports, and their import by kind.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document_services.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/visio/visio_import.h"
#include "model/document/mv_document.h"
#include "model/text/installed_fonts.h"
#include "platform/base/result.h"

namespace mv::apptest {

inline Status ImportSample(const std::filesystem::path& path, CMVDocument& doc) {
  const std::string ext = path.extension().string();
  if (ext == ".vdx") {
    auto report = ImportVisioFile(path.string(), doc);
    return report.ok() ? Status::Ok() : Status(report.error());
  }
  if (ext == ".ppt") return ImportPresentationFile(path.string(), doc);
  return ImportDxfFile(path.string(), doc);
}

// Every .vdx, .ppt and .dxf sample in name order; empty without samples.
inline std::vector<std::filesystem::path> SharedSamples() {
  std::vector<std::filesystem::path> out;
  for (const char* kind : {"vdx", "ppt", "dxf"}) {
    const std::filesystem::path folder = std::filesystem::path(MV_SHARED_SAMPLES_DIR) / kind;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == "." + std::string(kind)) out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Tests over the samples read and draw them as the program does: with its
// document services and the machine's fonts.
class SampleDocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallDocumentServices();
    CIndexDecoder::SetInstalledFonts(MachineFontList());
  }
  static void TearDownTestSuite() { CIndexDecoder::SetInstalledFonts(nullptr); }
};

}  // namespace mv::apptest
