// The page navigator's idle pass over a document of many pages whose rows
// are already in step: what every idle cycle costs while the navigator is
// shown. It must grow with the pages, not with their square.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/panel_resources.h"
#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"

namespace {

class NavigatorBenchApp : public CWinApp {
 public:
  NavigatorBenchApp() : CWinApp(u"Navigator Bench") {}
};

void BM_PageNavigatorIdlePass(benchmark::State& state) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::ResetWindowSystem();
  mv::SetScreenSize(1024, 768);
  mv::ClearResources();
  if (const mv::Status registered = mv::RegisterPanelResources(); !registered.ok()) {
    state.SkipWithError(registered.error().message.c_str());
    return;
  }
  NavigatorBenchApp app;
  {
    CWnd host;
    host.CreateEx(0, nullptr, u"Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 600, nullptr, nullptr);
    CDockPageNavDlg form(mv::forms::kPageNavigator, &host);
    if (!form.CreateForm(&host, mv::forms::kPageNavigator)) {
      state.SkipWithError("form");
      return;
    }
    auto doc = std::make_unique<CMavelDoc>();
    (void)doc->OnNewDocument();
    CMVDocument& model = doc->GetModel();
    const auto pages = static_cast<int>(state.range(0));
    for (int i = model.GetPageCount(); i < pages; ++i) {
      auto page = std::make_unique<CMVPage>(model.NewPageId(), &model);
      page->SetName(u"Page-" + mv::Utf8ToUtf16(std::to_string(i + 1)));
      // Every tenth page shows the first one behind it.
      if (i % 10 == 0) page->SetBackgroundPageId(model.GetPageAt(0)->GetId());
      model.InsertPage(std::move(page), -1);
    }
    CPageNavListCtrl& list = form.List();
    list.SetDocument(doc.get());
    list.Synchronize();  // the rows are made once
    for (auto _ : state) list.Synchronize();
    state.SetItemsProcessed(state.iterations() * pages);
    list.SetDocument(nullptr);
    form.DestroyWindow();
    host.DestroyWindow();
  }
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
}
BENCHMARK(BM_PageNavigatorIdlePass)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
