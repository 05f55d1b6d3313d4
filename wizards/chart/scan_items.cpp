#include "wizards/chart/scan_items.h"

#include "wizards/chart/item_store.h"

namespace mv::wizards {

ShapePTree::ShapePTree(std::int32_t number, ShapePTree* parent, std::u16string name, std::u16string caption,
                       const TypeSelector* selector, std::int32_t type)
    : m_parent(parent),
      m_number(number),
      m_name(std::move(name)),
      m_caption(std::move(caption)),
      m_type(type == kUnknownWebType && selector ? selector->SelectType(m_name) : type),
      m_depth(parent ? parent->Depth() + 1 : 1) {}

NetItem::~NetItem() = default;

RootNetItem::RootNetItem() : NetItem(1, nullptr, u"root", u"root", nullptr, kNetworkType) {}

}  // namespace mv::wizards
