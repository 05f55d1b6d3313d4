// Shared set-up of the dialog tests: a fresh headless window system with
// the dialogs' resources and a few test templates, message boxes and help
// requests recorded instead of shown, and fake application services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "platform/base/scalar_types.h"

namespace mvtest {

class FakeServices : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override;
  std::u16string HelpFolder() const override { return helpFolder; }
  std::u16string SuiteHelpFolder() const override { return suiteFolder; }
  CMVDocument* ActiveDocument() const override { return document; }

  std::u16string helpFolder = u"/opt/mavelin/manuals/";
  std::u16string suiteFolder = u"/opt/mavelin/Help/";
  CMVDocument* document = nullptr;
};

struct HelpRequest {
  std::u16string manual;
  std::u16string topicUrl;
};

struct ShownBox {
  std::u16string text;
  std::u16string caption;
  UINT type;
  bool owned;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeServices m_services;
  std::vector<HelpRequest> m_help;
  std::vector<ShownBox> m_boxes;
  int m_boxAnswer = 1;  // IDOK
};

// A PNG of `size` x `size` pixels coloured 0xRRGGBB by `rgb(x, y)`.
void WritePng(const std::filesystem::path& path, int size, const std::function<std::uint32_t(int, int)>& rgb);

// The program's Textures folder beside the test program, made anew: Wood
// with Oak.png (16 x 16, red at its top-left pixel, blue elsewhere), ".png"
// and a damaged Broken.png; Stone with only a subfolder Marble holding
// Grey.PNG. Answers the folder.
std::filesystem::path MakeTexturesFolder();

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

}  // namespace mvtest
