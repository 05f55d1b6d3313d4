#include "wizards/network/net_custom_props.h"

#include <optional>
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
  // Numbered as written: a reader makes rows only in order, so a gap left
  // by a missing comment would lose the addresses and types after it.
  std::int32_t index = 0;
  const auto write = [&](const char16_t* label, const char16_t* prompt, const std::optional<std::u16string>& value) {
    if (value) CustomProp(output, ++index, label, prompt, *value);
  };
  CustomProp(output, ++index, u"Name", u"Full resource name", node.name);
  write(u"Comment", u"", node.comment);
  write(u"IP", u"Computer IP addresses", node.ipList);
  write(u"Servers", u"", node.serverType);
  write(u"ServerVersion", u"", node.serverVersion);
}

std::unique_ptr<Entity> NetCustomPropsFactory::CreateEntity(Output output, TreeLayout& node) {
  const auto* network = dynamic_cast<const NetNode*>(&node);
  if (!network) return nullptr;
  return std::make_unique<NetCustomProps>(output, *network);
}

}  // namespace mv::wizards::network
