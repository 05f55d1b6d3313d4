// MVBasic programs that reach the object model, run against a new document
// of a model-only application under a host that allows no files, limits
// the run's steps and answers no dialog.
#include <algorithm>
#include <memory>
#include <vector>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/guide.h"
#include "script/basic_locale.h"
#include "script/basic_program.h"
#include "script/objmodel/script_object_model.h"
#include "script/script_engine_adapter.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

class FuzzApplication : public mv::ScriptApplication {
 public:
  int DocumentCount() const override { return static_cast<int>(documents.size()); }
  CMVDocument* DocumentAt(int index) const override { return documents[static_cast<std::size_t>(index)].get(); }
  // A bounded number of documents, so a loop of CREATENEWDOC ends.
  CMVDocument* CreateNewDocument() override {
    if (documents.size() >= 4) return nullptr;
    auto document = std::make_unique<CMVDocument>();
    document->AddPage(u"Page-1");
    document->SetActiveLayer(nullptr, document->AddLayer(nullptr));
    documents.push_back(std::move(document));
    return documents.back().get();
  }
  CMVDocument* OpenDocument(const std::u16string&) override { return nullptr; }
  void CloseDocument(CMVDocument& document) override {
    std::erase_if(documents, [&](const std::unique_ptr<CMVDocument>& d) { return d.get() == &document; });
  }
  bool SaveDocument(CMVDocument&, const std::u16string&, std::int32_t, std::int32_t) override { return false; }
  // A bounded number of libraries, kept open while they live; closing
  // destroys them, so variables that name them outlive them.
  CMVLibrary* ActiveLibrary() const override { return active; }
  CMVLibrary* CreateNewLibrary() override {
    if (libraries.size() >= 4) return nullptr;
    CMVLibrary& library = *libraries.emplace_back(std::make_unique<CMVLibrary>(true));
    CMVLibList::GetOpenLibraries().Add(&library);
    return active = &library;
  }
  bool SetActiveLibrary(CMVLibrary& library) override {
    active = &library;
    return true;
  }
  bool CloseLibrary(CMVLibrary& library) override {
    if (active == &library) active = nullptr;
    return std::erase_if(libraries, [&](const std::unique_ptr<CMVLibrary>& l) { return l.get() == &library; }) > 0;
  }
  std::vector<std::unique_ptr<CMVDocument>> documents;
  std::vector<std::unique_ptr<CMVLibrary>> libraries;
  CMVLibrary* active = nullptr;
};

class FuzzOwner : public CBProgramOwner {
 public:
  CBProgram* OuterProgram() const override { return outer; }
  bool ResolvePath(const std::string&, std::string*, bool) const override { return false; }
  void Output(const std::u16string&) override {}
  CBProgram* outer = nullptr;
};

class FuzzHost : public CBScriptHost {
 public:
  void PumpMessages() override {
    if (++pumps >= 200) CBProgram::StopAllActivePrograms();
  }
  void ShowRuntimeError(const std::u16string&) override {}
  bool ExternalFilesEnabled() const override { return false; }
  std::uint64_t StepLimit() const override { return 200000; }
  int MessageBox(const std::u16string&, const std::u16string&, int) override { return 1; }
  std::optional<std::u16string> InputBox(const CBInputBoxRequest&) override { return std::nullopt; }
  std::vector<std::u16string> FileDialog(const CBFileDialogRequest&) override { return {}; }
  bool RunProgram(const std::vector<std::string>&, int) override { return false; }
  int pumps = 0;
};

}  // namespace

MV_FUZZ_TARGET(objmodel_program) {
  static const bool installed = [] {
    mv::BasicLocale::Install(mv::BasicLocale::FromIcu("en_US"));
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::InstallScriptEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterGuideClasses();
    mv::RegisterScriptObjectModel();
    return true;
  }();
  (void)installed;
  FuzzHost host;
  CBScriptHost::Install(&host);
  FuzzApplication app;
  app.CreateNewDocument();
  mv::SetScriptApplication(&app);
  {
    mv::ApplicationScriptLevel level(app);
    level.CreateProgram(nullptr, 16, 32);
    FuzzOwner owner;
    owner.outer = mv::GetBasicProgram(level.GetProgram());
    auto program = std::make_unique<CBProgram>(&owner, 61, 61);
    program->MainModule().SetText(std::string(reinterpret_cast<const char*>(data), size));
    if (program->Compile(nullptr) == 0) (void)program->RunMain();
  }
  CBProgram::CloseAllBasicFiles();
  mv::SetScriptApplication(nullptr);
  CBScriptHost::Install(nullptr);
}
