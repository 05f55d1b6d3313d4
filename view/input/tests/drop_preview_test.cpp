// Previews of what is dragged over the drawing view: shapes from another
// document and text from another program are drawn under the pointer,
// follow it, snap to the grid like a moved selection and leave the window
// as it was when the drag leaves; a drop inserts them where they were shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/raster_library.h"
#include "docwindows/server_item.h"
#include "fileformat/binary/object_fragment.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "platform/gdi/metafile_pict.h"
#include "view/input/drop_session.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

class DropPreviews : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    MouseFixture::SetUpTestSuite();
    // Bitmaps are decoded by the image module built beside the picture library.
    mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(std::string(MV_TEST_BINARY_DIR) + "/../../model/pictures"));
  }
  static void TearDownTestSuite() {
    mv::SetRasterLibraryFolder(u"");
    MouseFixture::TearDownTestSuite();
  }

  void SetUp() override {
    MouseFixture::SetUp();
    ASSERT_TRUE(m_source.OnNewDocument());
    CMVDocument& model = m_source.GetModel();
    CMVPage& page = *model.GetPageAt(0);
    auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(model.NewObjectId()), 0, 0);
    made->AddRectangleGeometry(0, 0, 400, 300);
    m_box = &model.AddObject(std::move(made), page, -1, nullptr);
    m_box->SetFillPattern(nullptr, 1);
    CMVPaint* const objects[] = {m_box};
    m_fragment = mv::WriteObjectFragment(model, objects);
    // Grabbed at its centre, in another document of this program.
    m_record.instance = mv::drag_info::InstanceId();
    m_record.document = mv::drag_info::DocumentId(model);
    m_record.grabOffsetX = -200;
    m_record.grabOffsetY = -150;
    m_view->RedrawAll();
    mv::PumpMessages();
  }

  // Pixels of the view's window inside `r` (client) that differ between two
  // snapshots.
  int Differing(const ScreenSnapshot& a, const ScreenSnapshot& b, RECT r) {
    POINT origin{0, 0};
    ::ClientToScreen(m_view->GetSafeHwnd(), &origin);
    int count = 0;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(r.bottom, kClientHeight); ++y)
      for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(r.right, kClientWidth); ++x)
        if (a.Pixel(origin.x + x, origin.y + y) != b.Pixel(origin.x + x, origin.y + y)) ++count;
    return count;
  }

  CMavelDoc m_source;
  CMVPaint* m_box = nullptr;
  std::vector<std::uint8_t> m_fragment;
  DragInfoRecord m_record;
};

TEST_F(DropPreviews, ShapesFollowThePointerSnapToTheGridAndGoOnLeave) {
  CMVDropSession session(*m_view);
  const POINT first = Device(MVDPoint{800, 1000});
  EXPECT_EQ(session.EnterShapes(m_fragment, m_record.ToBytes(), MK_CONTROL, first), DROPEFFECT_COPY) << "Ctrl copies";
  EXPECT_EQ(session.EnterShapes(m_fragment, m_record.ToBytes(), 0, first), kDropMoveElsewhere)
      << "shapes of another document are moved here and deleted there";
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_EQ(ShapeCount(), 0) << "previews are not in the page";

  const ScreenSnapshot clean;
  EXPECT_EQ(session.Over(0, first), kDropMoveElsewhere);
  const RECT shown = session.PreviewRect();
  EXPECT_NEAR((shown.left + shown.right) / 2.0, first.x, 2) << "centred on the pointer where it was grabbed";
  EXPECT_NEAR((shown.top + shown.bottom) / 2.0, first.y, 2);
  const ScreenSnapshot withPreview;
  EXPECT_GT(Differing(clean, withPreview, shown), 50) << "the preview is drawn";
  if (HasFailure() || std::getenv("MV_KEEP_SCREENSHOTS") != nullptr)
    (void)mv::SaveScreenPng(std::string(MV_TEST_BINARY_DIR) + "/drop_preview.png");

  // Snapping to a grid of 100 units: the preview's corner lands on a line.
  Model().SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  Model().SetSnapSensitivity(10);
  const POINT second = Device(MVDPoint{1337, 1463});
  (void)session.Over(0, second);
  const RECT moved = session.PreviewRect();
  EXPECT_GT(moved.left, shown.left) << "the preview follows the pointer";
  const double stepX = m_view->GetGridStepX(), stepY = m_view->GetGridStepY();
  const MVDPoint firstLine = m_view->GetGridFirstLine();
  const MVDRect frame = Frame(*session.Previews().front());
  const double left = frame.left + session.Offset().x, top = frame.top + session.Offset().y;
  const auto onLine = [](double value, double origin, double step) {
    const double cells = (value - origin) / step;
    return std::abs(cells - std::round(cells)) < 1e-6;
  };
  EXPECT_TRUE(onLine(left, firstLine.x, stepX) || onLine(left + 400, firstLine.x, stepX) ||
              onLine(left + 200, firstLine.x, stepX))
      << left << " with a grid step of " << stepX;
  EXPECT_TRUE(onLine(top, firstLine.y, stepY) || onLine(top + 300, firstLine.y, stepY) ||
              onLine(top + 150, firstLine.y, stepY))
      << top << " with a grid step of " << stepY;

  session.Leave();
  EXPECT_TRUE(session.Previews().empty());
  const ScreenSnapshot after;
  EXPECT_EQ(Differing(clean, after, RECT{0, 0, kClientWidth, kClientHeight}), 0) << "the window is as it was";
  EXPECT_EQ(ShapeCount(), 0);
}

TEST_F(DropPreviews, DroppedShapesAndTextLandWhereTheirPreviewsStood) {
  CMVDropSession session(*m_view);
  const MVDPoint at{3000, 2000};
  ASSERT_EQ(session.EnterShapes(m_fragment, m_record.ToBytes(), 0, Device(at)), kDropMoveElsewhere);
  EXPECT_EQ(session.Drop(0, Device(at)), kDropMoveElsewhere);
  ASSERT_EQ(ShapeCount(), 1);
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, PixelSlack());
  EXPECT_NEAR(Centre(*TopShape()).y, at.y, PixelSlack());
  EXPECT_TRUE(IsSelected(*m_view, *TopShape()));

  const MVDPoint textAt{1000, 3000};
  ASSERT_EQ(session.EnterOutside({}, u"Dragged words", 0, Device(MVDPoint{500, 500})), DROPEFFECT_COPY);
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_GT(Frame(*session.Previews().front()).right - Frame(*session.Previews().front()).left, 10.0)
      << "the text box preview is fitted to its text";
  (void)session.Over(0, Device(textAt));
  EXPECT_EQ(session.Drop(0, Device(textAt)), DROPEFFECT_COPY);
  ASSERT_EQ(ShapeCount(), 2);
  EXPECT_EQ(TopShape()->GetTextBlockIfAny()->GetString().substr(0, 13), u"Dragged words");
  EXPECT_NEAR(Centre(*TopShape()).x, textAt.x, PixelSlack());
  EXPECT_NEAR(Centre(*TopShape()).y, textAt.y, PixelSlack());

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "one undo per drop";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 0);
}

TEST_F(DropPreviews, AMetafileBecomesAPictureAndDamagedBitsShowNoDrop) {
  CMVSrvrItem item(m_source, false);
  const std::vector<std::uint8_t> emf = item.EnhMetafileBytes();
  ASSERT_FALSE(emf.empty());
  CMVDropSession session(*m_view);
  const MVDPoint at{1000, 1000};
  ASSERT_EQ(session.EnterMetafile(emf, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_EQ(session.Previews().front()->GetTypeCode(), CMVMFPicture::kTypeCode);
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(ShapeCount(), 1);
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, PixelSlack());

  std::vector<std::uint8_t> damaged(emf.begin(), emf.begin() + 40);
  EXPECT_EQ(session.EnterMetafile(damaged, Device(at)), DROPEFFECT_NONE);
  EXPECT_TRUE(session.Previews().empty());
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_NONE);
  EXPECT_EQ(ShapeCount(), 1);
}

// A Windows metafile of one rectangle in a 1000 x 500 window.
std::vector<std::uint8_t> RectangleWmf() {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {1, 9, 0x0300, 9 + 5 + 7 + 3, 0, 0, 7, 0, 0,  // header
                          5, 0, 0x020C, 500, 1000,                     // window extent
                          7, 0, 0x041B, 400, 800, 100, 100,            // rectangle
                          3, 0, 0})                                     // end
    b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  return b;
}

TEST_F(DropPreviews, AWindowsMetafilePictureIsPreviewedAtItsRecordsSize) {
  CMVDropSession session(*m_view);
  const MVDPoint at{1500, 1500};
  // An inch by half an inch.
  const std::vector<std::uint8_t> record = mv::WriteMetafilePictBytes({MM_ANISOTROPIC, 2540, 1270, RectangleWmf()});
  ASSERT_EQ(session.EnterWindowsMetafile(record, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_EQ(session.Previews().front()->GetTypeCode(), CMVMFPicture::kTypeCode);
  EXPECT_NEAR(Frame(*session.Previews().front()).right - Frame(*session.Previews().front()).left, 254, 0.5);
  EXPECT_NEAR(Frame(*session.Previews().front()).bottom - Frame(*session.Previews().front()).top, 127, 0.5);
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(ShapeCount(), 1);
  EXPECT_EQ(TopShape()->GetTypeCode(), CMVMFPicture::kTypeCode);
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, PixelSlack());
  EXPECT_NEAR(Centre(*TopShape()).y, at.y, PixelSlack());

  // Bits that are no metafile, or a record cut short: no preview, no drop.
  std::vector<std::uint8_t> damaged = record;
  damaged[12] = 0x41;
  const std::vector<std::uint8_t> cut(record.begin(), record.begin() + 10);
  for (const std::vector<std::uint8_t>& bad : {damaged, cut}) {
    EXPECT_EQ(session.EnterWindowsMetafile(bad, Device(at)), DROPEFFECT_NONE);
    EXPECT_TRUE(session.Previews().empty());
    EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_NONE);
  }
  EXPECT_EQ(ShapeCount(), 1);
}

TEST_F(DropPreviews, DataThatMakesNothingShowsNoDrop) {
  CMVDropSession session(*m_view);
  const POINT at = Device(MVDPoint{1000, 1000});
  const std::vector<std::uint8_t> damaged(m_fragment.begin(), m_fragment.begin() + m_fragment.size() / 2);
  EXPECT_EQ(session.EnterShapes(damaged, m_record.ToBytes(), 0, at), DROPEFFECT_NONE);
  EXPECT_EQ(session.EnterOutside({u"/nonexistent/file.txt"}, u"", 0, at), DROPEFFECT_NONE);
  EXPECT_EQ(session.Over(MK_CONTROL, at), DROPEFFECT_NONE);
  EXPECT_EQ(session.Drop(0, at), DROPEFFECT_NONE);
  EXPECT_EQ(ShapeCount(), 0);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

// A packed 24-bit bottom-up DIB of `width` x `height` pixels of one colour
// (`width` a multiple of 4, so that rows need no padding).
std::vector<std::uint8_t> SolidDib(std::int32_t width, std::int32_t height, COLORREF colour) {
  std::vector<std::uint8_t> dib(40, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(width));
  put32(8, static_cast<std::uint32_t>(height));
  dib[12] = 1;   // planes
  dib[14] = 24;  // bits per pixel
  for (std::int32_t i = 0; i < width * height; ++i)
    for (const BYTE channel : {GetBValue(colour), GetGValue(colour), GetRValue(colour)}) dib.push_back(channel);
  return dib;
}

TEST_F(DropPreviews, ABitmapBecomesAPictureOfItsPixelsAndDamagedBitsShowNoDrop) {
  CMVDropSession session(*m_view);
  const MVDPoint at{1500, 1200};
  const ScreenSnapshot clean;
  const std::vector<std::uint8_t> dib = SolidDib(40, 20, RGB(255, 0, 0));
  ASSERT_EQ(session.EnterImage(dib, "DIB", Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_EQ(session.Previews().front()->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_EQ(ShapeCount(), 0) << "the preview is not in the page";
  // A pixel of the bitmap is a pixel of the screen.
  const MVDRect frame = Frame(*session.Previews().front());
  EXPECT_NEAR(frame.right - frame.left, m_view->GetTool().DeviceToDocX(40), 1e-6);
  EXPECT_NEAR(frame.bottom - frame.top, m_view->GetTool().DeviceToDocX(20), 1e-6);

  (void)session.Over(0, Device(at));
  const ScreenSnapshot shown;
  POINT centre = Device(at);
  ::ClientToScreen(m_view->GetSafeHwnd(), &centre);
  EXPECT_EQ(shown.Pixel(centre.x, centre.y) & 0xFFFFFF, RGB(255, 0, 0)) << "the red picture is drawn under the pointer";
  EXPECT_GT(Differing(clean, shown, session.PreviewRect()), 400);

  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(ShapeCount(), 1);
  EXPECT_EQ(TopShape()->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, PixelSlack());
  EXPECT_NEAR(Centre(*TopShape()).y, at.y, PixelSlack());
  EXPECT_TRUE(IsSelected(*m_view, *TopShape()));

  // Cut short, or no picture at all: no preview, no drop.
  const std::vector<std::uint8_t> cut(dib.begin(), dib.begin() + 30);
  EXPECT_EQ(session.EnterImage(cut, "DIB", Device(at)), DROPEFFECT_NONE);
  EXPECT_TRUE(session.Previews().empty());
  const std::vector<std::uint8_t> noise(64, 0x5A);
  EXPECT_EQ(session.EnterImage(noise, "TIFF", Device(at)), DROPEFFECT_NONE);
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_NONE);
  EXPECT_EQ(ShapeCount(), 1);
}

TEST_F(DropPreviews, RichTextBecomesATextBoxKeepingItsFormatting) {
  CMVDropSession session(*m_view);
  const MVDPoint at{2000, 1500};
  const std::string rtf = R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}\f0\fs24 Plain \b bold\b0  end})";
  const std::vector<std::uint8_t> bytes(rtf.begin(), rtf.end());
  ASSERT_EQ(session.EnterRichText(bytes, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(session.Previews().size(), 1u);
  EXPECT_GT(Frame(*session.Previews().front()).right - Frame(*session.Previews().front()).left, 10.0)
      << "fitted to its text";
  (void)session.Over(0, Device(at));
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_COPY);
  ASSERT_EQ(ShapeCount(), 1);
  CMVText* text = TopShape()->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetString().substr(0, 14), u"Plain bold end");
  const auto styleAt = [&](std::int32_t position) {
    return text->GetCharacter(text->GetCharacterIndex(position))->GetStyle() & CharFormatSet::kBold;
  };
  EXPECT_EQ(styleAt(0), 0) << "plain";
  EXPECT_NE(styleAt(7), 0) << "bold";
  EXPECT_EQ(styleAt(12), 0) << "plain again";
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, PixelSlack());

  // Rich text without any text, or no data: nothing to drop.
  const std::string empty = R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}})";
  EXPECT_EQ(session.EnterRichText(std::vector<std::uint8_t>(empty.begin(), empty.end()), Device(at)),
            DROPEFFECT_NONE);
  EXPECT_EQ(session.EnterRichText({}, Device(at)), DROPEFFECT_NONE);
  EXPECT_EQ(session.Drop(0, Device(at)), DROPEFFECT_NONE);
  EXPECT_EQ(ShapeCount(), 1);
}

}  // namespace
}  // namespace mv::mousetests
