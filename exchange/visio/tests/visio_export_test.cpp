// Writing Visio 2003 XML drawings: the conversions of the writer against
// values worked out by hand, and drawings read, written and read again,
// which must keep their shapes, cells, texts and connections.
#include "exchange/visio/visio_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/mv_property.h"
#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_import.h"
#include "exchange/visio/visio_writer.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "tools/testing/shared_samples.h"

namespace {

namespace fs = std::filesystem;

class VisioExportTest : public VisioDrawingTest {};

// Every object of a page, groups entered, in drawing order.
std::vector<CMVPaint*> Objects(CMVMasterGroup& container) {
  std::vector<CMVPaint*> out;
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* paint = container.GetPaintAt(i);
    if (!paint) continue;
    out.push_back(paint);
    if (CMVGroup* group = paint->AsGroup()) {
      const std::vector<CMVPaint*> inner = Objects(*group);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

double CellOf(CMVSIOwner& owner, int number, int row = 0) {
  CMVProperty* cell = owner.GetCell(number, row, 0);
  return cell ? cell->GetDouble() : NAN;
}

// -1 for a cell the object does not have.
long IntOf(CMVSIOwner& owner, int number, int row = 0) {
  CMVProperty* cell = owner.GetCell(number, row, 0);
  return cell ? cell->GetInt() : -1;
}

// The same shapes (kind, placement, line, fill, geometry, text) and the
// same glue, identifiers aside: ids are offset by the reader.
void ExpectSameDrawing(CMVDocument& a, CMVDocument& b) {
  ASSERT_EQ(a.GetPageCount(), b.GetPageCount());
  EXPECT_NEAR(a.GetPageWidth(), b.GetPageWidth(), 0.01);
  EXPECT_NEAR(a.GetPageHeight(), b.GetPageHeight(), 0.01);
  for (int p = 0; p < a.GetPageCount(); ++p) {
    const std::vector<CMVPaint*> first = Objects(*a.GetPageAt(p)), second = Objects(*b.GetPageAt(p));
    ASSERT_EQ(first.size(), second.size()) << "page " << p;
    for (std::size_t i = 0; i < first.size(); ++i) {
      CMVPaint& x = *first[i];
      CMVPaint& y = *second[i];
      SCOPED_TRACE("page " + std::to_string(p) + ", object " + std::to_string(i));
      EXPECT_EQ(x.GetTypeCode(), y.GetTypeCode());
      EXPECT_EQ(x.IsOneDimensional(), y.IsOneDimensional());
      const bool line = x.IsOneDimensional();
      for (int number : line ? std::vector<int>{10, 11, 12, 13} : std::vector<int>{1, 2, 3, 4, 5, 8, 9})
        EXPECT_NEAR(CellOf(x, number), CellOf(y, number), 0.01) << "cell " << number;
      for (int number : {43, 44, 45, 46, 47, 49, 50, 51})
        EXPECT_EQ(IntOf(x, number), IntOf(y, number)) << "cell " << number;
      auto* xs = dynamic_cast<CMVShape*>(&x);
      auto* ys = dynamic_cast<CMVShape*>(&y);
      if (xs && ys) {
        ASSERT_EQ(xs->GetSectionCount(), ys->GetSectionCount());
        for (int s = 0; s < xs->GetSectionCount(); ++s) {
          EXPECT_EQ(xs->GetSection(s)->IsFilled(), ys->GetSection(s)->IsFilled());
          EXPECT_EQ(xs->GetSection(s)->IsVisible(), ys->GetSection(s)->IsVisible());
          std::vector<MVDPoint> pa, pb;
          for (int r = 0; r < xs->GetSection(s)->GetSegmentCount(); ++r)
            pa.push_back(xs->GetSection(s)->GetSegment(r)->GetEndPoint());
          for (int r = 0; r < ys->GetSection(s)->GetSegmentCount(); ++r)
            pb.push_back(ys->GetSection(s)->GetSegment(r)->GetEndPoint());
          // Splines come back as the polylines they were drawn with: their
          // last point still ends the section.
          ASSERT_FALSE(pb.empty());
          if (pa.size() == pb.size()) {
            for (std::size_t r = 0; r < pa.size(); ++r) {
              EXPECT_NEAR(pa[r].x, pb[r].x, 0.05) << "section " << s << " row " << r;
              EXPECT_NEAR(pa[r].y, pb[r].y, 0.05) << "section " << s << " row " << r;
            }
          } else {
            EXPECT_NEAR(pa.back().x, pb.back().x, 0.05) << "section " << s;
            EXPECT_NEAR(pa.back().y, pb.back().y, 0.05) << "section " << s;
          }
        }
      }
      CMVText* tx = x.GetTextBlockIfAny();
      CMVText* ty = y.GetTextBlockIfAny();
      const std::u16string textX = tx ? tx->GetString() : std::u16string();
      const std::u16string textY = ty ? ty->GetString() : std::u16string();
      EXPECT_TRUE(textX == textY) << "text differs";
      if (tx && ty && !textX.empty()) {
        // The text block's size and place in the shape.
        for (int number : {26, 27, 29, 30, 31, 32}) EXPECT_NEAR(CellOf(*tx, number), CellOf(*ty, number), 0.01) << "text cell " << number;
        ASSERT_EQ(tx->GetCharacterCount(), ty->GetCharacterCount());
        for (int r = 0; r < tx->GetCharacterCount(); ++r) {
          for (int number : {86, 87, 88, 89})
            EXPECT_EQ(IntOf(*tx, number, r), IntOf(*ty, number, r))
                << "run " << r << " cell " << number;
          // Font numbers are each document's own: the faces must agree.
          EXPECT_TRUE(a.GetIndexDecoder().GetFontFaceName(static_cast<int>(IntOf(*tx, 85, r))) ==
                      b.GetIndexDecoder().GetFontFaceName(static_cast<int>(IntOf(*ty, 85, r))))
              << "run " << r << " font";
        }
      }
      if (line) {
        for (const bool begin : {true, false}) {
          // Glue to another one-dimensional object is not written.
          const long original = IntOf(x, begin ? 129 : 130);
          auto* glued = original >= 0 ? dynamic_cast<CMVPaint*>(a.FindShapeById(static_cast<std::int32_t>(original))) : nullptr;
          if (glued && glued->IsOneDimensional()) continue;
          EXPECT_EQ(begin ? x.GetBeginGlueKind() : x.GetEndGlueKind(), begin ? y.GetBeginGlueKind() : y.GetEndGlueKind());
          const auto target = [&](CMVPaint& shape, const std::vector<CMVPaint*>& all) {
            const long id = IntOf(shape, begin ? 129 : 130);
            for (std::size_t k = 0; k < all.size(); ++k)
              if (static_cast<long>(all[k]->GetObjectIdValue()) == id) return static_cast<int>(k);
            return -1;
          };
          EXPECT_EQ(target(x, first), target(y, second)) << (begin ? "begin" : "end") << " glue target";
        }
      }
    }
  }
}

TEST_F(VisioExportTest, PageNamesGetTheirHyphenAndLoseApostrophes) {
  const std::pair<std::u16string, std::u16string> kCases[] = {
      {u"Page2", u"Page-2"}, {u"Ana's page", u"Anas page"}, {u"Pages", u"Page-s"}, {u"Page", u"Page-"}, {u"Plan", u"Plan"},
      {u"Page-1", u"Page-1"}};
  for (const auto& [name, written] : kCases) EXPECT_TRUE(CVisioXmlWriter::PageNameText(name) == written);
}

TEST_F(VisioExportTest, ArcBowFollowsTheArcsTurn) {
  EXPECT_NEAR(CVisioXmlWriter::ArcBow({0, 0}, {1, 1}, {2, 0}), -1.0, 1e-6);
  EXPECT_NEAR(CVisioXmlWriter::ArcBow({0, 0}, {1, -1}, {2, 0}), 1.0, 1e-6);
  // A quarter circle of radius 1: the bow is 1 - cos 45 degrees.
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(std::fabs(CVisioXmlWriter::ArcBow({1, 0}, {s, s}, {0, 1})), 1 - s, 1e-6);
}

TEST_F(VisioExportTest, TextPiecesStartWhereRunsParagraphsAndTabsBegin) {
  CMVDocument doc;
  Read("<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'><XForm><Width>1</Width>"
       "<Height>1</Height></XForm><Char IX='0'><Size>0.1666</Size></Char><Char IX='1'><Style>3</Style></Char>"
       "<Para IX='0'/><Text><cp IX='0'/><pp IX='0'/>Hello<cp IX='1'/> world</Text></Shape></Shapes></Page>"
       "</Pages></VisioDocument>",
       doc);
  CMVText* text = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetCharacterCount(), 2) << mv::Utf16ToUtf8(text->GetString()) << " / " << text->GetCell(89, 0, 0)->GetInt();
  const std::vector<VisioTextPiece> pieces = BuildTextPieces(*text);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].start, 0);
  EXPECT_EQ(pieces[0].end, 5);
  EXPECT_EQ(pieces[0].run, 0);
  EXPECT_EQ(pieces[0].paragraph, 0);
  EXPECT_EQ(pieces[0].tabs, -1);
  EXPECT_EQ(pieces[1].start, 5);
  EXPECT_EQ(pieces[1].end, 11);
  EXPECT_EQ(pieces[1].run, 1);
  EXPECT_EQ(pieces[1].paragraph, -1);
  EXPECT_EQ(pieces[2].start, 11) << "the last piece starts at the end";

  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("<Text><cp IX='0'/><pp IX='0'/>Hello<cp IX='1'/> world</Text>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Style>3</Style>"), std::string::npos);
}

TEST_F(VisioExportTest, ShapesConnectorsAndGlueSurviveAWriteAndARead) {
  CMVDocument doc;
  Read("<VisioDocument><Pages><Page ID='0' NameU='Plan'><PageSheet><PageProps><PageWidth>8</PageWidth>"
       "<PageHeight>6</PageHeight></PageProps></PageSheet><Shapes>"
       "<Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>3</PinY><Width>2</Width><Height>1</Height>"
       "<LocPinX>1</LocPinX><LocPinY>0.5</LocPinY><Angle>0.5</Angle></XForm>"
       "<Line><LineWeight>0.02</LineWeight><LineColor>#FF0000</LineColor></Line>"
       "<Fill><FillForegnd>#00FF00</FillForegnd><FillPattern>1</FillPattern></Fill>"
       "<Connection IX='0'><X>2</X><Y>0.5</Y></Connection><Connection IX='1'><X>0</X><Y>0.5</Y></Connection>"
       "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo>"
       "<ArcTo IX='3'><X>2</X><Y>1</Y><A>0.2</A></ArcTo><LineTo IX='4'><X>0</X><Y>1</Y></LineTo>"
       "<LineTo IX='5'><X>0</X><Y>0</Y></LineTo></Geom><TextXForm><TxtPinX>0.5</TxtPinX><TxtPinY>0.25</TxtPinY>"
       "<TxtWidth>0.8</TxtWidth><TxtHeight>0.4</TxtHeight><TxtLocPinX>0.4</TxtLocPinX><TxtLocPinY>0.1</TxtLocPinY>"
       "</TextXForm><Text>One &amp; two</Text></Shape>"
       "<Shape ID='2' Type='Shape'><XForm><PinX>6</PinX><PinY>3</PinY><Width>1</Width><Height>1</Height>"
       "<LocPinX>0.5</LocPinX><LocPinY>0.5</LocPinY></XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo>"
       "<EllipticalArcTo IX='2'><X>1</X><Y>1</Y><A>0.9</A><B>0.2</B><C>0.3</C><D>1.5</D></EllipticalArcTo></Geom>"
       "</Shape>"
       "<Shape ID='3' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>3</BeginX><BeginY>3</BeginY>"
       "<EndX>5.5</EndX><EndY>3</EndY></XForm1D><Line><EndArrow>4</EndArrow></Line></Shape>"
       "<Shape ID='4' Type='Group'><XForm><PinX>4</PinX><PinY>1</PinY><Width>2</Width><Height>1</Height>"
       "<LocPinX>1</LocPinX><LocPinY>0.5</LocPinY></XForm><Shapes><Shape ID='5' Type='Shape'><XForm>"
       "<PinX>0.5</PinX><PinY>0.5</PinY><Width>1</Width><Height>1</Height><LocPinX>0.5</LocPinX>"
       "<LocPinY>0.5</LocPinY></XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'>"
       "<X>1</X><Y>1</Y></LineTo></Geom><Text>inner</Text></Shape></Shapes></Shape>"
       "</Shapes><Connects><Connect FromSheet='3' FromCell='BeginX' ToSheet='1' ToCell='Connections.X2'/>"
       "<Connect FromSheet='3' FromCell='EndX' ToSheet='2' ToCell='PinX'/></Connects></Page></Pages>"
       "</VisioDocument>",
       doc);
  // The text block sits where its TextXForm puts it.
  CMVText* text = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(CellOf(*text, 26), 0.8 * 254, 1e-6);
  EXPECT_NEAR(CellOf(*text, 27), 0.4 * 254, 1e-6);
  EXPECT_NEAR(CellOf(*text, 31), 0.5 * 254, 1e-6);
  EXPECT_NEAR(CellOf(*text, 32), (1 - 0.25) * 254, 1e-6) << "against the shape's height";
  EXPECT_NEAR(CellOf(*text, 30), (0.4 - 0.1) * 254, 1e-6) << "against the text block's height";
  const std::string xml = Write(doc);
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<ArcTo IX='3'>"), std::string::npos);
  EXPECT_NE(xml.find("FromCell='BeginX' FromPart='9'"), std::string::npos) << xml;
  EXPECT_NE(xml.find("ToPart='101' ToCell='Connections.X1'"), std::string::npos);
  EXPECT_NE(xml.find("FromCell='EndX' FromPart='12'"), std::string::npos);
  // The end named the whole shape: it was glued to a point made where it ends.
  EXPECT_NE(xml.find("ToPart='100' ToCell='Connections.X0'"), std::string::npos);
  // The view of the 8 x 6 in page is on its middle.
  const std::size_t page = xml.find("<Page ID=");
  ASSERT_NE(page, std::string::npos);
  const std::string pageTag = xml.substr(page, xml.find('>', page) - page);
  EXPECT_NE(pageTag.find("ViewScale='1"), std::string::npos) << pageTag;
  EXPECT_NE(pageTag.find("ViewCenterX='4"), std::string::npos) << pageTag;
  EXPECT_NE(pageTag.find("ViewCenterY='3"), std::string::npos) << pageTag;
  CMVDocument again;
  Read(xml, again);
  ExpectSameDrawing(doc, again);
}

TEST_F(VisioExportTest, SamplesSurviveAWriteAndARead) {
  const fs::path folder = mv::test::SharedSamples("vdx");
  MV_REQUIRE_SAMPLE(folder);
  const fs::path out = fs::path(MV_TEST_BINARY_DIR) / "vdx_round_trip";
  fs::create_directories(out);
  int read = 0;
  for (const fs::path& path : mv::test::SampleFiles(folder, ".vdx")) {
    SCOPED_TRACE(path.filename().string());
    CMVDocument doc;
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto first = mv::ImportVisioFile(path.string(), doc);
    ASSERT_TRUE(first.ok()) << first.error().message;
    // Written to a file as the export command does, for looking at.
    const fs::path written = out / path.filename();
    const mv::Status saved = mv::ExportVisioFile(doc, written.string());
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    CMVDocument again;
    static_cast<void>(again.AddPage(u"Page-1"));
    const auto second = mv::ImportVisioFile(written.string(), again);
    ASSERT_TRUE(second.ok()) << second.error().message;
    ExpectSameDrawing(doc, again);
    ++read;
  }
  EXPECT_GT(read, 0);
}

TEST_F(VisioExportTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  const fs::path target = fs::path(MV_TEST_BINARY_DIR) / "no_such_folder" / "drawing.vdx";
  const mv::Status saved = mv::ExportVisioFile(doc, target.string());
  EXPECT_FALSE(saved.ok());
  EXPECT_FALSE(fs::exists(target));
}

// A Para row's bullet cells: read into the paragraph (any kind a character
// bullet, a placeholder string the round bullet, font 0 and size -1 the
// text's own), written back as the reader takes them, from style sheets too.
TEST_F(VisioExportTest, ParagraphBulletsAreReadAndWrittenBack) {
  CMVDocument doc;
  Read("<VisioDocument><StyleSheets><StyleSheet ID='3' NameU='Listed'><Para IX='0'><Bullet>2</Bullet>"
       "<BulletStr>*</BulletStr></Para></StyleSheet></StyleSheets><Pages><Page ID='0'><Shapes>"
       "<Shape ID='1' Type='Shape'><XForm><Width>2</Width><Height>1</Height></XForm>"
       "<Para IX='0'><Bullet>1</Bullet><BulletStr>-</BulletStr><BulletFont>3</BulletFont>"
       "<BulletFontSize>0.8</BulletFontSize></Para>"
       "<Para IX='1'><Bullet>1</Bullet><BulletStr>&#xe000;</BulletStr><BulletFont>0</BulletFont>"
       "<BulletFontSize>-1</BulletFontSize></Para>"
       "<Para IX='2'><Bullet>0</Bullet><BulletStr>&#xe000;</BulletStr></Para>"
       "<Text><pp IX='0'/>a\n<pp IX='1'/>b\n<pp IX='2'/>c</Text></Shape></Shapes></Page></Pages></VisioDocument>",
       doc);
  struct Expected {
    bool bullet;
    int glyph, font, size;
  };
  const Expected expected[] = {{true, u'-', 3, 80}, {true, 0x2022, CMVParaProps::kTextFont, 100}, {false, 0, 0, 0}};
  const auto check = [&](CMVDocument& d) {
    CMVText* text = d.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetParagraphCount(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const CMVParaProps& para = *text->GetParagraph(i);
      ASSERT_EQ(para.HasBullet(), expected[i].bullet);
      if (!expected[i].bullet) continue;
      EXPECT_EQ(para.bulletChar.GetInt(), expected[i].glyph);
      EXPECT_EQ(para.bulletFont.GetInt(), expected[i].font);
      EXPECT_EQ(para.bulletSize.GetShort(), expected[i].size);
    }
  };
  check(doc);
  const CMVStyle* style = doc.FindStyle(u"Listed");
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->paragraph.HasBullet());
  EXPECT_EQ(style->paragraph.bulletChar.GetInt(), u'*');

  const std::string xml = Write(doc);
  EXPECT_NE(xml.find("<BulletStr>-</BulletStr>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<FontEntry ID='3'"), std::string::npos) << "the bullet's font is listed";
  CMVDocument again;
  Read(xml, again);
  check(again);
}

// A paragraph's indents and spaces are lengths: read from inches, written
// back in inches, so that a drawing read again lays its lines out alike.
TEST_F(VisioExportTest, ParagraphSpacesAndIndentsKeepTheirLengths) {
  CMVDocument doc;
  Read("<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'>"
       "<XForm><Width>2</Width><Height>1</Height></XForm>"
       "<Para IX='0'><IndLeft>0.5</IndLeft><SpBefore>0.25</SpBefore><SpAfter>0.125</SpAfter></Para>"
       "<Text><pp IX='0'/>a</Text></Shape></Shapes></Page></Pages></VisioDocument>",
       doc);
  const auto check = [](CMVDocument& d) {
    CMVText* text = d.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    const CMVParaProps& para = *text->GetParagraph(0);
    EXPECT_NEAR(para.leftIndent.GetDouble(), 127, 1e-3);
    EXPECT_NEAR(para.spaceBefore.GetDouble(), 63.5, 1e-3);
    EXPECT_NEAR(para.spaceAfter.GetDouble(), 31.75, 1e-3);
  };
  check(doc);
  CMVDocument again;
  Read(Write(doc), again);
  check(again);
}

}  // namespace

namespace {

// A reader takes a text's final line break for its last paragraph's mark: a
// text that ends in a line break of its own (an empty last line) comes back
// with it, and one without comes back without.
TEST_F(VisioExportTest, AnEmptyLastLineComesBack) {
  for (const std::u16string text : {u"Title\n", u"Title", u"Two\nlines\n\n"}) {
    SCOPED_TRACE(mv::Utf16ToUtf8(text));
    CMVDocument doc;
    Read("<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'>"
         "<XForm><Width>2</Width><Height>1</Height></XForm><Text>x</Text></Shape></Shapes></Page></Pages>"
         "</VisioDocument>",
         doc);
    CMVText* written = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(written, nullptr);
    ASSERT_TRUE(written->SetText(text, nullptr));
    CMVDocument again;
    Read(Write(doc), again);
    CMVText* read = again.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(mv::Utf16ToUtf8(read->GetString()), mv::Utf16ToUtf8(text));
  }
}

}  // namespace
