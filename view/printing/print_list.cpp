#include "view/printing/print_list.h"

#include "model/document/mv_document.h"

namespace mv {
std::vector<std::int32_t> BuildPrintList(const CMVDocument& document) {
  std::vector<std::int32_t> list;
  for (std::int32_t i = 0; i < document.GetPageCount(); ++i) list.push_back(i);
  return list;
}
}  // namespace mv
