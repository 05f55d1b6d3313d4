// Paragraph bullets through a presentation: a document's bulleted list
// written and read back by the import, the same file shown by an office
// suite, and the bullets of a show written by another program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/util/tests/tool_runner.h"
#include "exchange/powerpoint/presentation_export.h"
#include "import_support.h"
#include "model/geometry/mv_shape.h"

namespace {

using namespace ppttest;

class BulletExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::path(MV_TEST_BINARY_DIR) / ("ppt_bullets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    m_path = (m_folder / "bullets.ppt").string();
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // One box of three items: a plain bullet with a hanging indent, a large
  // red chevron, and a paragraph without a bullet.
  void Export() {
    m_doc.BeginChange(false);
    CMVPage& page = m_doc.AddPage(u"List");
    auto made = CMVShape::CreateInRect(page.GetOwnerInterface(), static_cast<std::uint32_t>(m_doc.NewObjectId()),
                                       1000, 600, 1600, 800);
    auto& box = static_cast<CMVShape&>(m_doc.AddObject(std::move(made), page, -1, nullptr));
    box.AddRectangleGeometry(200, 200, 1800, 1000);
    box.SetTextBlock(CMVText::CreateForPaint(box));
    CMVText& text = *box.GetTextBlockIfAny();
    ASSERT_TRUE(text.SetText(u"Alpha item\nBeta item\nGamma item", nullptr));
    std::int32_t last = 0;
    ASSERT_EQ(text.SplitParagraphsAt(11, 21, &last, nullptr), 1);
    ASSERT_EQ(text.GetParagraphCount(), 3);
    for (std::int32_t i = 0; i < 2; ++i) {
      CMVParaProps& p = *text.GetParagraph(i);
      p.bullet.SetByte(CMVParaProps::kCharBullet);
      p.leftIndent.SetFloat(100);
      p.firstIndent.SetFloat(-100);
    }
    CMVParaProps& beta = *text.GetParagraph(1);
    beta.bulletChar.SetInt(0x00BB);
    beta.bulletSize.SetShort(150);
    beta.bulletColor.SetColor(MV_COLOR(mv::RgbColorCode(RGB(255, 0, 0))));
    (void)m_doc.EndChange(false);
    ASSERT_TRUE(mv::ExportPresentationFile(m_doc, m_path).ok());
  }

  CMVDocument m_doc;
  std::filesystem::path m_folder;
  std::string m_path;
};

TEST_F(BulletExchange, ExportedBulletsReadBack) {
  Export();
  CMVDocument back;
  ASSERT_EQ(ImportFile(m_path, back), "");
  CMVPaint* box = FindText(back, 0, u"Alpha item");
  ASSERT_NE(box, nullptr);
  CMVText& text = *box->GetTextBlockIfAny();
  ASSERT_EQ(text.GetParagraphCount(), 3);
  const CMVParaProps& alpha = *text.GetParagraph(0);
  const CMVParaProps& beta = *text.GetParagraph(1);
  const CMVParaProps& gamma = *text.GetParagraph(2);

  EXPECT_TRUE(alpha.HasBullet());
  EXPECT_EQ(alpha.bulletChar.GetInt(), 0x2022);
  // Left to the text: neither the master's font nor its colour.
  EXPECT_EQ(alpha.bulletFont.GetInt(), CMVParaProps::kTextFont);
  EXPECT_TRUE(alpha.bulletColor.GetColor().IsNone());
  EXPECT_EQ(alpha.bulletSize.GetShort(), 100);
  // The hanging indent: text at 10 mm, the bullet at the box's edge.
  EXPECT_NEAR(alpha.leftIndent.GetFloat(), 100, 0.5);
  EXPECT_NEAR(alpha.leftIndent.GetFloat() + alpha.firstIndent.GetFloat(), 0, 0.5);

  EXPECT_TRUE(beta.HasBullet());
  EXPECT_EQ(beta.bulletChar.GetInt(), 0x00BB);
  EXPECT_EQ(beta.bulletSize.GetShort(), 150);
  EXPECT_EQ(beta.bulletColor.GetColor().GetRGB(), RGB(255, 0, 0));

  EXPECT_FALSE(gamma.HasBullet());
}

// Each line of `text` that holds `word`.
std::string LineWith(const std::string& text, const std::string& word) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(word) != std::string::npos) return line;
  return {};
}

TEST_F(BulletExchange, OfficeSuiteShowsTheBullets) {
  MV_REQUIRE_TOOL(office, "soffice");
  MV_REQUIRE_TOOL(extractor, "pdftotext");
  Export();
  const std::string folder = m_folder.string();
  const auto converted = mv::test::RunTool(*office, {"-env:UserInstallation=file://" + folder + "/profile", "--headless",
                                                     "--convert-to", "pdf", "--outdir", folder, m_path});
  const auto pdf = m_folder / "bullets.pdf";
  if (converted.exitCode != 0 || !std::filesystem::is_regular_file(pdf))
    GTEST_SKIP() << *office << " wrote no PDF here (exit code " << converted.exitCode << "): " << converted.out;
  const auto txt = m_folder / "bullets.txt";
  ASSERT_EQ(mv::test::RunTool(*extractor, {"-layout", pdf.string(), txt.string()}).exitCode, 0);
  std::ifstream in(txt);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string alpha = LineWith(text, "Alpha item"), beta = LineWith(text, "Beta item"),
                    gamma = LineWith(text, "Gamma item");
  EXPECT_NE(alpha.find("\u2022"), std::string::npos) << text;
  EXPECT_NE(beta.find("\u00BB"), std::string::npos) << text;
  EXPECT_EQ(gamma.find("\u2022"), std::string::npos) << text;
  EXPECT_EQ(gamma.find("\u00BB"), std::string::npos) << text;
  // The bullet stands in front of its item.
  EXPECT_LT(alpha.find("\u2022"), alpha.find("Alpha"));
}

TEST(SampleBullets, MasterAndOwnBulletsOfAnotherProgramsShow) {
  PPT_REQUIRE_SAMPLE("bullets.ppt");
  CMVDocument doc;
  ASSERT_EQ(ImportFile(SamplePath("bullets.ppt"), doc), "");
  auto paragraph = [&doc](int page, std::u16string_view prefix) -> const CMVParaProps* {
    CMVPaint* shape = FindText(doc, page, prefix);
    return shape ? shape->GetTextBlockIfAny()->GetParagraph(0) : nullptr;
  };
  const CMVParaProps* title = paragraph(0, u"Title text");
  const CMVParaProps* placeholder = paragraph(0, u"This is a text placeholder");
  const CMVParaProps* box = paragraph(1, u"I\u2019m a text box\n");
  const CMVParaProps* own = paragraph(1, u"I\u2019m a text box with user-defined");
  ASSERT_TRUE(title && placeholder && box && own);
  EXPECT_FALSE(title->HasBullet()) << "the master's title level has none";
  EXPECT_TRUE(placeholder->HasBullet());
  EXPECT_EQ(placeholder->bulletChar.GetInt(), 0x2022);
  // The master's body level hangs its bullet in front of the text.
  EXPECT_GT(placeholder->leftIndent.GetFloat(), 0);
  EXPECT_NEAR(placeholder->leftIndent.GetFloat() + placeholder->firstIndent.GetFloat(), 0, 1e-3);
  EXPECT_TRUE(box->HasBullet());
  EXPECT_EQ(box->bulletChar.GetInt(), 0x2022);
  EXPECT_TRUE(own->HasBullet());
  EXPECT_EQ(own->bulletChar.GetInt(), 0x263A);
}

}  // namespace
