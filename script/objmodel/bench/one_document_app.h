// The script benchmarks' application: one document of their own, and a
// program owner that drops the output.
#pragma once

#include <memory>
#include <string>

#include "model/document/mv_document.h"
#include "script/basic_program.h"
#include "script/objmodel/script_object_model.h"

namespace objmodel_bench {

class QuietOwner : public CBProgramOwner {
 public:
  void Output(const std::u16string&) override {}
};

class OneDocument : public mv::ScriptApplication {
 public:
  int DocumentCount() const override { return 1; }
  CMVDocument* DocumentAt(int) const override { return document.get(); }
  CMVDocument* CreateNewDocument() override { return nullptr; }
  CMVDocument* OpenDocument(const std::u16string&) override { return nullptr; }
  void CloseDocument(CMVDocument&) override {}
  std::unique_ptr<CMVDocument> document = std::make_unique<CMVDocument>();
};

}  // namespace objmodel_bench
