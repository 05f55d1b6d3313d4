// The project a report file belongs to: the last Project element, its name
// letter case ignored, its decimal ID.
#include <gtest/gtest.h>

#include <string>

#include "app/report_book.h"

namespace {

TEST(ReportProject, TheLastProjectElementWins) {
  struct Case {
    const char* name;
    std::string xml;
    std::u16string project;
    std::int32_t id;
  };
  const Case kCases[] = {
      {"one project", "<Report><Project Name='House' ID='7'/></Report>", u"House", 7},
      {"the last of several, any letter case", "<R><Project Name='A' ID='1'/><PROJECT Name='B' ID='2'/></R>", u"B", 2},
      {"names in UTF-8", "<R><Project Name='\xC3\xA9t\xC3\xA9' ID='12'/></R>", u"\u00E9t\u00E9", 12},
      {"no project", "<Report><Task Name='x' ID='3'/></Report>", u"", 0},
      {"not XML", "plain text", u"", 0},
      {"a project beyond the first chunk",
       "<Report>" + std::string(3000, ' ') + "<Project Name='Far' ID='44'/></Report>", u"Far", 44},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CGetProjectNameByReportXML project(c.xml.data(), c.xml.size());
    EXPECT_EQ(project.GetName(), c.project);
    EXPECT_EQ(project.GetId(), c.id);
  }
  const CGetProjectNameByReportXML missing(std::string("/nonexistent-mavelin/report.xml"));
  EXPECT_EQ(missing.GetName(), u"");
  EXPECT_EQ(missing.GetId(), 0);
}

}  // namespace
