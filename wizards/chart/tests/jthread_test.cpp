// The scanners' thread kernel: named auto-reset events and thread starts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "wizards/chart/jthread.h"

namespace mv::wizards {
namespace {

int EventNumber(const JEventHandle& event) {
  const std::u16string& name = event->Name();
  EXPECT_EQ(name.rfind(u"jthreadevent#", 0), 0u);
  return std::stoi(std::string(name.begin() + 13, name.end()));
}

TEST(JThreadManagerTest, UnnamedEventsCountEveryEventMade) {
  JThreadManager manager;
  JEventHandle first = manager.CreateEvent(nullptr);
  JEventHandle a = manager.CreateEvent("dialog.ready");
  JEventHandle b = manager.CreateEvent("dialog.docmd");
  JEventHandle second = manager.CreateEvent(nullptr);
  EXPECT_EQ(a->Name(), u"dialog.ready");
  EXPECT_EQ(EventNumber(second), EventNumber(first) + 3);
  for (JEventHandle* event : {&first, &a, &b, &second}) manager.CloseEvent(*event);
  EXPECT_EQ(a, nullptr);
}

TEST(JThreadManagerTest, EventsResetOnWaitAndShareStateByName) {
  JThreadManager manager;
  JEventHandle ready = manager.CreateEvent("StoreIsReady");
  JEventHandle same = manager.CreateEvent("StoreIsReady");
  EXPECT_FALSE(manager.Wait(ready, 0)) << "made not signalled";
  manager.SetEvent(same);
  EXPECT_TRUE(manager.Wait(ready, 0));
  EXPECT_FALSE(manager.Wait(ready, 10)) << "a wait consumes the signal";
  manager.CloseEvent(ready);
  manager.CloseEvent(same);
  JEventHandle fresh = manager.CreateEvent("StoreIsReady");
  EXPECT_FALSE(manager.Wait(fresh, 0));
  manager.CloseEvent(fresh);
}

TEST(JThreadTest, StartsOnceAndItsEndIsSeenByTheWaiter) {
  JThreadManager manager;
  struct Worker : JThread {
    JThreadManager* manager = nullptr;
    JEventHandle go;
    std::atomic<int> runs{0};
    void Run() override {
      manager->Wait(go, -1);
      ++runs;
    }
  } worker;
  worker.manager = &manager;
  worker.go = manager.CreateEvent(nullptr);
  worker.SetKernel(manager.NewKernel(worker));
  JThreadHandle handle = worker.Start();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(worker.Start(), handle) << "a second start gives the running thread";
  EXPECT_FALSE(handle->done);
  manager.SetEvent(worker.go);
  EXPECT_TRUE(manager.NewWaiter(handle)->Wait());
  EXPECT_EQ(worker.runs, 1);
  worker.Kill();
  manager.CloseEvent(worker.go);
}

}  // namespace
}  // namespace mv::wizards
