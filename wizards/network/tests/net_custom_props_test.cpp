// The custom properties of a network shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "wizards/network/net_custom_props.h"

namespace mv::wizards::network {
namespace {

std::string Written(TreeLayout& node) {
  std::FILE* file = std::tmpfile();
  {
    NetCustomPropsFactory factory;
    auto entity = factory.CreateEntity(FileOutput(file), node);
  }
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

std::string Property(int ix, const char* label, const char* prompt, const char* value) {
  return std::string("\n<CustomProp IX='") + std::to_string(ix) + "'>\n<Format>fff</Format>\n\n<Invisible>FALSE</Invisible>\n" +
         "\n<Label>" + label + "</Label>\n\n<Prompt>" + prompt + "</Prompt>\n\n<Type>0</Type>\n\n<Value>" + value +
         "</Value>\n\n<Verify>FALSE</Verify>\n</CustomProp>\n";
}

TEST(NetCustomPropsTest, WritesTheNameAlwaysAndEveryOtherValueItHas) {
  NetNode server;
  server.name = u"\\\\ALPHA";
  server.comment = u"R&D";
  server.ipList = u"";  // an unknown host still has the property
  server.serverType = u" Workstation;";
  server.serverVersion = u"6.1";
  EXPECT_EQ(Written(server), "\n<CustomProps>" + Property(1, "Name", "Full resource name", "\\\\ALPHA") +
                                 Property(2, "Comment", "", "R&amp;D") +
                                 Property(3, "IP", "Computer IP addresses", "") +
                                 Property(4, "Servers", "", " Workstation;") +
                                 Property(5, "ServerVersion", "", "6.1") + "</CustomProps>\n");
  // Without a comment the properties after it close up: the reader makes
  // rows only in order and would drop them after a gap.
  server.comment.reset();
  server.serverVersion.reset();
  EXPECT_EQ(Written(server), "\n<CustomProps>" + Property(1, "Name", "Full resource name", "\\\\ALPHA") +
                                 Property(2, "IP", "Computer IP addresses", "") +
                                 Property(3, "Servers", "", " Workstation;") + "</CustomProps>\n");
  NetNode share;
  share.name = u"\\\\ALPHA\\docs";
  EXPECT_EQ(Written(share), "\n<CustomProps>" + Property(1, "Name", "Full resource name", "\\\\ALPHA\\docs") +
                                "</CustomProps>\n");
  TagNode page;
  NetCustomPropsFactory factory;
  EXPECT_EQ(factory.CreateEntity(FileOutput(stdout), page), nullptr);
}

}  // namespace
}  // namespace mv::wizards::network
