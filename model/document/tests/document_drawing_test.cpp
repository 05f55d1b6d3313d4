// The script drawing methods of pages and groups that reach into the
// document, on a real document: picture files inserted, vector pictures made
// from groups and taken apart again, the selection stamped into a rectangle,
// copies recompiling their formulas as their own, and the members of the
// script class SHAPE that remove group members and read geometry sections.
#include "model/document/document_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/script_shape_members.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/shapes/guide.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"

namespace {

// A 4 x 2 red image.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xF0, 0xCA, 0xEA, 0x34, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x47, 0x0C, 0xC8,
    0x1C, 0x00, 0x6F, 0xAA, 0x07, 0xF9, 0x80, 0xDC, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
    0x44, 0xAE, 0x42, 0x60, 0x82};

// An enhanced metafile 40 x 20 mm holding one filled rectangle.
std::vector<std::uint8_t> RectangleMetafile() {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(30, 30, 200));
  HGDIOBJ old = SelectObject(recorder, brush);
  Rectangle(recorder, 10, 10, 120, 60);
  SelectObject(recorder, old);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

std::int32_t IdOf(const CMVPaint& paint) { return static_cast<std::int32_t>(paint.GetObjectIdValue()); }

class DocumentDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    std::string pattern = std::string(MV_TEST_BINARY_DIR) + "/drawing-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::u16string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return mv::Utf8ToUtf16(path);
  }

  // A rectangle shape framing (x, y)-(x + w, y + h) in the container's space.
  CMVShape& Box(CMVMasterGroup& container, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateAtPoint(&container, static_cast<std::uint32_t>(doc.NewObjectId()), x, y);
    shape->AddRectangleGeometry(x, y, x + w, y + h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), container, -1, nullptr));
  }

  // Runs one script call inside a recorded change, as the binding does.
  template <typename Call>
  auto Script(Call call) {
    doc.BeginChange(true);
    auto answer = call();
    (void)doc.EndChange(false);
    return answer;
  }

  // Group-member formulas hold their factors to six decimals.
  static void ExpectNear(MVDPoint got, MVDPoint want, double tolerance = 1e-3) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  std::string folder;
};

TEST_F(DocumentDrawingTest, PictureFilesAreInsertedByTheirContents) {
  const std::u16string png = WriteFile("red.png", kPng);
  const std::u16string emf = WriteFile("box.emf", RectangleMetafile());
  // The name does not decide: a metafile called .png is still a metafile.
  const std::u16string misnamed = WriteFile("box.png", RectangleMetafile());
  const std::u16string text = WriteFile("note.png", {'h', 'e', 'l', 'l', 'o'});
  (void)Box(*page, 0, 0, 10, 10);

  mv::DocumentDrawing drawing(*page, doc);
  struct Case {
    const char* name;
    std::u16string path;
    int typeCode;
  };
  const Case cases[] = {
      {"raster image", png, CMVRasterPicture::kTypeCode},
      {"metafile", emf, CMVMFPicture::kTypeCode},
      {"metafile under another name", misnamed, CMVMFPicture::kTypeCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVPaint* picture = drawing.InsertPicture(MVDPoint{300, 200}, c.path, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTypeCode(), c.typeCode);
    EXPECT_EQ(page->GetPaintAt(page->GetPaintCount() - 1), picture) << "on top";
    ExpectNear(picture->GetPinWorld(), {300, 200});
    EXPECT_GT(picture->GetWidth(), 0);
    EXPECT_GT(picture->GetHeight(), 0);
    EXPECT_EQ(doc.FindObjectById(IdOf(*picture)), picture);
  }
  EXPECT_NEAR(page->GetPaintAt(2)->GetWidth(), 400, 1e-6) << "the metafile's frame, 40 mm";

  const int count = page->GetPaintCount();
  EXPECT_EQ(drawing.InsertPicture(MVDPoint{0, 0}, text, true), nullptr);
  EXPECT_EQ(drawing.InsertPicture(MVDPoint{0, 0}, mv::Utf8ToUtf16(folder + "/missing.png"), true), nullptr);
  EXPECT_EQ(page->GetPaintCount(), count) << "nothing added for files that do not load";

  // In a group the point is the group's own.
  CMVGroup* group = doc.GroupObjects({page->GetPaintAt(0)}, nullptr);
  ASSERT_NE(group, nullptr);
  CMVPaint* inside = mv::DocumentDrawing(*group, doc).InsertPicture(MVDPoint{2, 3}, png, true);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->GetOwner(), static_cast<CMVPaintOwner*>(group));
  ExpectNear(inside->GetPinWorld(), group->LocalToWorld(MVDPoint{2, 3}));
}

TEST_F(DocumentDrawingTest, GroupBecomesAVectorPictureAndBackIntoShapes) {
  (void)Box(*page, 0, 0, 10, 10);
  CMVShape& left = Box(*page, 100, 100, 60, 40);
  CMVShape& right = Box(*page, 300, 100, 60, 40);
  auto made = CMVConnector::CreateBetween(page, static_cast<std::uint32_t>(doc.NewObjectId()), &left, &right);
  CMVPaint& link = doc.AddObject(std::move(made), *page, -1, nullptr);
  link.SetLineEnd(nullptr, 4);
  link.SetLineBegin(nullptr, 4);
  doc.RecalculateAll();
  CMVGroup* group = doc.GroupObjects({&left, &right, &link}, nullptr);
  ASSERT_NE(group, nullptr);
  const std::int32_t groupId = IdOf(*group);
  const std::int32_t memberId = IdOf(left);
  const MVDRect bounds = group->GetBoundsIn(nullptr);

  mv::DocumentDrawing drawing(*page, doc);
  EXPECT_EQ(drawing.ConvertToVectorPicture(memberId), nullptr) << "only direct members";
  EXPECT_EQ(drawing.ConvertToGroup(groupId), nullptr) << "a group is no vector picture";
  CMVPaint* picture = drawing.ConvertToVectorPicture(groupId);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetTypeCode(), CMVVFPicture::kTypeCode);
  EXPECT_EQ(page->IndexOf(picture), 1) << "in the group's place";
  EXPECT_EQ(page->GetPaintCount(), 2);
  EXPECT_EQ(doc.FindObjectById(groupId), nullptr);
  EXPECT_EQ(doc.FindObjectById(memberId), nullptr) << "the members left with the group";
  const MVDRect framed = picture->GetBoundsIn(nullptr);
  EXPECT_NEAR(framed.left, bounds.left, 1e-6);
  EXPECT_NEAR(framed.right, bounds.right, 1e-6);

  CMVPaint* back = drawing.ConvertToGroup(IdOf(*picture));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->AsGroup(), nullptr);
  EXPECT_EQ(page->IndexOf(back), 1);
  EXPECT_EQ(doc.FindObjectById(IdOf(*back)), back);
  CMVGroup& shapes = *back->AsGroup();
  // The boxes, the line cut back by its heads, and the two heads, each a
  // shape of its own where it was drawn.
  struct Element {
    const char* name;
    MVDRect bounds;
    bool filled;
  };
  const Element elements[] = {
      {"left box", {100, 100, 160, 140}, true},
      {"right box", {300, 100, 360, 140}, true},
      {"line", {180, 120, 280, 120}, false},
      {"begin head", {160, 110, 180, 130}, true},
      {"end head", {280, 110, 300, 130}, true},
  };
  ASSERT_EQ(shapes.GetPaintCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const Element& element = elements[i];
    SCOPED_TRACE(element.name);
    CMVPaint& member = *shapes.GetPaintAt(i);
    ASSERT_NE(member.AsShape(), nullptr);
    EXPECT_EQ(doc.FindObjectById(IdOf(member)), &member);
    const MVDRect r = member.GetBoundsIn(nullptr);
    EXPECT_NEAR(r.left, element.bounds.left, 0.5);
    EXPECT_NEAR(r.top, element.bounds.top, 0.5);
    EXPECT_NEAR(r.right, element.bounds.right, 0.5);
    EXPECT_NEAR(r.bottom, element.bounds.bottom, 0.5);
    ASSERT_EQ(member.AsShape()->GetSectionCount(), 1);
    EXPECT_EQ(member.AsShape()->GetSection(0)->IsFilled(), element.filled);
  }
}

// The record shapes of a vector picture (0 without records).
int VectorRecordShapes(CMVPaint& paint) {
  auto* picture = dynamic_cast<CMVVFPicture*>(&paint);
  CMVResIfcVF* data = picture ? picture->GetVFInterface() : nullptr;
  CMVVectorFormat* format = data ? data->GetVectorFormat() : nullptr;
  std::size_t first = 0, last = 0;
  int count = 0;
  for (bool more = format && format->FirstShape(first, last); more; more = format->NextShape(first, last)) ++count;
  return count;
}

TEST_F(DocumentDrawingTest, VectorPictureInAGroupKeepsItsDrawingThroughTheRoundTrip) {
  CMVShape& box = Box(*page, 100, 100, 60, 40);
  auto made = CMVShape::CreateAtPoint(page, static_cast<std::uint32_t>(doc.NewObjectId()), 330, 120);
  made->AddEllipseGeometry(300, 100, 360, 140);
  CMVPaint& ellipse = doc.AddObject(std::move(made), *page, -1, nullptr);
  mv::DocumentDrawing drawing(*page, doc);
  CMVPaint* picture = drawing.ConvertToVectorPicture(IdOf(ellipse));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(VectorRecordShapes(*picture), 1);
  CMVGroup* group = doc.GroupObjects({&box, picture}, nullptr);
  ASSERT_NE(group, nullptr);
  const std::int32_t groupId = IdOf(*group), pictureId = IdOf(*picture);

  CMVPaint* whole = drawing.ConvertToVectorPicture(groupId);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetTypeCode(), CMVVFPicture::kTypeCode) << "no raster picture to keep beside it";
  EXPECT_EQ(VectorRecordShapes(*whole), 2) << "the rectangle and the picture's ellipse";

  CMVPaint* back = drawing.ConvertToGroup(IdOf(*whole));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->AsGroup(), nullptr);
  CMVGroup& shapes = *back->AsGroup();
  ASSERT_EQ(shapes.GetPaintCount(), 2);
  const MVDRect want[] = {{100, 100, 160, 140}, {300, 100, 360, 140}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const MVDRect r = shapes.GetPaintAt(i)->GetBoundsIn(nullptr);
    EXPECT_NEAR(r.left, want[i].left, 0.5);
    EXPECT_NEAR(r.top, want[i].top, 0.5);
    EXPECT_NEAR(r.right, want[i].right, 0.5);
    EXPECT_NEAR(r.bottom, want[i].bottom, 0.5);
  }

  // Each replacement is one undo step: the picture, then the group with
  // the original picture and its records.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(page->IndexOf(whole), 0);
  ASSERT_TRUE(doc.Undo());
  auto* original = dynamic_cast<CMVPaint*>(doc.FindObjectById(groupId));
  ASSERT_NE(original, nullptr);
  ASSERT_NE(original->AsGroup(), nullptr);
  EXPECT_EQ(original->AsGroup()->GetPaintCount(), 2);
  auto* kept = dynamic_cast<CMVPaint*>(doc.FindObjectById(pictureId));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(VectorRecordShapes(*kept), 1);
}

TEST_F(DocumentDrawingTest, MetafilePictureBecomesAVectorPictureInItsPlace) {
  mv::DocumentDrawing drawing(*page, doc);
  CMVPaint* metafile = drawing.InsertPicture(MVDPoint{500, 400}, WriteFile("box.emf", RectangleMetafile()), true);
  ASSERT_NE(metafile, nullptr);
  CMVPaint* raster = drawing.InsertPicture(MVDPoint{0, 0}, WriteFile("red.png", kPng), true);
  ASSERT_NE(raster, nullptr);
  metafile->SetWidth(nullptr, 800);
  const double width = metafile->GetWidth(), height = metafile->GetHeight();

  CMVPaint* picture = drawing.ConvertToVectorPicture(IdOf(*metafile));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetTypeCode(), CMVVFPicture::kTypeCode);
  EXPECT_EQ(page->IndexOf(picture), 0);
  ExpectNear(picture->GetPinWorld(), {500, 400});
  EXPECT_DOUBLE_EQ(picture->GetWidth(), width);
  EXPECT_DOUBLE_EQ(picture->GetHeight(), height);
  EXPECT_EQ(drawing.ConvertToVectorPicture(IdOf(*raster)), nullptr) << "raster pictures stay";
  EXPECT_EQ(drawing.ConvertToVectorPicture(-5), nullptr);
  EXPECT_EQ(page->GetPaintCount(), 2);

  // A drawn shape becomes a picture of itself, framed as it was.
  CMVShape& box = Box(*page, 100, 100, 60, 40);
  const std::int32_t boxId = IdOf(box);
  CMVPaint* drawn = drawing.ConvertToVectorPicture(boxId);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->GetTypeCode(), CMVVFPicture::kTypeCode);
  EXPECT_EQ(page->IndexOf(drawn), 2);
  EXPECT_EQ(doc.FindObjectById(boxId), nullptr);
  ExpectNear(drawn->GetPinWorld(), {130, 120});
  EXPECT_NEAR(drawn->GetWidth(), 60, 1e-6);
}

TEST_F(DocumentDrawingTest, StampedSelectionIsOneCopyOrAGroupOfCopies) {
  CMVShape& a = Box(*page, 0, 0, 100, 50);
  CMVShape& b = Box(*page, 200, 0, 100, 50);
  CMVShape& c = Box(*page, 0, 200, 100, 50);
  mv::DocumentDrawing drawing(*page, doc);
  EXPECT_EQ(drawing.DrawStampSelection(nullptr, {0, 0}, {10, 10}, true), nullptr) << "no window";
  const std::vector<CMVPaint*> none;
  EXPECT_EQ(drawing.DrawStampSelection(&none, {0, 0}, {10, 10}, true), nullptr);
  EXPECT_EQ(page->GetPaintCount(), 3);

  // Selected in another order than they lie: the copies keep the stacking.
  const std::vector<CMVPaint*> three = {&c, &a, &b};
  CMVPaint* group = Script([&] { return drawing.DrawStampSelection(&three, {1000, 1000}, {1600, 1300}, true); });
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->AsGroup(), nullptr);
  EXPECT_EQ(page->GetPaintCount(), 4) << "the originals and one group";
  const std::vector<CMVPaint*> copies = group->AsGroup()->GetMembers();
  ASSERT_EQ(copies.size(), 3u);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_NE(copies[i], three[i]);
    EXPECT_NE(IdOf(*copies[i]), IdOf(*page->GetPaintAt(static_cast<int>(i))));
    EXPECT_EQ(doc.FindObjectById(IdOf(*copies[i])), copies[i]);
  }
  ExpectNear(copies[0]->GetBoundsIn(nullptr).GetCenter(), MVDPoint{1000 + 50 * 2, 1000 + 25 * 1.2});
  const MVDRect framed = group->GetBoundsIn(nullptr);
  EXPECT_NEAR(framed.left, 1000, 1e-3);
  EXPECT_NEAR(framed.top, 1000, 1e-3);
  EXPECT_NEAR(framed.right, 1600, 1e-3);
  EXPECT_NEAR(framed.bottom, 1300, 1e-3);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(page->GetPaintCount(), 3) << "the stamp is undone";

  const std::vector<CMVPaint*> one = {&b};
  CMVPaint* copy = Script([&] { return drawing.DropStampSelection(&one, {700, 800}, true); });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->AsGroup(), nullptr) << "one copy needs no group";
  EXPECT_EQ(copy->GetTypeCode(), CMVShape::kTypeCode);
  EXPECT_EQ(page->GetPaintAt(3), copy);
  ExpectNear(copy->GetPinWorld(), {700, 800});
  EXPECT_DOUBLE_EQ(copy->GetWidth(), 100);
}

// A copy's formulas still read its original's cells until it compiles them
// as its own: the copied group's members and guides then follow the copy,
// not the original, and their own formulas read their own cells.
TEST_F(DocumentDrawingTest, CopiesRecompileTheirFormulasAgainstTheirOriginals) {
  CMVShape& a = Box(*page, 0, 0, 100, 50);
  CMVShape& b = Box(*page, 200, 0, 100, 50);
  doc.BeginChange(false);
  ASSERT_TRUE(a.SetCellFormula(nullptr, &a.HeightCell(), 2, u"Width*0.25", true, false));
  a.PropagateCellChange(&a.HeightCell());
  (void)doc.EndChange(false);
  ASSERT_DOUBLE_EQ(a.GetHeight(), 25);
  CMVGroup* group = doc.GroupObjects({&a, &b}, nullptr);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(a.WidthCell().HasFormula()) << "members follow their group";
  CMVGuide* guide = mv::DocumentDrawing(*group, doc).DrawGuide(10, 20, 0);
  ASSERT_NE(guide, nullptr);
  doc.BeginChange(false);
  ASSERT_TRUE(guide->SetCellFormula(nullptr, &guide->PinXCell(), 4, u"GPinY*2", true, false));
  guide->PropagateCellChange(&guide->PinXCell());
  (void)doc.EndChange(false);
  ASSERT_DOUBLE_EQ(guide->GetPinX(), 40);

  std::unique_ptr<CMVCommonObj> cloned = group->Clone(page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_NE(cloned, nullptr);
  CMVPaint& copy = doc.AddObject(std::unique_ptr<CMVPaint>(cloned.release()->AsPaint()), *page, -1, nullptr);
  CMVGroup& copyGroup = *copy.AsGroup();
  copyGroup.CopyServicesFrom(*group, &copyGroup);
  mv::RecompileCopyFormulas(copy, group, nullptr);
  CMVPaint& copiedA = *copyGroup.GetPaintAt(0);
  ASSERT_TRUE(copiedA.WidthCell().HasFormula()) << "the group-member formula survives";
  ASSERT_TRUE(copiedA.HeightCell().HasFormula());
  CMVServiceObj& copiedGuide = *copyGroup.GetServiceAt(0)->AsServiceObj();
  ASSERT_TRUE(copiedGuide.PinXCell().HasFormula());

  doc.BeginChange(false);
  ASSERT_TRUE(copy.SetWidth(nullptr, copy.GetWidth() * 2));
  (void)doc.EndChange(false);
  EXPECT_NEAR(copiedA.GetWidth(), 200, 1e-3) << "the copy's member follows the copy";
  EXPECT_NEAR(copiedA.GetHeight(), 50, 1e-3) << "and its own Height formula reads its own Width";
  EXPECT_NEAR(a.GetWidth(), 100, 1e-3) << "the original stays";
  EXPECT_NEAR(a.GetHeight(), 25, 1e-3);

  // The copied guide's formula reads the copied guide.
  doc.BeginChange(false);
  copiedGuide.PinYCell().SetDouble(70);
  copiedGuide.NotifyCellSet(&copiedGuide.PinYCell());
  (void)doc.EndChange(false);
  EXPECT_DOUBLE_EQ(copiedGuide.GetPinX(), 140);
  EXPECT_DOUBLE_EQ(guide->GetPinX(), 40) << "the original guide stays";
}

TEST_F(DocumentDrawingTest, ScriptMembersRemoveGroupMembersAndReadSections) {
  CMVShape& a = Box(*page, 0, 0, 100, 50);
  a.DrawRect({10, 10}, {20, 20});
  CMVShape& b = Box(*page, 200, 0, 100, 50);
  CMVShape& c = Box(*page, 0, 200, 100, 50);
  CMVShape& lone = Box(*page, 400, 400, 10, 10);
  CMVGroup* group = doc.GroupObjects({&a, &b, &c}, nullptr);
  CMVGroup* single = doc.GroupObjects({&lone}, nullptr);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(single, nullptr);

  mv::ScriptShapeMembers shape(a);
  EXPECT_EQ(shape.GeometriesNum(), 2);
  EXPECT_EQ(shape.Geometry(1), a.GetSection(0));
  EXPECT_EQ(shape.Geometry(2), a.GetSection(1));
  EXPECT_EQ(shape.Geometry(0), nullptr);
  EXPECT_EQ(shape.Geometry(3), nullptr);
  EXPECT_EQ(mv::ScriptShapeMembers(*group).GeometriesNum(), 0);
  EXPECT_EQ(mv::ScriptShapeMembers(*group).Geometry(1), nullptr);
  EXPECT_EQ(shape.RemoveShape(1), 0) << "not a group";

  EXPECT_EQ(Script([&] { return mv::ScriptShapeMembers(*single).RemoveShape(1); }), 1) << "a group keeps its last";
  EXPECT_EQ(single->GetPaintCount(), 1);
  // The shape whose script runs is never removed.
  EXPECT_EQ(Script([&] { return mv::ScriptShapeMembers(*group, &b).RemoveShape(2); }), 3);
  EXPECT_EQ(Script([&] { return mv::ScriptShapeMembers(*group).RemoveShape(2); }), 2);
  EXPECT_EQ(group->GetMembers(), (std::vector<CMVPaint*>{&a, &c}));
  EXPECT_EQ(Script([&] { return mv::ScriptShapeMembers(*group).RemoveShape(5); }), 2) << "out of range";
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(group->GetMembers(), (std::vector<CMVPaint*>{&a, &b, &c})) << "undoable";
}

// Guides drawn and removed by scripts go through the document: glue finds a
// drawn guide by its identifier, and a removed one leaves neither the
// identifier map nor a view holding it.
TEST_F(DocumentDrawingTest, ScriptGuidesAreKnownToTheDocument) {
  struct Watcher : IMVDocumentObserver {
    std::vector<CMVServiceObj*> removing;
    void OnServiceObjectRemoving(CMVServiceObj& object) override { removing.push_back(&object); }
  } watcher;
  doc.AddObserver(&watcher);
  mv::DocumentDrawing drawing(*page, doc);
  CMVGuide* guide = Script([&] { return drawing.DrawGuide(100, 0, 0); });
  ASSERT_NE(guide, nullptr);
  std::int32_t id = -1;
  ASSERT_TRUE(guide->GetObjectId(id));
  EXPECT_EQ(doc.FindServiceObjectById(id), guide);

  EXPECT_EQ(Script([&] { return drawing.RemoveServiceObject(1); }), 0);
  EXPECT_EQ(watcher.removing, (std::vector<CMVServiceObj*>{guide}));
  EXPECT_EQ(doc.FindServiceObjectById(id), nullptr) << "no dangling entry";
  doc.RemoveObserver(&watcher);
}

}  // namespace
