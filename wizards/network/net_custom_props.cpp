#include "wizards/network/net_custom_props.h"

#include <string>

namespace mv::wizards::network {

CustomProp::CustomProp(Output output, std::int32_t index, const char16_t* label, const char16_t* prompt,
                       const std::u16string& value)
    : Tag(output, "CustomProp", "IX='" + std::to_string(index) + "'") {
  StringTag(output, "Format", u"fff");
  StringTag(output, "Invisible", u"FALSE");
  StringTag(output, "Label", label);
  StringTag(output, "Prompt", prompt);
  IntTag(output, "Type", 0);
  StringTag(output, "Value", value);
  StringTag(output, "Verify", u"FALSE");
}

NetCustomProps::NetCustomProps(Output output, const NetNode& node) : Tag(output, "CustomProps") {
  CustomProp(output, 1, u"Name", u"Full resource name", node.name);
  if (node.comment) CustomProp(output, 2, u"Comment", u"", *node.comment);
  if (node.ipList) CustomProp(output, 3, u"IP", u"Computer IP addresses", *node.ipList);
  if (node.serverType) CustomProp(output, 4, u"Servers", u"", *node.serverType);
  if (node.serverVersion) CustomProp(output, 5, u"ServerVersion", u"", *node.serverVersion);
}

std::unique_ptr<Entity> NetCustomPropsFactory::CreateEntity(Output output, TreeLayout& node) {
  const auto* network = dynamic_cast<const NetNode*>(&node);
  if (!network) return nullptr;
  return std::make_unique<NetCustomProps>(output, *network);
}

}  // namespace mv::wizards::network
