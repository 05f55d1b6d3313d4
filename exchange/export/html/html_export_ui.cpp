#include "exchange/export/html/html_export_ui.h"

#include "dialogs/app_message_box.h"
#include "dialogs/progress_wnd.h"

namespace mv {

namespace {

class DialogHTMLExportUi : public IHTMLExportUi {
 public:
  bool AskYesNo(const std::u16string& text) override {
    return ::AppMessageBox(text, MB_YESNO | MB_ICONWARNING) != IDNO;
  }
  void Warn(const std::u16string& text) override { ::AppMessageBox(text, MB_OK | MB_ICONWARNING); }
  void BeginProgress(int range, const std::u16string& message) override {
    m_progress = std::make_unique<CProgressWnd>();
    m_progress->SetRange(0, range);
    m_progress->SetPos(0);
    m_progress->SetMessage(message.c_str());
    m_progress->ShowProgress();
  }
  void StepProgress() override {
    if (m_progress) m_progress->StepIt();
  }
  void EndProgress() override {
    if (!m_progress) return;
    m_progress->HideProgress();
    m_progress.reset();
  }
  ~DialogHTMLExportUi() override { EndProgress(); }

 private:
  std::unique_ptr<CProgressWnd> m_progress;
};

}  // namespace

std::unique_ptr<IHTMLExportUi> MakeDialogHTMLExportUi() { return std::make_unique<DialogHTMLExportUi>(); }

}  // namespace mv
