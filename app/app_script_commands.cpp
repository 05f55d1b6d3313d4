// Command 35271: the application script goes, with its editor window.
#include "app/app_script_host_documents.h"
#include "app/app_script_host_editor.h"
#include "app/mavelin_app.h"
#include "script/editor/basic_view.h"

void CMavelinApp::OnClearApplicationScript() {
  if (!m_scriptApplication) return;
  if (m_scriptEditor)
    if (CBasicView* editor = m_scriptEditor->ApplicationEditor())
      if (CFrameWnd* frame = editor->GetParentFrame()) frame->SendMessage(WM_CLOSE, 0, 0);
  m_scriptApplication->Level().Clear();
  // The emptied script is kept, or the next start would bring it back.
  m_scriptApplication->SaveApplicationScript();
}

void CMavelinApp::OnUpdateClearApplicationScript(CCmdUI* ui) {
  ui->Enable(m_scriptApplication && m_scriptApplication->Level().HasCode());
}
