#include "platform/com/data_object.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/headless.h"

namespace {

using mv::ComPtr;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

FORMATETC Ask(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{format, nullptr, aspect, -1, tymed};
}

class DataObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    m_drawing = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Test Drawing"));
  }
  void TearDown() override { mv::ResetWindowSystem(); }

  // A source with cached text and a delayed drawing format that counts its renderings.
  ComPtr<mv::DataSource> MakeSource() {
    ComPtr<mv::DataSource> source = mv::DataSource::Create();
    source->CacheData(CF_TEXT, Bytes(std::string("shape text\0", 11)));
    source->DelayRenderData(m_drawing, [this](const FORMATETC& request) -> std::optional<std::vector<std::uint8_t>> {
      ++m_renders;
      if (request.lindex != -1) return std::nullopt;
      return Bytes("drawing #" + std::to_string(m_renders));
    });
    return source;
  }

  CLIPFORMAT m_drawing = 0;
  int m_renders = 0;
  mv::FakeClock m_clock;
  mv::ScopedClock m_scopedClock{m_clock};
};

TEST_F(DataObjects, CachedAndDelayedFormats) {
  ComPtr<mv::DataSource> source = MakeSource();
  EXPECT_EQ(m_renders, 0) << "nothing is rendered before it is asked for";
  EXPECT_EQ(source->Formats(), (std::vector<CLIPFORMAT>{CF_TEXT, m_drawing}));

  STGMEDIUM medium;
  FORMATETC request = Ask(m_drawing);
  ASSERT_EQ(source->GetData(&request, &medium), NOERROR);
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(*medium.hGlobal, Bytes("drawing #1"));
  EXPECT_EQ(mv::GetDataBytes(source.Get(), m_drawing), Bytes("drawing #2")) << "rendered on every request";

  // A reader that takes streams gets one over the same bytes.
  request = Ask(CF_TEXT, TYMED_ISTREAM);
  ASSERT_EQ(source->GetData(&request, &medium), NOERROR);
  ASSERT_EQ(medium.tymed, TYMED_ISTREAM);
  EXPECT_EQ(mv::MemoryStreamBytes(medium.pstm.Get()), Bytes(std::string("shape text\0", 11)));
  ReleaseStgMedium(&medium);
  EXPECT_FALSE(medium.pstm);

  struct Case {
    const char* name;
    FORMATETC request;
    HRESULT want;
  };
  const Case kCases[] = {
      {"format not offered", Ask(CF_UNICODETEXT), DV_E_FORMATETC},
      {"other aspect", Ask(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), DV_E_FORMATETC},
      {"medium not offered", Ask(CF_TEXT, TYMED_ENHMF), DV_E_TYMED},
      {"renderer declines", FORMATETC{m_drawing, nullptr, DVASPECT_CONTENT, 3, TYMED_HGLOBAL}, DV_E_FORMATETC},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    STGMEDIUM none;
    EXPECT_EQ(source->GetData(&c.request, &none), c.want);
    EXPECT_EQ(none.tymed, TYMED_NULL);
    if (c.want != DV_E_FORMATETC || c.request.lindex == -1) {
      EXPECT_EQ(source->QueryGetData(&c.request), c.want);
    }
  }

  // Offering a format again replaces it in its place; SetData caches what it is given.
  source->CacheData(m_drawing, Bytes("fixed"));
  EXPECT_EQ(mv::GetDataBytes(source.Get(), m_drawing), Bytes("fixed"));
  FORMATETC setRequest = Ask(CF_UNICODETEXT, TYMED_ISTREAM);
  STGMEDIUM given;
  given.tymed = TYMED_ISTREAM;
  given.pstm = mv::CreateMemoryStream(Bytes("w\0i\0\0\0"));
  ASSERT_EQ(source->SetData(&setRequest, &given, TRUE), NOERROR);
  EXPECT_EQ(given.tymed, TYMED_NULL) << "released: the source took it over";
  EXPECT_EQ(source->Formats(), (std::vector<CLIPFORMAT>{CF_TEXT, m_drawing, CF_UNICODETEXT}));
  EXPECT_EQ(mv::GetDataBytes(source.Get(), CF_UNICODETEXT), Bytes("w\0i\0\0\0"));
}

TEST_F(DataObjects, ClipboardRendersOnlyWhatIsRead) {
  ComPtr<mv::DataSource> source = MakeSource();
  ASSERT_EQ(mv::OleSetClipboard(source.Get()), NOERROR);
  EXPECT_EQ(mv::OleIsCurrentClipboard(source.Get()), NOERROR);
  EXPECT_TRUE(IsClipboardFormatAvailable(m_drawing));
  EXPECT_EQ(m_renders, 0);

  // Read through the window system's own clipboard calls.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(mv::GetClipboardBytes(m_drawing), Bytes("drawing #1"));
  EXPECT_EQ(mv::GetClipboardBytes(CF_TEXT), Bytes(std::string("shape text\0", 11)));
  CloseClipboard();
  EXPECT_EQ(m_renders, 1);

  // And through a data object over the clipboard.
  ComPtr<IDataObject> reader;
  ASSERT_EQ(mv::OleGetClipboard(reader.Put()), NOERROR);
  FORMATETC request = Ask(m_drawing);
  EXPECT_EQ(reader->QueryGetData(&request), NOERROR);
  EXPECT_EQ(mv::GetDataBytes(reader.Get(), CF_TEXT), Bytes(std::string("shape text\0", 11)));
  ComPtr<IEnumFORMATETC> list;
  ASSERT_EQ(reader->EnumFormatEtc(DATADIR_GET, list.Put()), NOERROR);
  FORMATETC first[2];
  ULONG fetched = 0;
  EXPECT_EQ(list->Next(2, first, &fetched), NOERROR);
  EXPECT_EQ(first[0].cfFormat, CF_TEXT);
  EXPECT_EQ(first[1].cfFormat, m_drawing);

  // Another program taking the clipboard ends our ownership and lets the source go.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  mv::SetClipboardBytes(CF_TEXT, Bytes(std::string("other\0", 6)));
  CloseClipboard();
  EXPECT_EQ(mv::OleIsCurrentClipboard(source.Get()), 1);
  EXPECT_EQ(mv::GetDataBytes(reader.Get(), CF_TEXT), Bytes(std::string("other\0", 6)));
  EXPECT_FALSE(mv::GetDataBytes(reader.Get(), m_drawing).has_value());
}

TEST_F(DataObjects, FlushedClipboardOutlivesTheSource) {
  {
    ComPtr<mv::DataSource> source = MakeSource();
    source->DelayRenderData(CF_UNICODETEXT, [](const FORMATETC&) {
      return std::optional<std::vector<std::uint8_t>>(Bytes(std::string("t\0\0\0", 4)));
    });
    ASSERT_EQ(mv::OleSetClipboard(source.Get()), NOERROR);
    ASSERT_EQ(mv::OleFlushClipboard(), NOERROR);
    EXPECT_EQ(m_renders, 1) << "every format was rendered once";
    EXPECT_EQ(mv::OleIsCurrentClipboard(source.Get()), 1);
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(mv::GetClipboardBytes(m_drawing), Bytes("drawing #1"));
  EXPECT_EQ(mv::GetClipboardBytes(CF_UNICODETEXT), Bytes(std::string("t\0\0\0", 4)));
  CloseClipboard();
  EXPECT_EQ(m_renders, 1);

  // Emptying through a null object touches only a clipboard that holds ours.
  EXPECT_EQ(mv::OleSetClipboard(nullptr), NOERROR);
  EXPECT_TRUE(IsClipboardFormatAvailable(m_drawing));
  ComPtr<mv::DataSource> again = MakeSource();
  ASSERT_EQ(mv::OleSetClipboard(again.Get()), NOERROR);
  ASSERT_EQ(mv::OleSetClipboard(nullptr), NOERROR);
  EXPECT_FALSE(IsClipboardFormatAvailable(m_drawing));
}

struct RecordingTarget : mv::DropTarget {
  std::optional<std::vector<std::uint8_t>> dropped;
  HRESULT DragEnter(const mv::DragData&, DWORD, POINT, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return 0;
  }
  HRESULT DragOver(DWORD, POINT, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return 0;
  }
  HRESULT DragLeave() override { return 0; }
  HRESULT Drop(const mv::DragData& data, DWORD, POINT, DWORD* effect) override {
    ComPtr<IDataObject> object = mv::DataObjectFromDragData(data);
    dropped = mv::GetDataBytes(object.Get(), format);
    *effect &= DROPEFFECT_COPY;
    return 0;
  }
  CLIPFORMAT format = 0;
};

TEST_F(DataObjects, DragCarriesRenderedFormats) {
  static constexpr char16_t kClass[] = u"DragTestWindow";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kClass;
  ASSERT_TRUE(RegisterClassExW(&wc));
  mv::SetScreenSize(800, 600);
  HWND from = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND to = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(from && to);
  mv::PumpMessages();
  RecordingTarget target;
  target.format = m_drawing;
  ASSERT_TRUE(mv::RegisterDropTarget(to, &target));

  ComPtr<mv::DataSource> source = MakeSource();
  const RECT start{90, 90, 110, 110};
  mv::input::MoveTo(100, 100);
  mv::input::Press();
  mv::PumpMessages();  // the press reaches the source window, as it would before a drag begins
  mv::input::MoveTo(150, 100);
  mv::input::MoveTo(340, 40);
  mv::input::MoveTo(350, 50);
  mv::input::Release();
  DWORD effect = 0;
  EXPECT_EQ(mv::DoDataObjectDragDrop(source.Get(), nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect, &start),
            DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target.dropped, Bytes("drawing #1"));
  EXPECT_EQ(m_renders, 1);
  mv::RevokeDropTarget(to);
}

}  // namespace
