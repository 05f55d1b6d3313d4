// Shapes leaving the program and objects of other programs stored in it: a
// copied selection reaches the clipboard in the program's formats, a bitmap
// and a metafile, and pastes back; the bitmap stays within 2000 pixels and
// never collapses; the document's item is measured by its page. An embedded
// object's cached picture survives saving and opening the drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "docwindows/server_item.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/object_fragment.h"
#include "model/document/mv_page.h"
#include "model/pictures/ole_paint.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "clipboard_reading.h"
#include "test_shapes.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

// A metafile of a blue rectangle, 40 x 20 mm.
std::vector<std::uint8_t> BluePicture() {
  const RECT frame{0, 0, 4000, 2000};
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(30, 30, 200));
  HGDIOBJ old = SelectObject(recorder, brush);
  Rectangle(recorder, 0, 0, 400, 200);
  SelectObject(recorder, old);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class ShapesLeaving : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvleave-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDNO;
    });
  }
  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The program with a new drawing of an A4 page.
  CMavelDoc& Drawing() {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({});
    mv::apptest::TurnOffStartGallery();
    EXPECT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
    EXPECT_EQ(m_app->Documents().size(), 1u);
    return *m_app->Documents().at(0);
  }
  static std::vector<std::uint8_t> Clipboard(UINT format) { return apptest::ClipboardBytes(format); }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(ShapesLeaving, ACopiedSelectionCarriesTheProgramsFormatsABitmapAndAMetafile) {
  CMavelDoc& doc = Drawing();
  CMVDocument& model = doc.GetModel();
  CMVPage& page = *model.GetPageAt(0);
  std::vector<CMVPaint*> boxes{&apptest::Box(model, page, 100, 100, 400, 300, RGB(200, 40, 40)),
                               &apptest::Box(model, page, 500, 100, 700, 300, RGB(40, 200, 40)),
                               &apptest::Box(model, page, 100, 400, 700, 600, RGB(40, 40, 200))};
  mv::DragInfo info{};
  info[4] = 3;                                   // the drag source kind
  const char16_t name[] = u"Boxes";
  std::memcpy(&info[40], name, sizeof name);
  info[2000] = 0x55;                             // no field of the protocol: not carried

  CMVSrvrItem item(doc, true);
  ASSERT_TRUE(item.CopyToClipboard(boxes, info, {}));
  EXPECT_FALSE(item.CopyToClipboard({}, info, {})) << "nothing to copy";

  // In this order, and no embedding formats.
  const UINT dragInfo = RegisterClipboardFormatW(mv::kDragInfoFormatName);
  const UINT object = RegisterClipboardFormatW(mv::kObjectFormatName);
  const UINT icon = RegisterClipboardFormatW(mv::kObjectIconFormatName);
  EXPECT_EQ(apptest::ClipboardFormats(), (std::vector<UINT>{dragInfo, object, icon, CF_DIB, CF_ENHMETAFILE}));

  const std::vector<std::uint8_t> carried = Clipboard(dragInfo);
  ASSERT_EQ(carried.size(), mv::kDragInfoSize);
  EXPECT_EQ(carried[4], 3);
  EXPECT_EQ(std::memcmp(&carried[40], name, sizeof name), 0);
  EXPECT_EQ(carried[2000], 0);

  const std::vector<std::uint8_t> iconBytes = Clipboard(icon);
  ASSERT_EQ(iconBytes.size(), 12u + mv::kIconBytes);
  EXPECT_EQ(Int32At(iconBytes, 0), 32);
  EXPECT_EQ(Int32At(iconBytes, 8), 128);

  // The bitmap: the boxes' extent at screen resolution, white around them.
  const std::vector<std::uint8_t> dib = Clipboard(CF_DIB);
  ASSERT_GT(dib.size(), 40u);
  const std::int32_t width = Int32At(dib, 4), height = Int32At(dib, 8);
  EXPECT_EQ(dib.size(), 40u + std::size_t(width) * std::size_t(height) * 4);
  EXPECT_NEAR(double(width) / height, (item.GetBounds().right - item.GetBounds().left) /
                                          (item.GetBounds().bottom - item.GetBounds().top), 0.05);
  // The red box's middle (rows are stored bottom up).
  const MVDRect& bounds = item.GetBounds();
  const auto x = static_cast<std::size_t>(width * (250 - bounds.left) / (bounds.right - bounds.left));
  const auto y = static_cast<std::size_t>(height * (200 - bounds.top) / (bounds.bottom - bounds.top));
  const std::uint8_t* pixel = &dib[40 + ((std::size_t(height) - 1 - y) * std::size_t(width) + x) * 4];
  EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), RGB(200, 40, 40));

  EXPECT_FALSE(Clipboard(CF_ENHMETAFILE).empty());

  // The fragment pastes as the same three boxes.
  CMVDocument other;
  CMVPage& target = other.AddPage(u"Paste");
  const std::vector<std::uint8_t> fragment = Clipboard(object);
  const auto pasted = mv::PasteObjectFragment(fragment, other, target);
  ASSERT_TRUE(pasted.ok()) << pasted.error().message;
  EXPECT_EQ(pasted.value().size(), 3u);
}

TEST_F(ShapesLeaving, TheBitmapStaysWithinTwoThousandPixelsAndNeverCollapses) {
  CMavelDoc& doc = Drawing();
  CMVDocument& model = doc.GetModel();
  CMVPage& page = *model.GetPageAt(0);
  struct Case {
    const char* name;
    double width, height;  // document units
    bool capped;
  };
  const Case kCases[] = {
      {"wide: the larger side becomes 2000", 30000, 6000, true},
      {"a hairline keeps a width", 0.01, 500, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVShape& box = apptest::Box(model, page, 0, 0, c.width, c.height, RGB(0, 0, 0));
    box.SetLineWeight(nullptr, 0);
    CMVSrvrItem item(doc, true);
    ASSERT_TRUE(item.CopyToClipboard({&box}, mv::DragInfo{}, {}));
    const std::vector<std::uint8_t> dib = Clipboard(CF_DIB);
    ASSERT_GT(dib.size(), 40u);
    const std::int32_t width = Int32At(dib, 4), height = Int32At(dib, 8);
    const MVDRect& bounds = item.GetBounds();
    if (c.capped) {
      EXPECT_EQ(std::max(width, height), 2000);
      EXPECT_NEAR(double(width) / height, (bounds.right - bounds.left) / (bounds.bottom - bounds.top), 0.01);
    } else {
      EXPECT_GE(width, 2);
    }
  }
}

TEST_F(ShapesLeaving, TheDocumentsItemIsMeasuredByItsPage) {
  CMavelDoc& doc = Drawing();
  CMVDocument& model = doc.GetModel();
  (void)apptest::Box(model, *model.GetPageAt(0), 100, 100, 200, 200, RGB(1, 2, 3));
  CMVSrvrItem item(doc, false);
  EXPECT_FALSE(item.IsSelection());
  EXPECT_EQ(item.GetObjects().size(), 1u);
  EXPECT_EQ(item.GetExtent().cx, static_cast<LONG>(static_cast<long>(model.GetPageWidth()) * 10));
  EXPECT_EQ(item.GetExtent().cy, static_cast<LONG>(static_cast<long>(model.GetPageHeight()) * 10));
}

TEST_F(ShapesLeaving, AnEmbeddedObjectsCachedPictureSurvivesSaveAndOpen) {
  CMavelDoc& doc = Drawing();
  CMVDocument& model = doc.GetModel();
  CMVPage& page = *model.GetPageAt(0);
  auto paint = CMVOlePaint::CreateOlePaintAt(&page, static_cast<std::uint32_t>(model.NewObjectId()), 1000, 1000, 400,
                                             200);
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(paint->GetItem(), nullptr);
  const std::vector<std::uint8_t> picture = BluePicture();
  ASSERT_TRUE(paint->GetItem()->SetObject(u"Sheet.Document", {1, 2, 3, 4}, picture));
  (void)model.AddObject(std::move(paint), page, -1, nullptr);
  doc.SetModifiedFlag(TRUE);
  const std::u16string path = (m_dir / "embedded.mvd").u16string();
  ASSERT_TRUE(doc.SaveDocumentAs(path, 1, false, true));
  m_app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  mv::PumpMessages();
  ASSERT_TRUE(m_app->Documents().empty());

  CMavelDoc* reopened = m_app->OpenFileForUser(CString(path));
  ASSERT_NE(reopened, nullptr);
  CMVPage& again = *reopened->GetModel().GetPageAt(0);
  ASSERT_EQ(again.GetPaintCount(), 1);
  CMVOlePaint* ole = again.GetPaintAt(0)->AsOlePaint();
  ASSERT_NE(ole, nullptr);
  CMVCntrItem* item = ole->GetItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetClassName(), u"Sheet.Document");
  EXPECT_EQ(item->GetData(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(item->GetPictureBytes(), picture);
  EXPECT_NEAR(ole->GetPinX(), 1000, 1e-6);
  EXPECT_NEAR(ole->GetWidth(), 400, 1e-6);
  // Copied out of the program, the object is measured by its frame and its
  // picture draws as the object looks.
  const MVDRect extent = ole->GetExtentBoundsIn(nullptr);
  EXPECT_NEAR(extent.right - extent.left, 400, 1e-6);
  CMVSrvrItem copy(*reopened, true);
  ASSERT_TRUE(copy.CopyToClipboard({ole}, mv::DragInfo{}, {}));
  const std::vector<std::uint8_t> dib = Clipboard(CF_DIB);
  ASSERT_GT(dib.size(), 40u);
  const std::int32_t width = Int32At(dib, 4), height = Int32At(dib, 8);
  const std::uint8_t* middle = &dib[40 + (std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2)) * 4];
  EXPECT_EQ(RGB(middle[2], middle[1], middle[0]), RGB(30, 30, 200));

  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
