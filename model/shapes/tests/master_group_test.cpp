#include "model/shapes/master_group.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "core/dc/mv_tool.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/tests/paint_fixture.h"

namespace {

using mv::testing::PaintDocument;

// A page-like container: the document of the fixture, the identity mapping.
class TestContainer : public CMVSIOwner, public mv::WorldTransformer, public CMVMasterGroup {
 public:
  explicit TestContainer(PaintDocument* document) : m_document(document) {}
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVMasterGroup* AsMasterGroup() override { return this; }
  CMVSIOwner* GetDocument() override { return m_document; }
  CMVSIOwner* GetMasterDoc() override { return m_document; }
  CMVSIOwner* GetPage() override { return this; }
  CMVSIOwner* FindObjectById(std::int32_t) override { return nullptr; }
  std::uint32_t NewObjectId() override { return ++lastId; }
  std::uint32_t lastId = 100;

 private:
  PaintDocument* m_document;
};

// A paint object that logs the passes it is drawn with.
class LoggingPaint : public CMVPaint {
 public:
  LoggingPaint(CMVPaintOwner* owner, char name, std::string* log) : CMVPaint(owner, name), m_name(name), m_log(log) {}
  bool PaintText(CMVTool&, int flags) override {
    *m_log += m_name;
    *m_log += static_cast<char>('0' + flags);
    return true;
  }

 private:
  char m_name;
  std::string* m_log;
};

class MasterGroupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }
  void SetUp() override {
    const char16_t* const kNames[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < 4; ++i) {
      const char name = static_cast<char>('A' + i);
      auto paint = std::make_unique<CMVPaint>(&list, static_cast<std::uint32_t>(name), MVDPoint{10, 10}, 4, 4);
      paint->NameCell().SetText(kNames[i]);
      objects[name] = &list.AddPaint(std::move(paint), nullptr);
    }
  }

  // The members' names bottom to top.
  std::string Order() const {
    std::string order;
    for (CMVPaint* paint : list.GetMembers()) order += static_cast<char>(paint->GetObjectIdValue());
    return order;
  }
  std::vector<CMVPaint*> Objects(const std::string& names) {
    std::vector<CMVPaint*> result;
    for (char name : names) result.push_back(objects[name]);
    return result;
  }

  PaintDocument document;
  TestContainer list{&document};
  std::map<char, CMVPaint*> objects;
};

TEST_F(MasterGroupTest, StackingCommandsMoveAndUndoToTheExactOrder) {
  enum Command { kBack, kFront, kBackward, kForward };
  struct Case {
    const char* name;
    Command command;
    const char* moved;
    const char* want;
  };
  const Case kCases[] = {
      {"to back, the two top ones", kBack, "DC", "CDAB"},
      {"to front, the two bottom ones", kFront, "BA", "CDAB"},
      {"backward, the top one", kBackward, "D", "ABDC"},
      {"backward, two together pass one", kBackward, "CD", "ACDB"},
      {"backward, one already at the bottom", kBackward, "A", "ABCD"},
      {"forward, the bottom one", kForward, "A", "BACD"},
      {"forward, split pair", kForward, "AC", "BADC"},
      {"forward, one already on top", kForward, "D", "ABCD"},
      {"to back of the bottom one", kBack, "A", "ABCD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Order(), "ABCD");
    CMVUndoManager undo;
    undo.Begin();
    std::vector<CMVPaint*> moved = Objects(c.moved);
    switch (c.command) {
      case kBack: list.SendToBack(&undo, moved); break;
      case kFront: list.BringToFront(&undo, moved); break;
      case kBackward: list.SendBackward(&undo, moved); break;
      case kForward: list.BringForward(&undo, moved); break;
    }
    EXPECT_EQ(Order(), c.want);
    // The list comes back in ascending index order.
    for (std::size_t i = 1; i < moved.size(); ++i) EXPECT_LT(list.IndexOf(moved[i - 1]), list.IndexOf(moved[i]));
    ASSERT_EQ(undo.GetRecordingGroup()->size(), 1u);
    CMVCommand& command = *undo.GetRecordingGroup()->front();
    EXPECT_EQ(command.GetType(), CMVMasterGroup::kCmdToBack + static_cast<int>(c.command));

    CMVUndoManager inverse;
    inverse.Begin();
    ASSERT_TRUE(mv::ApplyStackingCommand(command, &inverse));
    EXPECT_EQ(Order(), "ABCD") << "undo";
    ASSERT_EQ(inverse.GetRecordingGroup()->size(), 1u);
    CMVCommand& restored = *inverse.GetRecordingGroup()->front();
    EXPECT_EQ(restored.GetType(), command.GetType() - 4);
    CMVUndoManager again;
    again.Begin();
    ASSERT_TRUE(mv::ApplyStackingCommand(restored, &again));
    EXPECT_EQ(Order(), c.want) << "redo";
    ASSERT_TRUE(mv::ApplyStackingCommand(*again.GetRecordingGroup()->front(), nullptr));
    EXPECT_EQ(Order(), "ABCD") << "undo again";
  }
}

TEST_F(MasterGroupTest, StackingCommandOfANonMemberIsRefused) {
  CMVUndoManager undo;
  undo.Begin();
  std::vector<CMVPaint*> moved = Objects("B");
  list.BringToFront(&undo, moved);
  // The object left the list after the command was recorded.
  std::unique_ptr<CMVPaint> gone = list.Detach(*objects['B']);
  EXPECT_FALSE(mv::ApplyStackingCommand(*undo.GetRecordingGroup()->front(), nullptr));
  EXPECT_EQ(Order(), "ACD");
}

TEST_F(MasterGroupTest, InsertMoveAndDetachKeepEveryObjectOnce) {
  struct Case {
    const char* name;
    char member;
    int index;
    const char* want;
    bool recorded;
  };
  const Case kCases[] = {
      {"bottom to index 2", 'A', 2, "BCAD", true},
      {"bottom past the end", 'A', 4, "BCDA", true},
      {"bottom to -1", 'A', -1, "BCDA", true},
      {"top to the bottom", 'D', 0, "DABC", true},
      {"where it stands", 'C', 2, "ABCD", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVUndoManager undo;
    undo.Begin();
    ASSERT_TRUE(list.MoveTo(c.index, *objects[c.member], &undo));
    EXPECT_EQ(Order(), c.want);
    EXPECT_EQ(!undo.GetRecordingGroup()->empty(), c.recorded);
    if (c.recorded) {
      const CMVCommand& command = *undo.GetRecordingGroup()->front();
      EXPECT_EQ(command.GetType(), CMVPaintObjContainer::kCmdObjectAdded);
      EXPECT_EQ(command.GetTarget(), static_cast<CMVObject*>(objects[c.member]));
    }
    // Back to A B C D for the next row.
    for (char name : std::string("ABCD")) ASSERT_TRUE(list.MoveTo(name - 'A', *objects[name], nullptr));
  }

  auto e = std::make_unique<CMVPaint>(&list, 'E', MVDPoint{0, 0}, 1, 1);
  CMVPaint& added = list.InsertAt(9, std::move(e), nullptr);
  EXPECT_EQ(Order(), "ABCDE") << "an index past the end appends";
  EXPECT_EQ(added.GetOwner(), static_cast<CMVPaintOwner*>(&list));

  int index = 7;
  std::unique_ptr<CMVPaint> taken = list.Detach(*objects['B'], &index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Order(), "ACDE");
  EXPECT_EQ(list.Detach(*taken, &index), nullptr) << "a non-member";
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(list.MoveTo(0, *taken, nullptr));
  EXPECT_EQ(Order(), "ACDE");
}

TEST_F(MasterGroupTest, NullObjectIsRefusedAndTheListKept) {
  CMVUndoManager undo;
  undo.Begin();
  EXPECT_THROW((void)list.InsertAt(1, nullptr, &undo), std::invalid_argument);
  EXPECT_THROW((void)list.AddPaint(nullptr, nullptr), std::invalid_argument);
  EXPECT_EQ(Order(), "ABCD");
  EXPECT_TRUE(undo.GetRecordingGroup()->empty());
}

TEST_F(MasterGroupTest, NeighboursLookupsAndSubIdentifiers) {
  EXPECT_EQ(list.GetNextAfter(nullptr), objects['A']);
  EXPECT_EQ(list.GetNextAfter(objects['B']), objects['C']);
  EXPECT_EQ(list.GetNextAfter(objects['D']), nullptr);
  EXPECT_EQ(list.GetPrevBefore(nullptr), objects['D']);
  EXPECT_EQ(list.GetPrevBefore(objects['A']), nullptr);
  EXPECT_EQ(list.FindPaintById('C'), objects['C']);
  EXPECT_EQ(list.FindPaintById(999), nullptr);
  EXPECT_EQ(list.FindByName(u"D"), objects['D']);
  EXPECT_EQ(list.FindByName(u"X"), nullptr);
  EXPECT_EQ(list.CountDeep(), 4);
  EXPECT_TRUE(list.ContainsDeep(objects['A']));
  EXPECT_EQ(list.GetDirectContainerOf(*objects['A']), &list);

  // Every member took its own sub-identifier from the container.
  std::set<std::uint32_t> subIds;
  for (CMVPaint* paint : list.GetMembers()) subIds.insert(paint->GetSubId());
  EXPECT_EQ(subIds.size(), 4u);
  EXPECT_EQ(subIds.count(0), 0u);
  EXPECT_EQ(list.FindBySubId(objects['B']->GetSubId()), objects['B']);
  list.ClaimSubId(50);
  EXPECT_EQ(list.NextSubId(), 51u);

  CMVPaint outside(nullptr, 77);
  EXPECT_FALSE(list.ContainsDeep(&outside));
  EXPECT_EQ(list.GetDirectContainerOf(outside), nullptr);
  std::vector<CMVPaint*> sorted = {objects['D'], &outside, objects['A'], objects['C']};
  EXPECT_EQ(list.SortByStackingOrder(sorted), 3);
  EXPECT_EQ(sorted, Objects("ACD"));
}

TEST(MasterGroupDrawTest, ShadowsBeneathAllShapesDrawInTwoPasses) {
  PaintDocument document;
  TestContainer list(&document);
  std::string log;
  for (char name : {'A', 'B'}) (void)list.AddPaint(std::make_unique<LoggingPaint>(&list, name, &log), nullptr);
  CMVTool tool(254, 254, nullptr);
  list.Draw(tool, false);
  EXPECT_EQ(log, "A0B0") << "one pass, bottom to top";
  log.clear();
  list.Draw(tool, true);
  EXPECT_EQ(log, "A2B2A1B1") << "all shadows first, then the shapes without them";
}

TEST_F(MasterGroupTest, ReleaseEmptiesTheListAndServiceObjectsKeepTheirOrder) {
  CMVServiceObjContainer& services = list;
  auto first = std::make_unique<CMVPaint>(nullptr, 200);
  auto second = std::make_unique<CMVPaint>(nullptr, 201);
  CMVCommonObj* a = &services.AddService(std::move(first));
  CMVCommonObj* b = &services.InsertServiceAt(0, std::move(second));
  EXPECT_EQ(services.GetNextServiceAfter(nullptr), b);
  EXPECT_EQ(services.GetNextServiceAfter(b), a);
  EXPECT_EQ(services.GetNextServiceAfter(a), nullptr);
  EXPECT_EQ(list.FindServiceObjById(200), a);
  EXPECT_EQ(a->GetOwner(), static_cast<CMVPaintOwner*>(&list)) << "the container owns its service objects";
  EXPECT_TRUE(list.Contains(a));
  EXPECT_TRUE(list.ContainsDeep(a));

  list.ReleaseMembers(0);
  list.ReleaseServices(0);
  EXPECT_EQ(list.GetPaintCount(), 0);
  EXPECT_EQ(list.GetServiceCount(), 0);
  EXPECT_EQ(list.GetNextAfter(nullptr), nullptr);
}

}  // namespace
