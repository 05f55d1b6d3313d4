#include "dialogs/tests/dialog_test_support.h"

#include <cairo.h>

#include <fstream>
#include <string_view>

#include "core/util/string_path.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/texture_dialog.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/user.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"

namespace mvtest {
namespace {

// Templates the tests open besides the library's own: a dialog with a help
// button whose number has no help topic, and one without a button.
constexpr std::string_view kTestResources = R"(dialog 6001 0 0 160 60
  caption "Without topic"
  style WS_POPUP | WS_CAPTION | DS_MODALFRAME
  pushbutton "?" 1399 7 40 14 14
  defpushbutton "OK" IDOK 100 40 50 14 style WS_TABSTOP
end
dialog 6000 0 0 160 60
  caption "Start page"
  style WS_POPUP | WS_CAPTION | DS_MODALFRAME
  defpushbutton "OK" IDOK 100 40 50 14 style WS_TABSTOP
end
)";

}  // namespace

std::u16string FakeServices::AppString(int number) const {
  switch (number) {
    case 245: return u"Left";
    case 246: return u"Right";
    case 247: return u"Center";
    case 248: return u"Point (.)";
    case 249: return u"Comma (,)";
    case 250: return u"The number is not valid!";
    case 251: return u"Font Size must be an integer positive number.";
    case 252: return u"Undo Depth must be between 1 and 1000 ";
    case 253: return u"Text Properties";
    case 254: return u"There is not enough memory to complete current operation.";
    case 307: return u"Tiny";
    case 308: return u"Small";
    case 309: return u"Medium";
    case 310: return u"Large";
    case 311: return u"Huge";
    case 287: return u"The file could not be written.";
    case 296: return u"No custom properties exist.\nWould you like to define custom properties now?";
    case 303: return u"Fine";
    case 304: return u"Normal";
    case 305: return u"Coarse";
    case 306: return u"Fixed";
    case 320: return u"None";
    case 330: return u"Document \"%s\" wasn't saved.\nSave it?";
    case 347: return u"Delete Page";
    case 326: return u"Mavelin text preview";
    case 377: return u"<New Style>";
    case 378: return u"Add...";
    case 379: return u"Change";
    case 380: return u"Style with name \"%s\" already exist.";
    case 381: return u"Please enter style name.";
    case 382: return u"Apply current changes?";
    case 386: return u"Link to the file is not valid!";
    case 417: return u"The value of GridSpacing is not valid.\nPlease enter the number between 0 and %1.5g %s.";
    case 418: return u"The value of GridOrigin is not valid.\nPlease enter the number between 0 and %1.5g %s.";
    case 419: return u"The value of RulerOrigin is not valid.\nPlease enter the number between -%1.5g and %1.5g %s.";
    case 420: return u"The value is not valid.";
    case 451: return u"Unlim";
    case 483: return u"Value:";
    case 484: return u"Color:";
    case 485: return u"String";
    case 486: return u"Number";
    case 487: return u"Fixed List";
    case 488: return u"Variable List";
    case 489: return u"Boolean";
    case 490: return u"Color";
    case 537: return u"Typed and confirmed passwords are not the same!";
    case 538: return u"Same As Printer Paper Size";
    case 539: return u"Custom Size...";
    case 540: return u"Do you want to apply these page settings to printer paper settings?";
    case 541: return u"The width value is wrong!!!";
    case 542: return u"The height value is wrong!!!";
    case 552: return u"Are you sure to delete selected user?";
    case 962: return u"Metric";
    case 963: return u"Civil Engineering";
    case 964: return u"Mechanical Engineering";
    case 965: return u"Architectural";
    case 897: return u"Invalid password or user name!";
    default: return {};
  }
}

void DialogTest::SetUp() {
  mv::ResetWindowSystem();
  mv::ClearResources();
  InitCommonControls();
  ASSERT_TRUE(mv::RegisterDialogResources().ok());
  const mv::ResourceBundle bundle{
      "dialogs-test", {reinterpret_cast<const std::uint8_t*>(kTestResources.data()), kTestResources.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  mv::SetDialogServices(&m_services);
  mv::SetHelpViewer([this](const std::u16string& manual, const std::u16string& url) { m_help.push_back({manual, url}); });
  mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
    m_boxes.push_back({request.text, request.caption, request.type, request.owner != nullptr});
    return m_boxAnswer;
  });
}

void DialogTest::TearDown() {
  mv::SetMessageBoxAnswerer(nullptr);
  mv::SetHelpViewer(nullptr);
  mv::SetDialogServices(nullptr);
  mv::ResetWindowSystem();
  mv::ClearResources();
}

void WritePng(const std::filesystem::path& path, int size, const std::function<std::uint32_t(int, int)>& rgb) {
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

std::filesystem::path MakeTexturesFolder() {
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

namespace {
void PlayTextureGallery(HWND, UINT, UINT_PTR, DWORD) {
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
}  // namespace

TextureGalleryScript::TextureGalleryScript(Action first) : m_timer(::SetTimer(nullptr, 0, 20, &PlayTextureGallery)) {
  action = first;
  galleryDone = false;
  thenOk = false;
  ticks = 0;
}

TextureGalleryScript::~TextureGalleryScript() { ::KillTimer(nullptr, m_timer); }

}  // namespace mvtest
