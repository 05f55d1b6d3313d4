#include "fileformat/xml/xml_name_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Names as the scanner hands them over: inside a larger buffer, the bytes
// after a name being whatever follows it in the document.
TEST(XmlNamePoolTest, OneAddressPerNameWhateverFollowsIt) {
  CXmlNamePool pool;
  const std::vector<std::string> names = {"X", "Y", "PinX", "PinY", "LocPinX", "LocPinY", "Geometry", "Geometry1",
                                          "Connection", "ConnectionABCD", "ConnectionABCE", "SixteenBytesLong",
                                          "SixteenBytesLonger", "a-b.c_d:e"};
  std::vector<const char*> first;
  for (const std::string& name : names) {
    const std::string buffer = name + " attribute='1'>";
    const char* pooled = pool.Intern(std::string_view(buffer).substr(0, name.size()), buffer.size());
    EXPECT_EQ(std::string_view(pooled), name) << "terminated copy";
    for (const char* other : first) EXPECT_NE(other, pooled) << name;
    first.push_back(pooled);
  }
  // The same names again, followed by other bytes and with nothing readable
  // past their end: a whole-word load must not take in the bytes after.
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (const std::string& tail : {std::string(">"), std::string("/>\n<Next>"), std::string("")}) {
      const std::string buffer = names[i] + tail;
      const std::string_view name(buffer.data(), names[i].size());
      EXPECT_EQ(pool.Intern(name, buffer.size()), first[i]) << names[i] << " then '" << tail << "'";
    }
  }
}

TEST(XmlNamePoolTest, ManyNamesSurviveTheTableGrowing) {
  CXmlNamePool pool;
  std::vector<std::string> names;
  std::vector<const char*> pooled;
  for (int i = 0; i < 500; ++i) {
    names.push_back("n" + std::to_string(i * 7919));
    pooled.push_back(pool.Intern(names.back(), names.back().size()));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(pool.Intern(names[i], names[i].size()), pooled[i]);
    EXPECT_EQ(std::string_view(pooled[i]), names[i]);
  }
}

TEST(XmlNamePoolTest, EachNameKeepsANoteOfItsOwn) {
  CXmlNamePool pool;
  const std::vector<std::string> names = {"X", "Shape", "Geometry", "ConnectionABCD"};
  std::vector<const char*> pooled;
  for (const std::string& name : names) {
    pooled.push_back(pool.Intern(name, name.size()));
    EXPECT_EQ(CXmlNamePool::Note(pooled.back()), 0u) << name;
  }
  for (std::size_t i = 0; i < pooled.size(); ++i) CXmlNamePool::Note(pooled[i]) = 100 + i;
  // Many more names: the pool's table grows, the copies and their notes stay.
  for (int i = 0; i < 300; ++i) {
    const std::string other = "m" + std::to_string(i);
    (void)pool.Intern(other, other.size());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(pool.Intern(names[i], names[i].size()), pooled[i]);
    EXPECT_EQ(CXmlNamePool::Note(pooled[i]), 100 + i) << names[i];
    EXPECT_EQ(std::string_view(pooled[i]), names[i]) << "the note is not the name's bytes";
  }
}

TEST(XmlNamePoolTest, SpellsComparesOnlyTheNamesBytes) {
  CXmlNamePool pool;
  const char* pin = pool.Intern("PinX", 4);
  const char* section = pool.Intern("ConnectionABCD", 14);
  const char* words = pool.Intern("SixteenBytesLong", 16);
  struct Case {
    const char* pooled;
    std::size_t length;
    std::string bytes;  // what the end tag holds from the name on
    bool spells;
  } const cases[] = {
      {pin, 4, "PinX>", true},
      {pin, 4, "PinX>   and more text after it", true},
      {pin, 4, "PinY>   and more text after it", false},
      {pin, 4, "pinX>   and more text after it", false},
      {pin, 4, "PinX", true},  // nothing readable past the name
      {section, 14, "ConnectionABCD>", true},
      {section, 14, "ConnectionABCE>", false},
      {section, 14, "ConnectionABCD   >", true},
      {section, 14, "ConnectionABCE   >", false},  // the last byte, in the second word
      {section, 14, "DonnectionABCD   >", false},
      {section, 14, "ConnectionABCD", true},
      {section, 14, "ConnectionABCE", false},
      {words, 16, "SixteenBytesLong>", true},
      {words, 16, "SixteenBytesLonG>  and more", false},
      {words, 16, "SixteenBytesLong", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CXmlNamePool::Spells(c.pooled, c.length, c.bytes.data(), c.bytes.size()), c.spells) << c.bytes;
}

}  // namespace
