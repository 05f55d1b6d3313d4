// A default printer with one paper, which accepts every job, for the tests
// that need a printer's paper (the preview, the paper of new drawings).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/print_provider.h"

namespace mv::apptest {

class OnePaperPrinter : public mv::PrintProvider {
 public:
  OnePaperPrinter(std::u16string name, mv::PaperInfo paper) : m_name(std::move(name)), m_paper(std::move(paper)) {}
  std::vector<mv::PrinterInfo> Printers() override {
    mv::PrinterInfo printer;
    printer.name = m_name;
    printer.isDefault = true;
    printer.papers = {m_paper};
    return {printer};
  }
  mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
    return mv::Status::Ok();
  }

 private:
  std::u16string m_name;
  mv::PaperInfo m_paper;
};

}  // namespace mv::apptest
