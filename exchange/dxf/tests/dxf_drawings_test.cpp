// Drawings written by ezdxf (tests/scripts/make_drawings.py) read back
// through the import; each imported document is also written as PDF into
// the build folder for looking at.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/tests/dxf_test_util.h"
#include "exchange/export/pdf_save.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

namespace {

namespace fs = std::filesystem;

// Shared inked cells over either: the renderers draw text, points and
// hatch patterns each their own way.
constexpr double kMinimumOverlap = 0.5;

const std::string& DrawingFolder() {
  static const std::string folder = [] {
    const std::string dir = std::string(MV_TEST_BINARY_DIR) + "/dxf_drawings";
    fs::create_directories(dir);
    const std::string script = dxftest::ScriptPath("make_drawings.py");
    const std::string command = "/usr/bin/python3 -c 'import ezdxf' 2>/dev/null && /usr/bin/python3 " + script +
                                " " + dir + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? dir : std::string();
  }();
  return folder;
}

// Record types of every picture on a page, counted.
std::map<std::int32_t, int> RecordKinds(const CMVPage& page) {
  std::map<std::int32_t, int> kinds;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    auto* picture = dynamic_cast<CMVVFPicture*>(page.GetPaintAt(i));
    if (!picture) continue;
    auto* data = dynamic_cast<CMVResDataVF*>(picture->GetResourceData());
    if (!data || !data->GetVectorFormat()) continue;
    const CMVVectorFormat& vf = *data->GetVectorFormat();
    for (std::size_t r = 0; r < vf.RecordCount(); ++r) ++kinds[vf.Record(r).GetType()];
  }
  return kinds;
}

class DxfDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DrawingFolder().empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  }
  void Import(const std::string& name) {
    const mv::Status status = mv::ImportDxfFile(DrawingFolder() + "/" + name, doc);
    ASSERT_TRUE(status.ok()) << status.error().message;
    CPDFSave pdf;
    EXPECT_TRUE(pdf.SavePdf(&doc, DrawingFolder() + "/" + name + ".pdf", false));
  }
  CMVDocument doc;
};

TEST_F(DxfDrawings, EveryEntityKindIsDrawn) {
  Import("entities.dxf");
  ASSERT_EQ(doc.GetPageCount(), 1);
  const CMVPage& page = *doc.GetPageAt(0);
  EXPECT_EQ(page.GetName(), u"Top");
  ASSERT_EQ(page.GetPaintCount(), 1);
  const auto kinds = RecordKinds(page);
  // One figure for each line, curve, spline, face, solid and hatch (the
  // point draws nothing, nor does the line on the switched-off layer); a
  // text record for every character of the two TEXTs and for each of the
  // three runs of the MTEXT.
  EXPECT_EQ(kinds.at(kVFFigureStart), 11);
  EXPECT_EQ(kinds.at(kVFText), 19);
  // The layers in table order, the switched-off one invisible.
  std::map<std::u16string, const CMVLayer*> layers;
  for (int i = 0; i < doc.GetLayerCount(); ++i) layers[doc.GetLayerAt(i)->GetName()] = doc.GetLayerAt(i);
  ASSERT_TRUE(layers.count(u"Red") && layers.count(u"Blue") && layers.count(u"Hidden"));
  EXPECT_EQ(layers[u"Red"]->GetColor().GetCode(), kColorRgb | 0x0000FF);
  EXPECT_EQ(layers[u"Blue"]->GetColor().GetCode(), kColorRgb | 0xFF0000);
  EXPECT_EQ(layers[u"Hidden"]->GetFlags() & CMVLayer::kVisible, 0);
  EXPECT_NE(layers[u"Red"]->GetFlags() & CMVLayer::kVisible, 0);
  // The palette: white and black swapped into 0 and 7, the rest as drawn.
  const auto& palette = doc.GetIndexDecoder().GetPalette();
  EXPECT_EQ(palette[0].GetCode(), kColorRgb | 0xFFFFFF);
  EXPECT_EQ(palette[7].GetCode(), kColorRgb);
  EXPECT_EQ(palette[1].GetCode(), kColorRgb | 0x0000FF);
  EXPECT_EQ(palette[5].GetCode(), kColorRgb | 0xFF0000);
}

TEST_F(DxfDrawings, NestedBlocksAndThreeDimensionalViews) {
  Import("blocks.dxf");
  ASSERT_EQ(doc.GetPageCount(), 1);
  // Two placed branches of two leaves (two lines each) and one leaf: ten lines.
  EXPECT_EQ(RecordKinds(*doc.GetPageAt(0)).at(kVFFigureStart), 10);

  CMVDocument solids;
  ASSERT_TRUE(mv::ImportDxfFile(DrawingFolder() + "/solids3d.dxf", solids).ok());
  ASSERT_EQ(solids.GetPageCount(), 1);
  EXPECT_EQ(solids.GetPageAt(0)->GetName(), u"NE Isometric");
  CPDFSave pdf;
  EXPECT_TRUE(pdf.SavePdf(&solids, DrawingFolder() + "/solids3d.dxf.pdf", false));
}

TEST_F(DxfDrawings, PaperSpaceLayoutsBecomePages) {
  Import("layouts.dxf");
  std::map<std::u16string, int> pictures;
  for (int i = 0; i < doc.GetPageCount(); ++i) pictures[doc.GetPageAt(i)->GetName()] = doc.GetPageAt(i)->GetPaintCount();
  EXPECT_EQ(pictures[u"Top"], 1);
  EXPECT_EQ(pictures[u"Sheet A"], 1);
  EXPECT_EQ(pictures[u"Sheet B"], 2);
}

// Each drawing drawn by ezdxf's own renderer beside the import's rendering
// (NAME.side.png in the drawings folder, to look at): the inked areas have
// the same shape and ink mostly the same places.
TEST_F(DxfDrawings, RenderingsMatchThoseOfEzdxf) {
  for (const char* name : {"entities.dxf", "blocks.dxf", "solids3d.dxf", "layouts.dxf"}) {
    CMVDocument drawing;
    const mv::Status status = mv::ImportDxfFile(DrawingFolder() + "/" + name, drawing);
    ASSERT_TRUE(status.ok()) << name << ": " << status.error().message;
    CPDFSave pdf;
    ASSERT_TRUE(pdf.SavePdf(&drawing, DrawingFolder() + "/" + name + ".pdf", false));
  }
  const std::string command =
      "/usr/bin/python3 " + dxftest::ScriptPath("compare_render.py") + " " + DrawingFolder() + " 2>/dev/null";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
  const int status = ::pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "python3-matplotlib is not installed";
  ASSERT_EQ(status, 0) << out;
  std::istringstream lines(out);
  std::string name;
  double theirAspect = 0, ourAspect = 0, overlap = 0;
  int compared = 0;
  while (lines >> name >> theirAspect >> ourAspect >> overlap) {
    ++compared;
    // The renderer draws model space from above only; the import sees the
    // solids through their isometric view.
    if (name == "solids3d") continue;
    EXPECT_NEAR(ourAspect / theirAspect, 1, 0.15) << name;
    EXPECT_GT(overlap, kMinimumOverlap) << name;
  }
  EXPECT_EQ(compared, 4) << out;
}

}  // namespace
