// The print list: the page indices a print job goes through, in document
// order.
#pragma once

#include <cstdint>
#include <vector>

class CMVDocument;

namespace mv {
// Every page of the document: the model has no background pages to leave
// out.
std::vector<std::int32_t> BuildPrintList(const CMVDocument& document);
}  // namespace mv
