// Compares two documents as the model holds them: settings, tables, pages,
// layers, styles and every object with its cells, text, members, guides,
// picture resource and embedded item. Used where two formats differ in
// bytes by design but must carry the same document.
#pragma once

#include <string>
#include <vector>

class CMVDocument;

namespace mv::test {

// One line per difference, naming where it is; empty when the two agree.
std::vector<std::string> CompareDocuments(CMVDocument& expected, CMVDocument& actual);

}  // namespace mv::test
