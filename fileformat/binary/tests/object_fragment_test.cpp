// Object fragments through real documents: a paste and a library drop are
// stored and read back, an object becomes a copy of another in place, an
// embedded object keeps its data and picture through saving and opening,
// library masters come back with bound formulas, and damaged fragments are
// refused.
#include "fileformat/binary/object_fragment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/shapes/object_fragments.h"
#include "model/text/text_object.h"
#include "platform/gdi/gdi.h"

namespace {

using mv::test::ScratchFolder;

// An enhanced metafile 40 x 20 mm holding one filled rectangle.
std::vector<std::uint8_t> RectangleMetafile() {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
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

// Every formula of the object (text block too) is bound: none is left in
// identifier form. Answers how many there are.
int ExpectBoundFormulas(CMVPaint& paint) {
  int formulas = 0;
  for (CMVSIOwner* owner : {static_cast<CMVSIOwner*>(&paint), static_cast<CMVSIOwner*>(paint.GetTextBlockIfAny())}) {
    if (owner == nullptr) continue;
    for (const auto& [cell, number] : owner->ListCells()) {
      if (cell == nullptr || !cell->HasFormula()) continue;
      ++formulas;
      EXPECT_FALSE(cell->GetFormula()->HasFlag(CMVFormula::kUnbound)) << "cell " << number;
    }
  }
  return formulas;
}

class ObjectFragmentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
    mv::InstallObjectFragments();
  }

  static CMVShape& Box(CMVDocument& doc, CMVPage& page, double x, double y, double w, double h,
                       const std::u16string& label = {}) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x, y);
    shape->AddRectangleGeometry(x, y, x + w, y + h);
    if (!label.empty()) {
      auto text = CMVText::CreateForPaint(*shape);
      text->SetTextString(label.c_str(), static_cast<std::int32_t>(label.size()));
      text->NormaliseFormatCounts(nullptr);
      shape->SetTextBlock(std::move(text));
    }
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  // Saves the document and opens it again.
  std::unique_ptr<CMVDocument> SaveAndOpen(CMVDocument& doc, const std::string& name) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    auto opened = mv::OpenDocumentFile(path);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(opened.value()) : nullptr;
  }

  ScratchFolder folder;
};

// Two boxes joined by a connector are copied from one document and pasted
// into another that already uses their identifiers: the copies take new
// identifiers, the connector stays glued to the pasted boxes, the text
// comes along, and all of it is stored and read back.
TEST_F(ObjectFragmentTest, PasteIsStoredAndReadBack) {
  CMVDocument source;
  CMVPage& from = source.AddPage(u"Source");
  source.BeginChange(false);
  CMVShape& a = Box(source, from, 100, 100, 40, 40, u"Gate");
  CMVShape& b = Box(source, from, 400, 100, 40, 40);
  CMVPaint& link = source.AddObject(
      CMVConnector::CreateBetween(&from, static_cast<std::uint32_t>(source.NewObjectId()), &a, &b), from, -1, nullptr);
  (void)source.EndChange(false);
  CMVPaint* const copied[] = {&a, &b, &link};
  const std::vector<std::uint8_t> fragment = mv::WriteObjectFragment(source, copied);
  ASSERT_FALSE(fragment.empty());

  CMVDocument target;
  CMVPage& page = target.AddPage(u"Target");
  target.BeginChange(false);
  for (int i = 0; i < 3; ++i) (void)Box(target, page, 10 + 50 * i, 500, 20, 20);  // identifiers 1 to 3 taken
  (void)target.EndChange(false);
  auto pasted = mv::PasteObjectFragment(fragment, target, page);
  ASSERT_TRUE(pasted.ok()) << pasted.error().message;
  ASSERT_EQ(pasted.value().size(), 3u);
  CMVPaint& gate = *pasted.value()[0];
  CMVPaint& other = *pasted.value()[1];
  CMVPaint& line = *pasted.value()[2];
  EXPECT_EQ(page.GetPaintCount(), 6);
  for (CMVPaint* paint : pasted.value()) {
    EXPECT_GT(IdOf(*paint), 3) << "a new identifier";
    EXPECT_EQ(target.FindObjectById(IdOf(*paint)), paint);
  }
  ASSERT_NE(line.GetConnectCellsIfAny(), nullptr);
  EXPECT_EQ(line.GetConnectCellsIfAny()->objBegin.GetLong(), IdOf(gate));
  EXPECT_EQ(line.GetConnectCellsIfAny()->objEnd.GetLong(), IdOf(other));
  ASSERT_NE(gate.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(gate.GetTextBlockIfAny()->GetString(), u"Gate");
  EXPECT_GT(ExpectBoundFormulas(line), 0);

  // The pasted connector follows the pasted box, not the box it came from.
  target.BeginChange(false);
  gate.PinXCell().SetDouble(gate.GetPinX() + 100);
  gate.NotifyCellSet(&gate.PinXCell());
  (void)target.EndChange(false);
  const double beginX = line.GetEndPointCells()->beginX.GetDouble();
  EXPECT_GT(beginX, 150) << "the begin moved with the pasted box";

  auto opened = SaveAndOpen(target, "pasted.mvd");
  ASSERT_NE(opened, nullptr);
  CMVPage& read = *opened->GetPageAt(0);
  ASSERT_EQ(read.GetPaintCount(), 6);
  CMVPaint& readLine = *read.GetPaintAt(5);
  EXPECT_EQ(readLine.GetConnectCellsIfAny()->objBegin.GetLong(), IdOf(gate));
  EXPECT_NEAR(readLine.GetEndPointCells()->beginX.GetDouble(), beginX, 1e-9);
  ASSERT_NE(read.GetPaintAt(3)->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(read.GetPaintAt(3)->GetTextBlockIfAny()->GetString(), u"Gate");
}

// A connector pasted with only one of its shapes: the end whose shape stayed
// behind comes out unglued where it was, although the target document has an
// object of the old identifier, and stays so through saving and opening.
TEST_F(ObjectFragmentTest, PastedConnectorWithoutItsTargetComesOutUnglued) {
  CMVDocument source;
  CMVPage& from = source.AddPage(u"Source");
  source.BeginChange(false);
  CMVShape& a = Box(source, from, 100, 100, 40, 40);
  CMVShape& b = Box(source, from, 400, 100, 40, 40);
  CMVPaint& link = source.AddObject(
      CMVConnector::CreateBetween(&from, static_cast<std::uint32_t>(source.NewObjectId()), &a, &b), from, -1, nullptr);
  (void)source.EndChange(false);
  const MVDPoint end = link.GetEndPoint();
  CMVPaint* const copied[] = {&a, &link};
  const std::vector<std::uint8_t> fragment = mv::WriteObjectFragment(source, copied);

  CMVDocument target;
  CMVPage& page = target.AddPage(u"Target");
  target.BeginChange(false);
  for (int i = 0; i < 3; ++i) (void)Box(target, page, 10 + 50 * i, 500, 20, 20);  // one of them takes b's identifier
  (void)target.EndChange(false);
  CMVPaint& stranger = *target.FindShapeById(IdOf(b))->AsPaint();
  auto pasted = mv::PasteObjectFragment(fragment, target, page);
  ASSERT_TRUE(pasted.ok()) << pasted.error().message;
  ASSERT_EQ(pasted.value().size(), 2u);
  CMVPaint& box = *pasted.value()[0];
  CMVPaint& line = *pasted.value()[1];
  ASSERT_NE(line.AsConnector(), nullptr);

  const auto expectUngluedEnd = [&](CMVPaint& connector, CMVDocument& doc) {
    const CMVConnectCells& glue = *connector.GetConnectCellsIfAny();
    EXPECT_EQ(glue.objEnd.GetLong(), -1);
    EXPECT_EQ(glue.typeEnd.GetByte(), 255);
    EXPECT_FALSE(glue.objEnd.HasFormula());
    EXPECT_FALSE(connector.GetEndPointCells()->endX.HasFormula());
    EXPECT_NEAR(connector.GetEndPoint().x, end.x, 1e-9) << "the end stays where it was";
    EXPECT_NEAR(connector.GetEndPoint().y, end.y, 1e-9);
    auto* table = dynamic_cast<CMVConnectionTable*>(doc.GetConnectionTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEndTarget(IdOf(connector)), -1);
  };
  expectUngluedEnd(line, target);
  EXPECT_EQ(line.GetConnectCellsIfAny()->objBegin.GetLong(), IdOf(box)) << "the end that came along stays glued";

  // Moving the object that holds the old identifier leaves the end alone.
  target.BeginChange(false);
  stranger.PinXCell().SetDouble(stranger.GetPinX() + 300);
  stranger.NotifyCellSet(&stranger.PinXCell());
  (void)target.EndChange(false);
  expectUngluedEnd(line, target);

  auto opened = SaveAndOpen(target, "half-pasted.mvd");
  ASSERT_NE(opened, nullptr);
  CMVPaint& read = *opened->GetPageAt(0)->GetPaintAt(4);
  ASSERT_NE(read.AsConnector(), nullptr);
  expectUngluedEnd(read, *opened);
}

// A shape copied into a library master is saved with the library, opened
// with bound formulas, dropped onto a page and stored with the document.
TEST_F(ObjectFragmentTest, LibraryDropIsStoredAndReadBack) {
  CMVDocument source;
  CMVPage& from = source.AddPage(u"Source");
  source.BeginChange(false);
  CMVShape& tree = Box(source, from, 100, 100, 60, 30, u"Tree");
  (void)source.EndChange(false);

  CMVLibrary library;
  CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
  master.SetName(u"Tree");
  std::unique_ptr<CMVPaint> copy = tree.CopyIntoMaster(master);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &tree);
  EXPECT_EQ(copy->GetWidth(), 60);
  ASSERT_NE(copy->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(copy->GetTextBlockIfAny()->GetString(), u"Tree");
  master.SetShape(std::move(copy));

  const std::string libraryPath = folder.File("garden.mvl");
  ASSERT_TRUE(mv::SaveLibraryFile(library, libraryPath).ok());
  auto opened = mv::OpenLibraryFile(libraryPath);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVMasterObject& readMaster = *opened.value()->GetMasterAt(0);
  ASSERT_NE(readMaster.GetShape(), nullptr);
  EXPECT_GT(ExpectBoundFormulas(*readMaster.GetShape()), 0) << "masters read come with bound formulas";

  CMVDocument target;
  CMVPage& page = target.AddPage(u"Garden");
  auto dropped = mv::DropMaster(readMaster, target, page, MVDPoint{300, 200});
  ASSERT_TRUE(dropped.ok()) << dropped.error().message;
  CMVPaint& placed = *dropped.value();
  EXPECT_NEAR(placed.GetPinX(), 300, 1e-9);
  EXPECT_NEAR(placed.GetPinY(), 200, 1e-9);
  EXPECT_EQ(placed.GetWidth(), 60);
  EXPECT_EQ(target.FindObjectById(IdOf(placed)), &placed);

  auto document = SaveAndOpen(target, "garden.mvd");
  ASSERT_NE(document, nullptr);
  CMVPaint& read = *document->GetPageAt(0)->GetPaintAt(0);
  EXPECT_NEAR(read.GetPinX(), 300, 1e-9);
  EXPECT_EQ(read.GetWidth(), 60);
  ASSERT_NE(read.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(read.GetTextBlockIfAny()->GetString(), u"Tree");

  CMVMasterObject empty(opened.value().get());
  EXPECT_FALSE(mv::DropMaster(empty, target, page, MVDPoint{0, 0}).ok()) << "no drawing, nothing dropped";
}

// An object takes another's content and keeps its identity and place.
TEST_F(ObjectFragmentTest, BecomeCopyOfKeepsIdentityAndPlace) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  doc.BeginChange(false);
  CMVShape& model = Box(doc, page, 100, 100, 80, 20, u"Model");
  CMVShape& copy = Box(doc, page, 400, 400, 10, 10);
  (void)Box(doc, page, 0, 0, 5, 5);
  (void)doc.EndChange(false);
  const std::int32_t id = IdOf(copy);
  const std::uint32_t subId = copy.GetSubIdValue();

  ASSERT_TRUE(copy.BecomeCopyOf(model));
  EXPECT_EQ(IdOf(copy), id);
  EXPECT_EQ(copy.GetSubIdValue(), subId);
  EXPECT_EQ(page.GetPaintAt(1), &copy) << "stays where it was in its container";
  EXPECT_EQ(copy.GetWidth(), 80);
  EXPECT_EQ(copy.GetPinX(), model.GetPinX());
  ASSERT_NE(copy.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(copy.GetTextBlockIfAny()->GetString(), u"Model");
  EXPECT_GT(ExpectBoundFormulas(copy), 0);
  EXPECT_FALSE(copy.BecomeCopyOf(copy)) << "an object is no copy of itself";
  CMVPaint* group = doc.GroupObjects({&model, page.GetPaintAt(2)}, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(copy.BecomeCopyOf(*group)) << "another type";
  EXPECT_EQ(copy.GetWidth(), 80) << "and nothing changed";
}

// The embedded object's data and picture survive saving, opening and a
// copy; it never rotates.
TEST_F(ObjectFragmentTest, EmbeddedObjectKeepsItsDataAndPicture) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  const std::vector<std::uint8_t> picture = RectangleMetafile();
  auto made = CMVOlePaint::CreateOlePaint(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_NE(made->GetItem(), nullptr);
  EXPECT_EQ(made->GetPinX(), 250);
  EXPECT_EQ(made->GetWidth(), 325);
  ASSERT_TRUE(made->GetItem()->SetObject(u"Sheet.Document", {1, 2, 3, 250}, picture));
  EXPECT_FALSE(made->GetItem()->SetObject(u"Bad", {}, std::vector<std::uint8_t>{1, 2, 3})) << "no metafile";
  EXPECT_EQ(made->GetItem()->GetClassName(), u"Sheet.Document");
  EXPECT_NEAR(made->GetItem()->GetItemSize().x, 400, 1e-9);
  (void)made->SetLockRotate(nullptr, false);
  EXPECT_TRUE(made->IsLocked(CMVPlaceObject::kLockRotate)) << "embedded objects never rotate";
  EXPECT_FALSE(made->Activate(false)) << "no object server here";
  CMVOlePaint& ole = static_cast<CMVOlePaint&>(doc.AddObject(std::move(made), page, -1, nullptr));

  auto opened = SaveAndOpen(doc, "embedded.mvd");
  ASSERT_NE(opened, nullptr);
  auto* read = opened->GetPageAt(0)->GetPaintAt(0)->AsOlePaint();
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->GetItem(), nullptr);
  EXPECT_EQ(read->GetItem()->GetClassName(), u"Sheet.Document");
  EXPECT_EQ(read->GetItem()->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 250}));
  EXPECT_EQ(read->GetItem()->GetPictureBytes(), ole.GetItem()->GetPictureBytes());
  EXPECT_EQ(read->GetWidth(), ole.GetWidth());
  HENHMETAFILE rendered = read->RenderToMetafile();
  ASSERT_NE(rendered, nullptr);
  DeleteEnhMetaFile(rendered);

  std::unique_ptr<CMVCommonObj> clone = read->Clone(opened->GetPageAt(0), static_cast<std::uint32_t>(opened->NewObjectId()));
  auto* copy = clone ? clone->AsPaint()->AsOlePaint() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetItem()->GetPictureBytes(), ole.GetItem()->GetPictureBytes());

  // Without a document there is no item: nothing to draw, activate or render.
  CMVOlePaint loose(nullptr, 7);
  EXPECT_EQ(loose.GetItem(), nullptr);
  EXPECT_FALSE(loose.Activate(true));
  EXPECT_EQ(loose.RenderToMetafile(), nullptr);
}

// An embedded object whose item is in a layout this reader does not know
// (here its picture no metafile) costs the document nothing but that
// picture: the rest opens, the reader says what it passed over, and saving
// writes the item back as it was.
TEST_F(ObjectFragmentTest, EmbeddedObjectOfAnUnknownLayoutIsSkippedWithAWarning) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  auto made = CMVOlePaint::CreateOlePaint(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_TRUE(made->GetItem()->SetObject(u"Sheet.Document", {9, 8, 7}, RectangleMetafile()));
  (void)doc.AddObject(std::move(made), page, -1, nullptr);
  (void)Box(doc, page, 0, 0, 50, 30, u"after");
  const std::string path = folder.File("foreign.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());

  // The metafile's signature " EMF" made foreign.
  std::vector<std::uint8_t> bytes = mv::test::ReadAll(path);
  const std::uint8_t signature[] = {0x20, 0x45, 0x4D, 0x46};
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature));
  ASSERT_NE(at, bytes.end());
  *at = 0x21;
  mv::test::WriteAll(path, bytes);

  CMVDocument opened;
  std::vector<std::string> warnings;
  const mv::Status status = mv::LoadDocumentFile(opened, path, false, &warnings);
  ASSERT_TRUE(status.ok()) << status.error().message;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("embedded object"), std::string::npos) << warnings[0];
  ASSERT_EQ(opened.GetPageAt(0)->GetPaintCount(), 2) << "the objects after it are read too";
  auto* ole = opened.GetPageAt(0)->GetPaintAt(0)->AsOlePaint();
  ASSERT_NE(ole, nullptr);
  EXPECT_TRUE(ole->HoldsForeignItem());
  EXPECT_EQ(ole->RenderToMetafile(), nullptr) << "no picture to show";
  EXPECT_EQ(opened.GetPageAt(0)->GetPaintAt(1)->GetTextBlockIfAny()->GetString(), u"after");

  const std::string again = folder.File("again.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(opened, again).ok());
  EXPECT_EQ(mv::test::ReadAll(again), bytes) << "the foreign item is written back unchanged";
}

// Fragments that are cut short or name an unknown object are refused and
// add nothing.
TEST_F(ObjectFragmentTest, DamagedFragmentsAreRefused) {
  CMVDocument source;
  CMVPage& from = source.AddPage(u"Source");
  source.BeginChange(false);
  CMVShape& box = Box(source, from, 100, 100, 40, 40, u"Box");
  (void)source.EndChange(false);
  CMVPaint* const copied[] = {&box};
  const std::vector<std::uint8_t> fragment = mv::WriteObjectFragment(source, copied);

  CMVDocument target;
  CMVPage& page = target.AddPage(u"Target");
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, fragment.size() / 2, fragment.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::vector<std::uint8_t> shortened(fragment.begin(), fragment.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(mv::PasteObjectFragment(shortened, target, page).ok());
    EXPECT_EQ(page.GetPaintCount(), 0);
  }
}

}  // namespace
