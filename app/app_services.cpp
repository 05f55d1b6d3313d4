// Small services of the application object: the save question for each
// modified drawing when the program closes, and the warning of a numbered
// text about a file.
#include "app/app_services.h"

#include "app/app_texts.h"
#include "app/mavelin_app.h"
#include "dialogs/app_message_box.h"
#include "platform/controls/message_box.h"

namespace mv {

void ShowAppMessageWarning(int textNumber, std::u16string_view argument) {
  std::u16string text = GetAppString(textNumber);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, argument);
  else text += u" " + std::u16string(argument);
  ::AppMessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace mv

int CMavelinApp::SaveModifiedDocument(CMavelDoc& document, bool ask) {
  if (ask) {
    std::u16string text = GetAppString(330);
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, document.GetTitle().Str());
    switch (::AppMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
      case IDCANCEL:
        return 2;
      case IDNO:
        return 1;
      default:
        break;
    }
  }
  // Without a path the save dialog asks for one.
  return document.SaveDocumentAs(document.GetPathName().Str(), 0, false, true) ? 1 : 2;
}

bool CMavelinApp::SaveModifiedDocuments(bool ask) {
  for (CMavelDoc* document : Documents())
    if (document->HasUnsavedEdits() && SaveModifiedDocument(*document, ask) == 2) return false;
  return true;
}

BOOL CMavelinApp::SaveAllModified() {
  // Libraries first: a cancel there leaves every document as it is.
  return SaveModifiedLibraries(true) && SaveModifiedDocuments(true) ? TRUE : FALSE;
}
