// A report file of the companion planning program, read for the project it
// belongs to.
#include <cstdint>

#include "app/report_book.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(report_project) {
  const CGetProjectNameByReportXML project(reinterpret_cast<const char*>(data), size);
  (void)project.GetName();
  (void)project.GetId();
}
