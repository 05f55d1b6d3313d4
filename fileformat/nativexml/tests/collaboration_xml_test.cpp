// Collaboration XML: a task plan and a mind map become boxes joined by glued
// connectors with their item tree, which a tree layout arranges; the check
// tables tell the two kinds and foreign data apart without building
// anything; what the copy writes reads back.
#include "fileformat/nativexml/collaboration_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "core/property_numbers.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/layout_node.h"
#include "model/connectors/layout_params.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/tree_layout.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/text/text_object.h"

namespace {

const char kPlan[] =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<CopyPasteCollaborationXMLFormat Sender='Tasks'>"
    "<Task Name='House' ID='1'><Task Name='Walls &amp; roof' ID='2'/><Task Name='Garden' ID='3'>"
    "<Task Name='Trees' ID='4'/></Task></Task>"
    "</CopyPasteCollaborationXMLFormat>";
const char kMap[] =
    "<?xml version='1.0'?><CopyPasteCollaborationXMLFormat Sender='MindMap'>"
    "<Topic Text='Trip'><Topic Text='Train'/></Topic></CopyPasteCollaborationXMLFormat>";

class CollaborationXmlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
  }
};

template <class Check>
bool IsOfKind(const std::string& xml, CCollaborationXMLSerializer& reader) {
  CNewXmlArch archive;
  if (!archive.OpenMemory(xml.data(), xml.size())) return false;
  Check table;
  if (!table.RegisterTags()) return false;
  return reader.ReadArchive(archive, table);
}

TEST_F(CollaborationXmlTest, CheckTablesTellTheKindsApart) {
  CWBSXMLSerializer tasks;
  CFlowChartXMLSerializer map;
  EXPECT_TRUE(IsOfKind<CWBSTags_CheckClipboard>(kPlan, tasks));
  EXPECT_FALSE(IsOfKind<CFlowChartTags_CheckClipboard>(kPlan, map));
  EXPECT_TRUE(IsOfKind<CFlowChartTags_CheckClipboard>(kMap, map));
  EXPECT_FALSE(IsOfKind<CWBSTags_CheckClipboard>(kMap, tasks));
  EXPECT_FALSE(IsOfKind<CWBSTags_CheckClipboard>("<CopyPasteCollaborationXMLFormat/>", tasks));
  EXPECT_FALSE(IsOfKind<CWBSTags_CheckClipboard>("<Other Sender='Tasks'/>", tasks));
  EXPECT_FALSE(IsOfKind<CWBSTags_CheckClipboard>("<CopyPasteCollaborationXMLFormat Sender='Tasks'>", tasks));
}

TEST_F(CollaborationXmlTest, TaskPlanBecomesAGluedTreeThatTheLayoutArranges) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Plan");
  CNewXmlArch archive;
  ASSERT_TRUE(archive.OpenMemory(kPlan, sizeof kPlan - 1));
  CWBSTags table;
  ASSERT_TRUE(table.RegisterTags());
  CWBSXMLSerializer reader;
  ASSERT_TRUE(reader.Read(archive, &doc, &table, nullptr, &page)) << archive.GetMessages();
  EXPECT_EQ(reader.GetItemCount(), 4);
  // Four boxes and three connectors.
  ASSERT_EQ(page.GetPaintCount(), 7);
  CMVLayoutNode* root = reader.GetLayoutRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildren().size(), 1u);
  const CMVLayoutNode& house = *root->GetChildren()[0];
  ASSERT_EQ(house.GetChildren().size(), 2u);
  EXPECT_EQ(house.GetChildren()[1]->GetChildren().size(), 1u);
  auto* houseShape = dynamic_cast<CMVPaint*>(house.GetShape());
  ASSERT_NE(houseShape, nullptr);
  ASSERT_NE(houseShape->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(houseShape->GetTextBlockIfAny()->GetString(), u"House");
  EXPECT_EQ(dynamic_cast<CMVPaint*>(house.GetChildren()[0]->GetShape())->GetTextBlockIfAny()->GetString(),
            u"Walls & roof");
  auto* line = dynamic_cast<CMVConnector*>(page.GetPaintAt(2));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetCell(MVPT_CONNECTOBJBEGIN, 0, 0)->GetInt(), static_cast<int>(houseShape->GetObjectIdValue()));

  CMVLayoutParams params;
  CMVTreeLayout layout(params, nullptr);
  doc.BeginChange(false);
  layout.Run(*root, nullptr);
  (void)doc.EndChange(false);
  const double houseY = house.GetShape()->GetCell(MVPT_GPINY, 0, 0)->GetDouble();
  const double wallsY = house.GetChildren()[0]->GetShape()->GetCell(MVPT_GPINY, 0, 0)->GetDouble();
  const double wallsX = house.GetChildren()[0]->GetShape()->GetCell(MVPT_GPINX, 0, 0)->GetDouble();
  const double gardenX = house.GetChildren()[1]->GetShape()->GetCell(MVPT_GPINX, 0, 0)->GetDouble();
  EXPECT_NE(houseY, wallsY) << "levels are rows of their own";
  EXPECT_NE(wallsX, gardenX) << "siblings stand side by side";
}

TEST_F(CollaborationXmlTest, ForeignDataBuildsNothingAndSaysWhy) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Plan");
  CNewXmlArch archive;
  ASSERT_TRUE(archive.OpenMemory(kMap, sizeof kMap - 1));
  CWBSTags table;
  ASSERT_TRUE(table.RegisterTags());
  CWBSXMLSerializer reader;
  EXPECT_FALSE(reader.Read(archive, &doc, &table, nullptr, &page));
  EXPECT_EQ(page.GetPaintCount(), 0);
  EXPECT_NE(archive.GetMessages().find("not Tasks collaboration XML"), std::string::npos) << archive.GetMessages();
}

TEST_F(CollaborationXmlTest, WhatTheCopyWritesReadsBack) {
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "nested" : "flat");
    const std::string xml = mv::nxml::WriteCollaborationXml("MindMap", {u"Trip", u"Train <fast>", u"Caf\u00e9"}, nested);
    CMVDocument doc;
    CNewXmlArch archive;
    ASSERT_TRUE(archive.OpenMemory(xml.data(), xml.size()));
    CFlowChartTags table;
    ASSERT_TRUE(table.RegisterTags());
    CFlowChartXMLSerializer reader;
    ASSERT_TRUE(reader.Read(archive, &doc, &table, nullptr)) << archive.GetMessages() << xml;
    EXPECT_EQ(reader.GetItemCount(), 3);
    EXPECT_EQ(reader.GetLayoutRoot()->GetChildren().size(), nested ? 1u : 3u);
    const CMVLayoutNode* last = reader.GetLayoutRoot();
    while (!last->GetChildren().empty()) last = last->GetChildren().back().get();
    EXPECT_EQ(dynamic_cast<CMVPaint*>(last->GetShape())->GetTextBlockIfAny()->GetString(), u"Caf\u00e9");
  }
}

}  // namespace
