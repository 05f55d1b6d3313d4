#include "dialogs/tests/dialog_test_support.h"

#include <string_view>

#include "dialogs/dialog_resources.h"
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
    case 312: return u"No Line";
    case 313: return u"None";
    case 314: return u"More Line Patterns...";
    case 315: return u"No Arrows";
    case 316: return u"More Arrow Styles...";
    case 317: return u"More Line Weights...";
    case 318: return u"Custom...";
    case 319: return u"Custom...";
    case 323: return u"More Patterns...";
    case 508: return u"Texture Fill...";
    case 287: return u"The file could not be written.";
    case 296: return u"No custom properties exist.\nWould you like to define custom properties now?";
    case 303: return u"Fine";
    case 304: return u"Normal";
    case 305: return u"Coarse";
    case 306: return u"Fixed";
    case 320: return u"None";
    case 330: return u"Document \"%s\" wasn't saved.\nSave it?";
    case 344: return u"Go to line number:";
    case 346: return u"Add Page";
    case 347: return u"Delete Page";
    case 349: return u"Page Properties";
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
    case 591: return u"End spell checking...";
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

}  // namespace mvtest
