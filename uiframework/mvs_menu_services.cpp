#include "uiframework/mvs_menu_services.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/afx/afx_dc.h"
#include "platform/base/shared_library.h"
#include "platform/gdi/dib32.h"
#include "platform/user/user.h"
#include "uiframework/mvs_image_strip.h"

// ---------------------------------------------------------------------------
// Menu sounds

namespace {

struct SoundState {
  // The request word, shared with the worker without a lock; the worker
  // sleeps on `wake` until there is something for it to do.
  std::atomic<int> request{MVSMenuSound::kNoWorker};
  std::mutex startLock;  // guards only the worker's start
  std::thread worker;
  std::mutex wakeLock;
  std::condition_variable wake;
  std::mutex playerLock;
  std::function<void(const char16_t*)> player;

  ~SoundState() {
    if (worker.joinable()) {
      Post(MVSMenuSound::kStop);
      worker.join();
    }
  }
  void Post(int word) {
    {
      std::lock_guard<std::mutex> guard(wakeLock);
      request.store(word);
    }
    wake.notify_one();
  }
  bool HasPlayer() {
    std::lock_guard<std::mutex> guard(playerLock);
    return static_cast<bool>(player);
  }
};

SoundState& Sound() {
  static SoundState state;
  return state;
}

void Play(const char16_t* alias) {
  SoundState& s = Sound();
  std::function<void(const char16_t*)> player;
  {
    std::lock_guard<std::mutex> lock(s.playerLock);
    player = s.player;
  }
  if (player) player(alias);
}

void SoundWorker() {
  SoundState& s = Sound();
  for (;;) {
    int word = MVSMenuSound::kIdle;
    {
      std::unique_lock<std::mutex> guard(s.wakeLock);
      s.wake.wait(guard, [&] {
        word = s.request.load();
        return word == MVSMenuSound::kStop || word == MVSMenuSound::kCommand || word == MVSMenuSound::kPopup;
      });
    }
    if (word == MVSMenuSound::kStop) return;
    Play(word == MVSMenuSound::kCommand ? u"MenuCommand" : u"MenuPopup");
    // A request or a stop that came in while playing must survive.
    int expected = word;
    s.request.compare_exchange_strong(expected, MVSMenuSound::kIdle);
  }
}

}  // namespace

namespace mv {
void SetMenuSoundPlayer(std::function<void(const char16_t* alias)> player) {
  SoundState& s = Sound();
  std::lock_guard<std::mutex> lock(s.playerLock);
  s.player = std::move(player);
}
namespace {
std::function<void(UINT)>& HelpNotice() {
  static std::function<void(UINT)> notice;
  return notice;
}
}  // namespace

std::function<void(const char16_t* alias)> MakeDesktopMenuSoundPlayer(const std::string& libraryName) {
  // The library's own entry points, declared here as it exports them.
  using ContextCreate = int (*)(void** context);
  using ContextDestroy = int (*)(void* context);
  using ContextPlay = int (*)(void* context, std::uint32_t id, ...);
  struct Desktop {
    std::unique_ptr<SharedLibrary> library;
    void* context = nullptr;
    ContextDestroy destroy = nullptr;
    ContextPlay play = nullptr;
    ~Desktop() {
      if (context) destroy(context);
    }
  };
  Result<std::unique_ptr<SharedLibrary>> loaded = SharedLibrary::Load(libraryName, true);
  if (!loaded.ok()) return {};
  auto desktop = std::make_shared<Desktop>();
  desktop->library = std::move(loaded.value());
  const Result<ContextCreate> create = desktop->library->Function<ContextCreate>("ca_context_create");
  const Result<ContextDestroy> destroy = desktop->library->Function<ContextDestroy>("ca_context_destroy");
  const Result<ContextPlay> play = desktop->library->Function<ContextPlay>("ca_context_play");
  if (!create.ok() || !destroy.ok() || !play.ok()) return {};
  desktop->destroy = destroy.value();
  desktop->play = play.value();
  if (create.value()(&desktop->context) != 0 || !desktop->context) {
    desktop->context = nullptr;
    return {};
  }
  return [desktop](const char16_t* alias) {
    const char* event = std::u16string_view(alias) == u"MenuPopup" ? "menu-popup" : "menu-click";
    // Played by the library's own thread; a missing sound or device plays nothing.
    (void)desktop->play(desktop->context, 0, "event.id", event, "event.description", "Menu",
                        static_cast<const char*>(nullptr));
  };
}

void SetDynamicHelpNotice(std::function<void(UINT command)> notice) { HelpNotice() = std::move(notice); }

void NoteCommandForDynamicHelp(UINT command) {
  if (HelpNotice()) HelpNotice()(command);
}
}  // namespace mv

void MVSMenuSound::Request(int request) {
  SoundState& s = Sound();
  if (s.request.load() != kNoWorker) {
    s.Post(request);
    // The worker ends on its own; wait for it so no thread outlives the stop.
    if (request == kStop && s.worker.joinable()) s.worker.join();
    return;
  }
  // Without a way to play sounds no worker is kept waiting for them.
  if (request == kStop || !s.HasPlayer()) return;
  std::lock_guard<std::mutex> lock(s.startLock);
  if (s.request.load() != kNoWorker) {
    s.Post(request);
    return;
  }
  try {
    s.request.store(request);
    s.worker = std::thread(SoundWorker);
  } catch (const std::system_error&) {
    s.request.store(kNoWorker);  // the request is lost; the next one tries again
  }
}

int MVSMenuSound::CurrentRequest() { return Sound().request.load(); }

BOOL MVSMenuSound::HasWorker() { return Sound().worker.joinable() ? TRUE : FALSE; }

// ---------------------------------------------------------------------------
// Menu glyphs

namespace {

// The built-in glyphs, 9 x 9: '#' ink, '.' transparent.
const char* const kShapes[] = {
    // down triangle
    "........."
    "........."
    "........."
    ".#######."
    "..#####.."
    "...###..."
    "....#...."
    "........."
    ".........",
    // right triangle
    "........."
    "...#....."
    "...##...."
    "...###..."
    "...####.."
    "...###..."
    "...##...."
    "...#....."
    ".........",
    // check mark
    "........."
    "........#"
    ".......##"
    "#.....###"
    "##...###."
    "###.###.."
    ".#####..."
    "..###...."
    "...#.....",
    // minimise
    "........."
    "........."
    "........."
    "........."
    "........."
    "........."
    ".######.."
    ".######.."
    ".........",
    // restore
    "..######."
    "..######."
    "..#....#."
    "######.#."
    "######.#."
    "#....###."
    "#....#..."
    "######..."
    ".........",
    // close
    "........."
    ".##...##."
    "..##.##.."
    "...###..."
    "...###..."
    "..##.##.."
    ".##...##."
    "........."
    ".........",
    // maximise
    "#########"
    "#########"
    "#.......#"
    "#.......#"
    "#.......#"
    "#.......#"
    "#.......#"
    "#########"
    ".........",
    // up triangle
    "........."
    "........."
    "....#...."
    "...###..."
    "..#####.."
    ".#######."
    "........."
    "........."
    ".........",
    // double chevron down
    "........."
    ".#.....#."
    "..#...#.."
    "...#.#..."
    ".#..#..#."
    "..#...#.."
    "...#.#..."
    "....#...."
    ".........",
    // small left triangle
    "........."
    "........."
    ".....#..."
    "....##..."
    "...###..."
    "....##..."
    ".....#..."
    "........."
    ".........",
    // small cross
    "........."
    "........."
    "..#...#.."
    "...#.#..."
    "....#...."
    "...#.#..."
    "..#...#.."
    "........."
    ".........",
    // double chevron right
    "........."
    ".#..#...."
    "..#..#..."
    "...#..#.."
    "....#..#."
    "...#..#.."
    "..#..#..."
    ".#..#...."
    ".........",
    // bullet
    "........."
    "........."
    "...###..."
    "..#####.."
    "..#####.."
    "..#####.."
    "...###..."
    "........."
    ".........",
};

struct GlyphSpec {
  int shape;       // index into kShapes
  COLORREF color;  // ink colour
};

constexpr COLORREF kInk = RGB(0, 0, 0), kGrey = RGB(128, 128, 128), kWhite = RGB(255, 255, 255),
                   kLightGrey = RGB(192, 192, 192), kDarkBlue = RGB(0, 0, 128);
constexpr COLORREF kTransparent = RGB(255, 0, 255);

const GlyphSpec kGlyphs[28] = {
    {0, kInk},  {0, kGrey},       {1, kInk},  {1, kGrey},      {1, kWhite}, {1, kLightGrey}, {2, kInk},
    {2, kGrey}, {3, kInk},        {3, kGrey}, {4, kInk},       {4, kGrey},  {5, kInk},       {5, kGrey},
    {6, kInk},  {6, kGrey},       {7, kInk},  {7, kGrey},      {8, kInk},   {9, kInk},       {10, kInk},
    {11, kInk}, {12, kInk},       {12, kGrey}, {0, kDarkBlue}, {0, kLightGrey}, {1, kDarkBlue}, {1, kLightGrey},
};

HBITMAP BuildGlyphBitmap() {
  constexpr int kCount = 28, kSize = MVSMenuGlyphs::kSize;
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(kCount * kSize, kSize, &bits);
  if (!bitmap || !bits) return nullptr;
  auto* pixels = reinterpret_cast<std::uint32_t*>(bits);
  const auto quad = [](COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
  };
  for (int g = 0; g < kCount; ++g) {
    const char* shape = kShapes[kGlyphs[g].shape];
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const bool ink = shape[y * kSize + x] == '#';
        pixels[y * kCount * kSize + g * kSize + x] = quad(ink ? kGlyphs[g].color : kTransparent);
      }
    }
  }
  return bitmap;
}

std::unique_ptr<CMVSImageStrip>& GlyphStrip() {
  static std::unique_ptr<CMVSImageStrip> strip;
  return strip;
}

}  // namespace

BOOL MVSMenuGlyphs::Load() {
  auto& strip = GlyphStrip();
  if (strip && strip->GetCount() > 0) return TRUE;
  strip = std::make_unique<CMVSImageStrip>();
  strip->SetImageSize({kSize, kSize});
  strip->SetTransparentColor(kTransparent);
  if (!strip->Load(kResourceId)) {
    HBITMAP built = BuildGlyphBitmap();
    if (!built) {
      strip.reset();
      return FALSE;
    }
    strip->AddImages(built);
    DeleteObject(built);
  }
  if (strip->GetCount() == 0) {
    strip.reset();
    return FALSE;
  }
  return TRUE;
}

CMVSImageStrip* MVSMenuGlyphs::GetStrip() { return Load() ? GlyphStrip().get() : nullptr; }

BOOL MVSMenuGlyphs::Draw(CDC* dc, int glyph, POINT topLeft, SIZE size) {
  if (!dc || !Load()) return FALSE;
  CMVSImageStrip& strip = *GlyphStrip();
  MVSImageDrawState state;
  if (!strip.PrepareDraw(state, size.cx, size.cy)) return FALSE;
  const BOOL drawn = strip.Draw(dc->GetSafeHdc(), topLeft.x, topLeft.y, glyph);
  strip.EndDraw(state);
  return drawn;
}

BOOL MVSMenuGlyphs::DrawCentered(CDC* dc, int glyph, const RECT& rect) {
  const POINT at{rect.left + (rect.right - rect.left - kSize) / 2, rect.top + (rect.bottom - rect.top - kSize) / 2};
  return Draw(dc, glyph, at);
}

void MVSMenuGlyphs::Release() { GlyphStrip().reset(); }

// ---------------------------------------------------------------------------
// Mouse-leave tracking

namespace {

void LeaveTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  ClientToScreen(hwnd, &corners[0]);
  ClientToScreen(hwnd, &corners[1]);
  const RECT screen{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (PtInRect(&screen, cursor) && WindowFromPoint(cursor) == hwnd) return;
  KillTimer(hwnd, id);
  PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

BOOL TrackMouseLeave(TRACKMOUSEEVENT* request) {
  if (!request || request->cbSize < 16 || !IsWindow(request->hwndTrack)) return FALSE;
  if (!(request->dwFlags & TME_LEAVE)) return FALSE;
  return SetTimer(request->hwndTrack, request->dwFlags, 100, LeaveTimerProc) != 0 ? TRUE : FALSE;
}
