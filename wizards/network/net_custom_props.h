// The custom properties written into each network shape: the resource's
// full name, and its comment, addresses, server types and version when
// known.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/layout_nodes.h"

namespace mv::wizards::network {

// One "CustomProp" element, written whole when made.
class CustomProp : public Tag {
 public:
  CustomProp(Output output, std::int32_t index, const char16_t* label, const char16_t* prompt,
             const std::u16string& value);
};

// "CustomProps" with one property a known value; closed when destroyed.
class NetCustomProps : public Tag {
 public:
  NetCustomProps(Output output, const NetNode& node);
};

class NetCustomPropsFactory : public ExtraShapeFactory {
 public:
  // Nothing for a node that is not a network node.
  std::unique_ptr<Entity> CreateEntity(Output output, TreeLayout& node) override;
};

}  // namespace mv::wizards::network
