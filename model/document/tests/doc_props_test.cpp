#include "model/document/doc_props.h"

#include <gtest/gtest.h>

#include "core/object_stream.h"
#include "core/util/units.h"

namespace {

template <typename T>
std::vector<std::uint8_t> Store(T& record) {
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  EXPECT_TRUE(record.Serialize(writer).ok());
  return out.Take();
}

template <typename T>
mv::Status Load(T& record, const std::vector<std::uint8_t>& bytes) {
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  return record.Serialize(reader);
}

TEST(DocPropsTest, DefaultsAreA4OneToOneCentimetres) {
  const CMVDocProps props;
  double w = 0, h = 0;
  props.GetPageSize(w, h, true, nullptr);
  EXPECT_DOUBLE_EQ(w, 2100);
  EXPECT_DOUBLE_EQ(h, 2970);
  EXPECT_EQ(props.GetMeasureUnit(), 7);
  EXPECT_EQ(props.GetScaleKind(), CMVDocProps::kScalePredefined);
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), 1.0);
  EXPECT_EQ(props.GetPageScaleText(), u"1 cm");
  EXPECT_EQ(props.PaperWidth, 2100);
  EXPECT_DOUBLE_EQ(props.Zoom, 100.0);
  EXPECT_EQ(props.GetPreviewMode(), CMVDocProps::kPreviewAutomatic);
  EXPECT_EQ(props.GetPreviewPicture(), nullptr);
}

TEST(DocPropsTest, PageSizeByPaperKind) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t orientation;
    double width, height;
  };
  const Case kCases[] = {
      {"standard Letter", CMVDocProps::kPaperStandard, 1, 2159, 2794},
      {"standard landscape swaps", CMVDocProps::kPaperStandard, 0, 2794, 2159},
      {"printer paper numbers", CMVDocProps::kPaperPrinter, 1, 2000, 3000},
      {"custom texts in the unit", CMVDocProps::kPaperCustom, 1, 10000, 500},
      {"drawing without pages", CMVDocProps::kPaperDrawing, 1, 0, 0},
      {"unknown kind", 9, 1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocProps props;
    props.SetStandardPaperIndex(0);
    props.PaperWidth = 2000;
    props.PaperHeight = 3000;
    props.SetCustomSizeTexts(u"100", u"50 mm");
    props.SetPaperKind(c.kind);
    props.SetOrientation(c.orientation);
    double w = -1, h = -1;
    props.GetPageSize(w, h, true, nullptr);
    EXPECT_NEAR(w, c.width, 1e-9);
    EXPECT_NEAR(h, c.height, 1e-9);
  }

  CMVDocProps props;
  props.SetOrientation(0);
  double w = 0, h = 0;
  props.GetPageSize(w, h, false, nullptr);
  EXPECT_DOUBLE_EQ(w, 2100) << "orientation applied only when asked";

  std::u16string tw = u"keep", th = u"keep";
  props.SetPaperKind(CMVDocProps::kPaperDrawing);
  EXPECT_FALSE(props.GetPageSizeTexts(tw, th, nullptr));
  EXPECT_EQ(tw, u"keep") << "an empty drawing leaves the texts";
  props.SetPaperKind(CMVDocProps::kPaperStandard);
  ASSERT_TRUE(props.GetPageSizeTexts(tw, th, nullptr));
  EXPECT_EQ(tw, u"210 mm");
}

TEST(DocPropsTest, DrawingScales) {
  CMVDocProps props;
  ASSERT_TRUE(props.SetPredefinedScale(CMVDocProps::kFamilyMetric, 0));
  EXPECT_EQ(props.GetPageScaleText(), u"1 cm");
  EXPECT_EQ(props.GetDrawingScaleText(), u"1000 cm");
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), 1000);
  EXPECT_FALSE(props.SetPredefinedScale(CMVDocProps::kFamilyMetric, 17));
  EXPECT_FALSE(props.SetPredefinedScale(7, 0));
  EXPECT_EQ(props.GetScaleIndex(), 0) << "a refused entry changes nothing";

  ASSERT_TRUE(props.SetPredefinedScale(CMVDocProps::kFamilyArchitectural, 1));  // 1/8" = 1'0"
  EXPECT_NEAR(props.GetScaleFactor(), 96, 1e-9);
  ASSERT_TRUE(props.SetPredefinedScale(CMVDocProps::kFamilyCivil, 0));  // 1" = 10'0"
  EXPECT_NEAR(props.GetScaleFactor(), 120, 1e-9);
  EXPECT_EQ(props.GetScaleTextUnit(), 3);
  // A new unit rewrites the texts so the page side reads one unit.
  props.SetMeasureUnit(7);
  props.RecomputeScaleTexts();
  EXPECT_NEAR(ParseMeasure(props.GetPageScaleText(), 7), 100, 1e-6);
  EXPECT_NEAR(ParseMeasure(props.GetDrawingScaleText(), 7), 12000, 1e-6);
  EXPECT_NEAR(props.GetScaleFactor(), 120, 1e-9) << "texts only";

  ASSERT_TRUE(props.SetCustomScale(u"2 cm", u"1 m"));
  EXPECT_EQ(props.GetScaleKind(), CMVDocProps::kScaleCustom);
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), 50);
  EXPECT_FALSE(props.SetCustomScale(u"0 cm", u"1 m"));
  EXPECT_FALSE(props.SetCustomScale(u"abc", u"1 m"));
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), 50);

  props.SetMeasureUnit(8);
  props.SetNoScale();
  EXPECT_EQ(props.GetPageScaleText(), u"1 mm");
  EXPECT_EQ(props.GetDrawingScaleText(), u"1 mm");
  EXPECT_DOUBLE_EQ(props.GetScaleFactor(), 1.0);

  EXPECT_EQ(CMVDocProps::GetFamilyDefaultUnit(CMVDocProps::kFamilyArchitectural, 8), 3);
  EXPECT_EQ(CMVDocProps::GetFamilyDefaultUnit(CMVDocProps::kFamilyMechanical, 8), 8);
  props.SetMeasureUnit(12);
  props.SetMeasureUnit(-1);
  EXPECT_EQ(props.GetMeasureUnit(), 8) << "units outside 0..11 are ignored";
}

TEST(DocPropsTest, CopyOwnsItsPreviewAndDetachHandsItOver) {
  CMVDocProps props;
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = 1;
  picture->height = 1;
  picture->pixels = {1, 2, 3, 4};
  props.SetPreviewPicture(std::move(picture));
  props.SetPreviewMode(CMVDocProps::kPreviewCustom);
  props.SetPreviewMode(5);
  EXPECT_EQ(props.GetPreviewMode(), CMVDocProps::kPreviewCustom);

  CMVDocProps copy = props;
  ASSERT_NE(copy.GetPreviewPicture(), nullptr);
  EXPECT_NE(copy.GetPreviewPicture(), props.GetPreviewPicture());
  std::unique_ptr<MVPreviewBitmap> taken = copy.DetachPreviewPicture();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->pixels[2], 3);
  EXPECT_EQ(copy.GetPreviewPicture(), nullptr);
  EXPECT_NE(props.GetPreviewPicture(), nullptr) << "the original keeps its own";
}

TEST(DocPropsTest, StoredFormRoundTripsAndChecksRanges) {
  CMVDocProps props;
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetCustomSizeTexts(u"30 cm", u"20 cm");
  props.SetOrientation(0);
  props.SetMeasureUnit(4);
  ASSERT_TRUE(props.SetCustomScale(u"1 in", u"10 ft"));
  props.Type = 2;
  props.Justification = 8;
  const std::vector<std::uint8_t> bytes = Store(props);

  CMVDocProps back;
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_EQ(Store(back), bytes);
  EXPECT_EQ(back.GetCustomHeightText(), u"20 cm");
  EXPECT_NEAR(back.GetScaleFactor(), 120, 1e-9);

  // Paper kind is the first word; the measure unit the 6th field.
  std::vector<std::uint8_t> badKind = bytes;
  badKind[0] = 7;
  CMVDocProps target;
  EXPECT_FALSE(Load(target, badKind).ok());
  EXPECT_EQ(target.GetPaperKind(), CMVDocProps::kPaperStandard) << "a refused record changes nothing";
  std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 3);
  EXPECT_FALSE(Load(target, truncated).ok());
}

TEST(DocPropsTest, ImageExportSettings) {
  DocImageExportSettings settings;
  EXPECT_EQ(settings.prompt, 1);
  EXPECT_EQ(settings.colorType, 3);
  EXPECT_DOUBLE_EQ(settings.width, 794);
  EXPECT_EQ(settings.quality, 75);
  EXPECT_EQ(settings.background.GetRGB(), 0xFFFFFFu);
  settings.imageFormat = 2;
  settings.createFolder = 0;
  std::vector<std::uint8_t> bytes = Store(settings);
  DocImageExportSettings back;
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_TRUE(back == settings);
  bytes[9] = 9;  // image format 9
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_EQ(back.imageFormat, 0);
}

TEST(DocPropsTest, PaperNames) {
  std::u16string name;
  GetPaperName(name, 0);
  EXPECT_EQ(name, u"Letter: 8.5 in x 11 in");
  GetPaperName(name, 9);
  EXPECT_EQ(name, u"A0: 841 mm x 1189 mm");
  GetPaperName(name, 10);
  EXPECT_EQ(name, u"");
}

}  // namespace
