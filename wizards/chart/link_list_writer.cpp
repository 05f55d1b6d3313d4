#include "wizards/chart/link_list_writer.h"

#include <memory>

#include "wizards/chart/element_writer.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tree_walkers.h"

namespace mv::wizards {

namespace {

// One link, complete when made.
class HrefTag : public Entity {
 public:
  HrefTag(Output output, const TreeLayout& node) : Entity(output) {
    const auto* typed = dynamic_cast<const PTreeNode*>(&node);
    const std::u16string url = typed ? typed->name : std::u16string();
    const std::u16string caption = typed ? typed->caption : std::u16string();
    Write("<a href='");
    Write(EscapeAttribute(url));
    Write("'>");
    Write(EscapeText(caption.empty() ? url : caption));
    Write("</a>");
  }
};

class LiTag : public Tag {
 public:
  LiTag(Output output, const TreeLayout& node) : Tag(output, "li") { HrefTag{output, node}; }
};

class UlTag : public Tag {
 public:
  UlTag(Output output, const TreeLayout& node) : Tag(output, "li") {
    HrefTag{output, node};
    m_list = std::make_unique<Tag>(output, "ul");
  }
  ~UlTag() override { m_list.reset(); }

 private:
  std::unique_ptr<Tag> m_list;
};

class HtmlLiFactory : public Entity4WalkerFactory {
 public:
  explicit HtmlLiFactory(Output output) : m_output(output) {}
  std::unique_ptr<Entity> CreateEntity(TreeLayout& node, std::int32_t, TreeLayout*) override {
    if (node.LeafList().empty() && node.BranchList().empty()) return std::make_unique<LiTag>(m_output, node);
    return std::make_unique<UlTag>(m_output, node);
  }

 private:
  Output m_output;
};

}  // namespace

void WriteLinkList(std::FILE* file, const MemoryPaper& page) {
  if (!page.Root()) return;
  {
    const Output output = FileOutput(file);
    Tag html(output, "html");
    Tag body(output, "body");
    HtmlLiFactory factory(output);
    VTreeWalker(page.Root(), factory, 0);
  }
}

}  // namespace mv::wizards
