#include "wizards/chart/memory_paper.h"

namespace mv::wizards {

MemoryShape::MemoryShape(const TreeLayout& node, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height)
    : x(x), y(y), width(width), height(height), m_node(node.Clone()) {
  m_node->x = x;
  m_node->y = y;
  m_node->extentWidth = width;
  m_node->extentHeight = height;
}

void MemoryShape::AddTo(int mode, MemoryPaper& page) const {
  if (mode != kAddToPage) return;
  auto copy = std::make_unique<MemoryShape>(*m_node, x, y, width, height);
  page.m_index[copy->m_node->Number()] = copy->m_node.get();
  page.m_shapes.push_back(std::move(copy));
}

MemoryLine::MemoryLine(const TreeLayout& begin, const TreeLayout& end, std::int32_t startX, std::int32_t startY,
                       std::int32_t endX, std::int32_t endY, std::vector<ChartPoint> path)
    : path(std::move(path)),
      startX(startX),
      startY(startY),
      endX(endX),
      endY(endY),
      m_begin(begin.Clone()),
      m_end(end.Clone()) {}

MemoryLine::MemoryLine(const MemoryLine& other)
    : MemoryLine(*other.m_begin, *other.m_end, other.startX, other.startY, other.endX, other.endY, other.path) {}

void MemoryLine::AddTo(int mode, MemoryPaper& page) const {
  if (mode != kAddToPage) return;
  TreeLayout* begin = page.IndexNode(m_begin->Number());
  TreeLayout* end = page.IndexNode(m_end->Number());
  if (begin && end) (end->IsLeaf() ? begin->LeafList() : begin->BranchList()).push_back(end);
  page.m_lines.push_back(std::make_unique<MemoryLine>(*this));
}

TreeLayout* MemoryPaper::IndexNode(std::int32_t number) const {
  auto found = m_index.find(number);
  return found == m_index.end() ? nullptr : found->second;
}

std::unique_ptr<Drawable> MemoryShapeFactory::CreateShape(const TreeLayout& node, std::int32_t x, std::int32_t y,
                                                          std::int32_t width, std::int32_t height) {
  return std::make_unique<MemoryShape>(node, x, y, width, height);
}

std::unique_ptr<Drawable> MemoryShapeFactory::CreateLine(const TreeLayout& begin, const TreeLayout& end,
                                                         std::int32_t startX, std::int32_t startY, std::int32_t endX,
                                                         std::int32_t endY, std::vector<ChartPoint> path) {
  return std::make_unique<MemoryLine>(begin, end, startX, startY, endX, endY, std::move(path));
}

}  // namespace mv::wizards
