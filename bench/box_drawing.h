// The drawing the reading and writing benchmarks time, at the sizes they
// time it: a page of boxes on a grid, 100 a row, each with a line, a fill,
// a text and a connection point, and a connector from each box to the next,
// its begin glued to the connection point of the box before and its end to
// the box as a whole. The Visio benchmarks read it as a file, the native
// ones start from it built in a document; both hold the same boxes, texts,
// points and glue.
#pragma once

#include <array>
#include <memory>
#include <string>

class CMVDocument;

namespace mv::bench {

// The drawing sizes, in boxes, that the benchmarks compare: the cost per
// box must not grow from the first to the last.
inline constexpr std::array<int, 3> kBoxCounts = {1000, 10000, 100000};

// Whether the Visio file's connectors carry the routes a drawing program
// stores with them: with kStored each connector within a row is stored as
// the straight line its glue gives it, and the connectors climbing to the
// next row, whose sides the router picks, are stored without one.
enum class BoxRoutes { kNone, kStored };

// The drawing as a Visio XML file.
std::string MakeBoxDrawing(int boxes, BoxRoutes routes = BoxRoutes::kNone);

// The formula engine and the object classes the documents need; once a
// process, any number of calls.
void InstallDocumentClasses();

// The drawing built in a new document of one page, recalculated: every
// glued end where its target puts it. Installs the classes first.
std::unique_ptr<CMVDocument> MakeBoxDocument(int boxes);

}  // namespace mv::bench
