// Writes a drawn chart page as a native XML document.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "wizards/chart/element_writer.h"

namespace mv::wizards {

class MemoryPaper;
class TreeLayout;

enum ConnectorKind : int { kTreeConnector = 0, kChartConnector = 1, kCircleConnector = 2 };

// Writes further elements inside a node's shape element.
class ExtraShapeFactory {
 public:
  virtual ~ExtraShapeFactory() = default;
  virtual std::unique_ptr<Entity> CreateEntity(Output output, TreeLayout& node) = 0;
};

// The page's shapes reached breadth-first within `walkLimit` and the lines
// between them. The page is first moved so that its shapes start at 0, 0.
void WriteChartDocument(std::FILE* file, MemoryPaper& page, int connectorKind, std::int32_t walkLimit,
                        ExtraShapeFactory* extraFactory, bool withHyperlinks);

// Runs `write` on a new file beside `path` and puts it in place of `path`
// only when everything was written; false, with `path` untouched, otherwise.
bool WriteFileReplacing(const std::filesystem::path& path, const std::function<void(std::FILE*)>& write);

}  // namespace mv::wizards
