#include "core/undo_manager.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CMVCommand> Command(int type, CMVObject* target = nullptr) {
  return std::make_unique<CMVCommand>(type, target, 0);
}

// Records one group holding the given command types.
void Record(CMVUndoManager& undo, std::initializer_list<int> types) {
  undo.Begin();
  for (int type : types) undo.Add(Command(type));
  (void)undo.End();
}

TEST(UndoManagerTest, DepthDropsTheOldestGroup) {
  CMVUndoManager undo;
  Record(undo, {86});  // the first action: Move Object
  for (int i = 0; i < 29; ++i) Record(undo, {260});
  Record(undo, {47});  // the 31st: Size Object
  EXPECT_EQ(undo.GetGroupCount(), 30);
  EXPECT_EQ(undo.GetPosition(), 29);
  EXPECT_EQ(undo.GetUndoMenuText(), u"&Undo Size Object \tCtrl+Z");
  // The oldest group left is one of the 29 plain sets, not the move.
  for (int i = 0; i < 30; ++i) ASSERT_NE(undo.TakeForUndo(), nullptr);
  EXPECT_EQ(undo.GetPosition(), -1);
  EXPECT_EQ(undo.GetUndoMenuText(), u"Can't Undo");
}

TEST(UndoManagerTest, NewActionAfterUndoDeletesRedoGroups) {
  CMVUndoManager undo;
  Record(undo, {86});
  Record(undo, {45});
  (void)undo.TakeForUndo();
  EXPECT_TRUE(undo.CanRedo());
  EXPECT_EQ(undo.GetRedoMenuText(), u"&Redo Rotate Object \tCtrl+Y");
  Record(undo, {47});
  EXPECT_EQ(undo.GetGroupCount(), 2);
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.GetRedoMenuText(), u"Can't Redo");
  EXPECT_EQ(undo.GetUndoMenuText(), u"&Undo Size Object \tCtrl+Z");
}

TEST(UndoManagerTest, CommandOutsideAGroupDropsRedoGroupsInsteadOfReviving) {
  CMVUndoManager undo;
  Record(undo, {86});
  Record(undo, {45});
  (void)undo.TakeForUndo();
  ASSERT_EQ(undo.GetPosition(), 0);
  undo.Add(Command(260));  // nothing recording: destroyed
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_EQ(undo.GetGroupCount(), 1);
  EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoManagerTest, EmptyBracketKeepsHistory) {
  CMVUndoManager undo;
  Record(undo, {86});
  undo.Begin();
  EXPECT_FALSE(undo.End());
  EXPECT_EQ(undo.GetGroupCount(), 1);
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_FALSE(undo.IsRecording());
}

TEST(UndoManagerTest, LoweringDepthKeepsPositionOnSameGroup) {
  CMVUndoManager undo;
  for (int i = 0; i < 30; ++i) Record(undo, {260});
  MVUndoGroup* last = undo.CurrentGroup();
  undo.SetDepth(10);
  EXPECT_EQ(undo.GetGroupCount(), 10);
  EXPECT_EQ(undo.GetPosition(), 9);
  EXPECT_EQ(undo.CurrentGroup(), last);
  undo.SetDepth(0);
  EXPECT_EQ(undo.GetDepth(), 1);
}

TEST(UndoManagerTest, GroupTextPriority) {
  struct Case {
    const char* name;
    std::initializer_list<int> types;
    const char16_t* want;
  };
  const Case kCases[] = {
      {"strong beats a later weak", {86, 155}, u"&Undo Move Object \tCtrl+Z"},
      {"weak alone", {155}, u"&Undo Modify Text Properties \tCtrl+Z"},
      {"immediate wins", {86, 191}, u"&Undo Set Text \tCtrl+Z"},
      {"first strong of several", {86, 45}, u"&Undo Move Object \tCtrl+Z"},
      {"no text of its own", {5}, u"&Undo\tCtrl+Z"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVUndoManager undo;
    Record(undo, c.types);
    EXPECT_EQ(undo.GetUndoMenuText(), c.want);
  }
}

TEST(UndoManagerTest, PairedTypesNameTheInverseForRedo) {
  CMVUndoManager undo;
  Record(undo, {92});  // add object
  MVUndoGroup* group = undo.TakeForUndo();
  // Undo replaces the group's commands by the inverse (a delete, 91), whose
  // redo text names what Redo does again: add the object.
  undo.Begin();
  undo.Add(Command(91));
  ASSERT_TRUE(undo.End(group));
  EXPECT_EQ(group->size(), 1u);
  EXPECT_EQ(undo.GetRedoMenuText(), u"&Redo Add Object \tCtrl+Y");
}

TEST(UndoManagerTest, ReopenAndDropAndLastIsAdd) {
  CMVUndoManager undo;
  Record(undo, {260});
  undo.Begin();
  undo.Add(Command(261));
  ASSERT_TRUE(undo.ReopenLastGroup(false));
  EXPECT_EQ(undo.GetRecordingGroup()->size(), 2u);
  EXPECT_EQ(undo.GetGroupCount(), 0);
  EXPECT_EQ(undo.GetPosition(), -1);
  CMVObject* object = reinterpret_cast<CMVObject*>(&undo);
  undo.Add(Command(92, object));
  EXPECT_FALSE(undo.LastIsAddOf(object));
  EXPECT_TRUE(undo.LastIsAddOf(nullptr));
  ASSERT_TRUE(undo.End());
  EXPECT_TRUE(undo.DropCurrentGroup());
  EXPECT_EQ(undo.GetGroupCount(), 0);
  EXPECT_FALSE(undo.DropCurrentGroup());
}

TEST(CommandTest, RecordsOwnTheirStateAndDetach) {
  struct Probe final : MVCommandRecord {
    explicit Probe(int* c) : counter(c) {}
    ~Probe() override {
      if (counter) ++*counter;
    }
    void Detach() override { counter = nullptr; }
    int* counter;
  };
  int freed = 0;
  { CMVCommand command(63, nullptr, std::make_unique<Probe>(&freed)); }
  EXPECT_EQ(freed, 1);
  {
    CMVCommand command(93, reinterpret_cast<CMVObject*>(&freed), std::make_unique<Probe>(&freed));
    command.DetachSaved();
    EXPECT_EQ(command.GetTarget(), nullptr);
  }
  EXPECT_EQ(freed, 1);
}

TEST(CommandTest, ValueCommandKinds) {
  EXPECT_EQ(mv::ValueCommandKind(97), CMVCommand::kSetBool);
  EXPECT_EQ(mv::ValueCommandKind(287), CMVCommand::kSetByte);
  EXPECT_EQ(mv::ValueCommandKind(157), CMVCommand::kSetInt);
  EXPECT_EQ(mv::ValueCommandKind(122), CMVCommand::kSetLong);
  EXPECT_EQ(mv::ValueCommandKind(125), CMVCommand::kSetLong);  // line end
  EXPECT_EQ(mv::ValueCommandKind(173), CMVCommand::kSetDouble);
  EXPECT_EQ(mv::ValueCommandKind(268), CMVCommand::kSetText);
  EXPECT_EQ(mv::ValueCommandKind(137), CMVCommand::kSetColor);
  EXPECT_EQ(mv::ValueCommandKind(191), 0);  // naming command
  EXPECT_TRUE(mv::IsNamingCommand(223));
  EXPECT_FALSE(mv::IsNamingCommand(199));
}

}  // namespace
