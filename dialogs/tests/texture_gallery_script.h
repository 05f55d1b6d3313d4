// Test helpers for the texture gallery, shared by the dialog tests and the
// view's command tests: picture files, the program's Textures folder, and a
// timer that plays the user of the modal gallery.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/util/string_path.h"
#include "dialogs/texture_dialog.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/user.h"

namespace mvtest {

// While it lives, a timer plays the user of the modal texture gallery:
// selects the first picture (ticking the fit box when asked) and presses
// OK until the loader has ended and OK is taken, or presses Cancel.
class TextureGalleryScript {
 public:
  enum Action { kOk, kFitAndOk, kCancel };
  explicit TextureGalleryScript(Action first);
  ~TextureGalleryScript();
  TextureGalleryScript(const TextureGalleryScript&) = delete;
  TextureGalleryScript& operator=(const TextureGalleryScript&) = delete;

  static inline Action action = kOk;
  // Once the gallery was seen, OK to the dialog that opened it.
  static inline bool thenOk = false;
  static inline bool galleryDone = false;
  static inline int ticks = 0;

 private:
  UINT_PTR m_timer;
};

// A PNG of `size` x `size` pixels coloured 0xRRGGBB by `rgb(x, y)`.
inline void WritePng(const std::filesystem::path& path, int size, const std::function<std::uint32_t(int, int)>& rgb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = rgb(x, y);
  cairo_surface_mark_dirty(surface);
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

// The program's Textures folder beside the test program, made anew: Wood
// with Oak.png (16 x 16, red at its top-left pixel, blue elsewhere), ".png"
// and a damaged Broken.png; Stone with only a subfolder Marble holding
// Grey.PNG. Answers the folder.
inline std::filesystem::path MakeTexturesFolder() {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(mv::ToFileSystemPath(mv::TexturesFolder()));
  fs::remove_all(root);
  fs::create_directories(root / "Wood");
  WritePng(root / "Wood" / "Oak.png", 16, [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : 0x0000FFu; });
  WritePng(root / "Wood" / ".png", 4, [](int, int) { return 0xFF0000u; });
  std::ofstream(root / "Wood" / "Broken.png") << "\x89PNG not really a picture";
  fs::create_directories(root / "Stone" / "Marble");
  WritePng(root / "Stone" / "Marble" / "Grey.PNG", 8, [](int, int) { return 0x808080u; });
  return root;
}

namespace texture_gallery_detail {
inline void PlayTextureGallery(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = ::GetActiveWindow();
  // A gallery that never takes OK fails the test instead of hanging it.
  if (++TextureGalleryScript::ticks > 1500) TextureGalleryScript::action = TextureGalleryScript::kCancel;
  HWND list = ::GetDlgItem(dialog, kTextureListId);
  if (list == nullptr) {
    // The gallery has come and gone: the dialog that opened it is closed.
    if (TextureGalleryScript::galleryDone && TextureGalleryScript::thenOk && dialog != nullptr) {
      TextureGalleryScript::thenOk = false;
      ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    return;
  }
  TextureGalleryScript::galleryDone = true;
  if (TextureGalleryScript::action == TextureGalleryScript::kCancel) {
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  if (::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  HWND fit = ::GetDlgItem(dialog, kTextureFitId);
  if (TextureGalleryScript::action == TextureGalleryScript::kFitAndOk &&
      ::SendMessageW(fit, BM_GETCHECK, 0, 0) != BST_CHECKED) {
    ::SendMessageW(fit, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kTextureFitId, BN_CLICKED), reinterpret_cast<LPARAM>(fit));
  }
  ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}
}  // namespace texture_gallery_detail

inline TextureGalleryScript::TextureGalleryScript(Action first) : m_timer(::SetTimer(nullptr, 0, 20, &texture_gallery_detail::PlayTextureGallery)) {
  action = first;
  galleryDone = false;
  thenOk = false;
  ticks = 0;
}

inline TextureGalleryScript::~TextureGalleryScript() { ::KillTimer(nullptr, m_timer); }

}  // namespace mvtest
