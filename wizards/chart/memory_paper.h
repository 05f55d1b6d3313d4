// The in-memory page a laid-out chart is drawn into: shapes, connecting
// lines and, linked by the lines, a tree of the page's own node copies.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "wizards/chart/layout_nodes.h"

namespace mv::wizards {

class MemoryPaper;

// The only drawing mode that adds anything to a page.
constexpr int kAddToPage = 3;

class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void AddTo(int mode, MemoryPaper& page) const = 0;
};

class MemoryShape : public Drawable {
 public:
  // Clones `node` and places the clone at (x, y) with the given extent.
  MemoryShape(const TreeLayout& node, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void AddTo(int mode, MemoryPaper& page) const override;

  TreeLayout& Node() const { return *m_node; }
  std::int32_t x, y, width, height;

 private:
  std::unique_ptr<TreeLayout> m_node;
};

class MemoryLine : public Drawable {
 public:
  MemoryLine(const TreeLayout& begin, const TreeLayout& end, std::int32_t startX, std::int32_t startY,
             std::int32_t endX, std::int32_t endY, std::vector<ChartPoint> path);
  MemoryLine(const MemoryLine& other);
  void AddTo(int mode, MemoryPaper& page) const override;

  const TreeLayout& Begin() const { return *m_begin; }
  const TreeLayout& End() const { return *m_end; }
  std::vector<ChartPoint> path;
  std::int32_t startX, startY, endX, endY;

 private:
  std::unique_ptr<TreeLayout> m_begin;
  std::unique_ptr<TreeLayout> m_end;
};

class MemoryPaper {
 public:
  std::vector<std::unique_ptr<MemoryShape>>& Shapes() { return m_shapes; }
  const std::vector<std::unique_ptr<MemoryShape>>& Shapes() const { return m_shapes; }
  std::vector<std::unique_ptr<MemoryLine>>& Lines() { return m_lines; }
  const std::vector<std::unique_ptr<MemoryLine>>& Lines() const { return m_lines; }
  // The node of the shape added for `number`; null when none was.
  TreeLayout* IndexNode(std::int32_t number) const;
  // The node of the first shape: where walks start; null on an empty page.
  TreeLayout* Root() const { return m_shapes.empty() ? nullptr : &m_shapes.front()->Node(); }

 private:
  friend class MemoryShape;
  friend class MemoryLine;
  std::vector<std::unique_ptr<MemoryShape>> m_shapes;
  std::vector<std::unique_ptr<MemoryLine>> m_lines;
  std::map<std::int32_t, TreeLayout*> m_index;
};

class DrawNodeFactory {
 public:
  virtual ~DrawNodeFactory() = default;
  virtual std::unique_ptr<Drawable> CreateShape(const TreeLayout& node, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height) = 0;
  virtual std::unique_ptr<Drawable> CreateLine(const TreeLayout& begin, const TreeLayout& end, std::int32_t startX,
                                               std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                               std::vector<ChartPoint> path) = 0;
};

class MemoryShapeFactory : public DrawNodeFactory {
 public:
  std::unique_ptr<Drawable> CreateShape(const TreeLayout& node, std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height) override;
  std::unique_ptr<Drawable> CreateLine(const TreeLayout& begin, const TreeLayout& end, std::int32_t startX,
                                       std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                       std::vector<ChartPoint> path) override;
};

}  // namespace mv::wizards
