#include "fileformat/xml/xml_serializer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fileformat/xml/common_tags.h"
#include "fileformat/xml/new_xml_arch.h"

namespace {

// The serializer only passes the document on; any distinct address will do.
CMVDocument* FakeDocument() {
  static int storage;
  return reinterpret_cast<CMVDocument*>(&storage);
}

// Records every operation the common handlers call; Begin operations listed
// in `refuse` fail.
class RecordingReader : public CMVXmlSerializer {
 public:
  bool BeginMasters() override { return Log("BeginMasters"); }
  bool BeginMaster() override { return Log("BeginMaster"); }
  bool BeginPage() override { return Log("BeginPage"); }
  bool BeginShape() override { return Log("BeginShape"); }
  bool BeginGeometry() override { return Log("BeginGeometry"); }
  bool BeginGeometryRow() override { return Log("BeginGeometryRow"); }
  void EndMasters() override { Log("EndMasters"); }
  void EndMaster() override { Log("EndMaster"); }
  void EndPage() override { Log("EndPage"); }
  void EndShape() override { Log("EndShape"); }
  void EndGeometry() override { Log("EndGeometry"); }
  void EndGeometryRow() override { Log("EndGeometryRow"); }
  void ClearMaster() override { Log("ClearMaster"); }
  void ClearContainer() override { Log("ClearContainer"); }
  void ClearGeometry() override { Log("ClearGeometry"); }
  void ClearGeometryRow() override { Log("ClearGeometryRow"); }
  void EnterGroup() override { Log("EnterGroup"); }
  void LeaveGroup() override { Log("LeaveGroup"); }
  void ShapeStarted() override { Log("ShapeStarted"); }
  void ShapeFinished() override { Log("ShapeFinished"); }
  void BeginLoad(CMVProgressInterface*, bool setModified) override {
    Log(setModified ? "BeginLoad(modified)" : "BeginLoad");
  }
  void FinishImport(CMVProgressInterface*) override { Log("FinishImport"); }
  bool ReadPreview(CNewXmlArch&, void** result, CTagTable*) override {
    Log(result == GetResultSlot() ? "ReadPreview(own slot)" : "ReadPreview");
    return true;
  }
  bool Import(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
              CMVProgressInterface* progress) override {
    const bool ok = CMVXmlSerializer::Import(archive, document, table, element, progress);
    if (element) Log(std::string("Import ") + element + (ok ? " true" : " false"));
    return ok;
  }

  std::vector<std::string> calls;
  std::set<std::string> refuse;

 private:
  bool Log(const std::string& call) {
    calls.push_back(call);
    return refuse.count(call) == 0;
  }
};

class DocTags : public CCommonTags {
 public:
  bool RegisterTags() override {
    const CTagDelegate root(this, &DocTags::OnRootStart, nullptr);
    const CTagDelegate props(this, nullptr, &DocTags::OnDocumentPropertiesEnd);
    const CTagDelegate preview(this, nullptr, &DocTags::OnPreviewPictureEnd);
    const CTagDelegate master(this, &DocTags::OnMasterStart, &DocTags::OnMasterEnd);
    const CTagDelegate page(this, &DocTags::OnPageStart, &DocTags::OnPageEnd);
    const CTagDelegate shapes(this, &DocTags::OnShapesStart, &DocTags::OnShapesEnd);
    const CTagDelegate shape(this, &DocTags::OnShapeStart, &DocTags::OnShapeEnd);
    const CTagDelegate geom(this, &DocTags::OnGeometryStart, &DocTags::OnGeometryEnd);
    const CTagDelegate row(this, &DocTags::OnGeometryRowStart, &DocTags::OnGeometryRowEnd);
    bool ok = RegisterTag("Doc", "NULL", &root, 0);
    ok = RegisterTag("DocumentProperties", "Doc", &props, 0) && ok;
    ok = RegisterTag("PreviewPicture", "DocumentProperties", &preview, CTagItem::kKeepText) && ok;
    ok = RegisterTag("Masters", "Doc", nullptr, 0) && ok;
    ok = RegisterTag("Master", "Masters", &master, CTagItem::kKeepAttributes) && ok;
    ok = RegisterTag("Page", "Doc", &page, CTagItem::kKeepAttributes) && ok;
    for (const char* parent : {"Page", "Master", "Shape"}) ok = RegisterTag("Shapes", parent, &shapes, 0) && ok;
    ok = RegisterTag("Shape", "Shapes", &shape, CTagItem::kKeepAttributes) && ok;
    ok = RegisterTag("Geom", "Shape", &geom, 0) && ok;
    ok = RegisterTag("LineTo", "Geom", &row, CTagItem::kKeepAttributes) && ok;
    return ok;
  }
  int GetDialect() const override { return 9003; }
};

struct ImportRun {
  bool ok;
  std::vector<std::string> calls;
};

ImportRun RunImport(const std::string& xml, const std::set<std::string>& refuse = {}) {
  DocTags tags;
  EXPECT_TRUE(tags.RegisterTags());
  RecordingReader reader;
  reader.refuse = refuse;
  CNewXmlArch arch;
  EXPECT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
  const bool ok = reader.Import(arch, FakeDocument(), &tags, nullptr, nullptr);
  EXPECT_EQ(tags.GetSerializer(), &reader);
  return {ok, reader.calls};
}

using Calls = std::vector<std::string>;

TEST(XmlSerializer, ImportDrivesTheCommonHandlers) {
  const std::string xml =
      "<Doc><DocumentProperties><PreviewPicture>AAAA</PreviewPicture></DocumentProperties>"
      "<Masters><Master ID='1'><Shapes><Shape/></Shapes></Master></Masters>"
      "<Page ID='1'><Shapes><Shape><Geom><LineTo/></Geom></Shape></Shapes></Page></Doc>";
  const ImportRun run = RunImport(xml);
  EXPECT_TRUE(run.ok);
  const Calls want = {"BeginLoad(modified)",
                      "Import Doc true",  // the inner call answers at once
                      "ReadPreview(own slot)",
                      "Import DocumentProperties true",
                      "BeginMasters",  // no current library yet
                      "BeginMaster",
                      "EnterGroup",
                      "BeginShape",
                      "ShapeStarted",
                      "EndShape",
                      "ShapeFinished",
                      "LeaveGroup",
                      "EndMaster",
                      "ClearMaster",
                      "BeginPage",
                      "EnterGroup",
                      "BeginShape",
                      "ShapeStarted",
                      "BeginGeometry",
                      "BeginGeometryRow",
                      "EndGeometryRow",
                      "ClearGeometryRow",
                      "EndGeometry",
                      "ClearGeometry",
                      "EndShape",
                      "ShapeFinished",
                      "LeaveGroup",
                      "EndPage",
                      "ClearContainer",
                      "FinishImport"};
  EXPECT_EQ(run.calls, want);
}

TEST(XmlSerializer, AFailedBeginSkipsTheElement) {
  struct Case {
    const char* name;
    std::string xml;
    std::set<std::string> refuse;
    Calls want;  // between BeginLoad and FinishImport
  };
  const Case kCases[] = {
      {"shape", "<Doc><Page><Shapes><Shape><Geom/></Shape></Shapes></Page></Doc>", {"BeginShape"},
       {"BeginPage", "EnterGroup", "BeginShape", "LeaveGroup", "EndPage", "ClearContainer"}},
      {"page", "<Doc><Page><Shapes><Shape/></Shapes></Page><Page/></Doc>", {"BeginPage"},
       {"BeginPage", "BeginPage"}},
      {"masters", "<Doc><Masters><Master><Shapes/></Master></Masters></Doc>", {"BeginMasters"},
       {"BeginMasters"}},
      {"master", "<Doc><Masters><Master><Shapes/></Master></Masters></Doc>", {"BeginMaster"},
       {"BeginMasters", "BeginMaster"}},
      {"geometry row", "<Doc><Page><Shapes><Shape><Geom><LineTo/></Geom></Shape></Shapes></Page></Doc>",
       {"BeginGeometryRow"},
       {"BeginPage", "EnterGroup", "BeginShape", "ShapeStarted", "BeginGeometry", "BeginGeometryRow", "EndGeometry",
        "ClearGeometry", "EndShape", "ShapeFinished", "LeaveGroup", "EndPage", "ClearContainer"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ImportRun run = RunImport(c.xml, c.refuse);
    EXPECT_TRUE(run.ok);
    Calls want = {"BeginLoad(modified)", "Import Doc true"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back("FinishImport");
    EXPECT_EQ(run.calls, want);
  }
}

TEST(XmlSerializer, ImportPreconditionsAndOutcome) {
  DocTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  DocTags empty;
  const std::string xml = "<Doc/>";
  RecordingReader reader;
  CNewXmlArch arch;
  EXPECT_FALSE(reader.Import(arch, FakeDocument(), &tags, nullptr, nullptr));  // nothing open
  ASSERT_TRUE(arch.OpenMemory(xml.data(), xml.size()));
  EXPECT_FALSE(reader.Import(arch, nullptr, &tags, nullptr, nullptr));
  EXPECT_FALSE(reader.Import(arch, FakeDocument(), nullptr, nullptr, nullptr));
  EXPECT_FALSE(reader.Import(arch, FakeDocument(), &empty, nullptr, nullptr));
  EXPECT_FALSE(reader.Import(arch, FakeDocument(), &tags, "Doc", nullptr));  // inner call without a parse
  EXPECT_EQ(reader.calls, (Calls{"Import Doc false"}));
  reader.calls.clear();

  reader.SetPageCreated(true);
  EXPECT_TRUE(reader.ImportPart(arch, FakeDocument(), &tags, nullptr, nullptr));
  EXPECT_FALSE(reader.IsPageCreated());
  EXPECT_EQ(reader.GetDocument(), FakeDocument());
  EXPECT_EQ(reader.calls, (Calls{"BeginLoad(modified)", "Import Doc true"}));  // no finishing step

  // A malformed file: the import runs its steps and answers false.
  const std::string broken = "<Doc><Page></Doc>";
  CNewXmlArch bad;
  ASSERT_TRUE(bad.OpenMemory(broken.data(), broken.size()));
  RecordingReader second;
  EXPECT_FALSE(second.Import(bad, FakeDocument(), &tags, nullptr, nullptr));
  EXPECT_EQ(bad.GetErrorState(), CNewXmlArch::kErrParse);
  EXPECT_EQ(second.calls.back(), "FinishImport");
}

TEST(XmlSerializer, ExportAndRead) {
  CZeroXmlSerializer writer;
  CNewXmlArch arch;
  EXPECT_FALSE(writer.Export(arch, FakeDocument()));  // not open
  ASSERT_TRUE(arch.OpenMemoryOutput());
  EXPECT_FALSE(writer.Export(arch, nullptr));
  EXPECT_TRUE(writer.Export(arch, FakeDocument()));
  EXPECT_EQ(writer.GetDocument(), FakeDocument());
  EXPECT_FALSE(writer.Read(arch, *std::make_unique<DocTags>(), nullptr));  // writing, not reading

  // Read binds the table and parses; the handlers see the bound reader.
  DocTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  const std::string xml = "<Doc><Page/></Doc>";
  CNewXmlArch in;
  ASSERT_TRUE(in.OpenMemory(xml.data(), xml.size()));
  RecordingReader reader;
  EXPECT_TRUE(reader.Read(in, tags, nullptr));
  EXPECT_EQ(reader.calls, (Calls{"Import Doc true", "BeginPage", "EndPage", "ClearContainer"}));
}

TEST(XmlSerializer, FontEntries) {
  RecordingReader reader;
  reader.SetFontEntry(3, u"Arial");
  reader.SetFontEntry(7, u"Courier New");
  reader.SetFontEntry(3, u"Arial Narrow");  // the later name wins
  ASSERT_NE(reader.FindFontEntry(3), nullptr);
  EXPECT_EQ(*reader.FindFontEntry(3), u"Arial Narrow");
  EXPECT_EQ(*reader.FindFontEntry(7), u"Courier New");
  EXPECT_EQ(reader.FindFontEntry(4), nullptr);
  EXPECT_EQ(reader.GetFontEntries().size(), 2u);
}

}  // namespace
