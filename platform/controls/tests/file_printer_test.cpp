// The CUPS provider on a system without any print queue.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/controls/print_provider.h"

namespace mv::testing {
namespace {

TEST(CupsPrinters, WithoutAQueueTheFilePrinterIsTheDefault) {
  // A server that cannot be reached has no queues.
  cupsSetServer("/nonexistent/cups.sock");
  const std::vector<PrinterInfo> printers = MakeCupsPrintProvider()->Printers();
  cupsSetServer(nullptr);
  ASSERT_EQ(printers.size(), 1u);
  const PrinterInfo& file = printers[0];
  EXPECT_EQ(file.name, kFilePrinterName);
  EXPECT_TRUE(file.isDefault);
  const bool hasDefaultPaper =
      std::any_of(file.papers.begin(), file.papers.end(), [&](const PaperInfo& p) { return p.code == file.defaultPaper; });
  EXPECT_TRUE(hasDefaultPaper);
  EXPECT_FALSE(MakeCupsPrintProvider()->Submit(file.name, "/dev/null", u"job", 1).ok())
      << "its jobs are saved by the print command, never sent";
}

}  // namespace
}  // namespace mv::testing
