// Shared set-up of the dialog tests: a fresh headless window system with
// the dialogs' resources and a few test templates, message boxes and help
// requests recorded instead of shown, and fake application services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/tests/texture_gallery_script.h"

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

}  // namespace mvtest
