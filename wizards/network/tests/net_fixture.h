// A small fixed network for the scanner's tests: a provider, a domain with
// two servers, their shares and printers.
#pragma once

#include <memory>

#include "platform/net/net_enum.h"
#include "platform/net/tests/fixed_network.h"

namespace mv::wizards::network::test {

using mv::net::test::FixedNetwork;
using mv::net::test::Resource;
using mv::net::test::ScopedNetwork;

inline std::shared_ptr<FixedNetwork> OfficeNetwork() {
  auto network = std::make_shared<FixedNetwork>();
  network->children[u""] = {Resource(RESOURCEDISPLAYTYPE_NETWORK, 0, RESOURCEUSAGE_CONTAINER, u"Fixture Network")};
  network->children[u"Fixture Network"] = {
      Resource(RESOURCEDISPLAYTYPE_DOMAIN, 0, RESOURCEUSAGE_CONTAINER, u"OFFICE")};
  network->children[u"OFFICE"] = {
      Resource(RESOURCEDISPLAYTYPE_SERVER, 0, RESOURCEUSAGE_CONTAINER, u"\\\\ALPHA", u"Main & backup"),
      Resource(RESOURCEDISPLAYTYPE_SERVER, 0, RESOURCEUSAGE_CONTAINER, u"\\\\BETA")};
  network->children[u"\\\\ALPHA"] = {
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_DISK, RESOURCEUSAGE_CONNECTABLE, u"\\\\ALPHA\\docs",
               u"Bob's files"),
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONNECTABLE, u"\\\\ALPHA\\laser")};
  network->children[u"\\\\BETA"] = {
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_DISK, RESOURCEUSAGE_CONNECTABLE, u"\\\\BETA\\public")};
  network->servers[u"\\\\ALPHA"] = {0x3, 6, 1, u""};
  network->hosts["ALPHA"] = {{10, 0, 0, 1}, {192, 168, 1, 20}};
  return network;
}

}  // namespace mv::wizards::network::test

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/tests/dialog_script.h"

namespace mv::wizards::network::test {

// The office network, whose enumeration of one container waits until the
// test lets it go on.
class HeldNetwork : public FixedNetwork {
 public:
  explicit HeldNetwork(std::u16string heldContainer) : m_held(std::move(heldContainer)) {
    children = OfficeNetwork()->children;
    servers = OfficeNetwork()->servers;
    hosts = OfficeNetwork()->hosts;
  }
  std::optional<std::vector<mv::net::NetResourceInfo>> Children(const mv::net::NetResourceInfo* parent) override {
    if (parent && parent->remoteName == m_held) {
      std::unique_lock lock(m_mutex);
      m_reached = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_released; });
    }
    return FixedNetwork::Children(parent);
  }
  bool Reached() {
    std::lock_guard lock(m_mutex);
    return m_reached;
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }

 private:
  std::u16string m_held;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_reached = false, m_released = false;
};

// A headless screen; message boxes answered with OK and recorded.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 480);
    InitCommonControls();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.caption + u"|" + request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
  }
  // Plays `steps` while `run` shows its dialogs.
  template <typename Run>
  auto Play(std::vector<mv::wizards::test::Step> steps, Run run) {
    mv::wizards::test::DialogScript::Current().Start(std::move(steps));
    auto result = run();
    EXPECT_TRUE(mv::wizards::test::DialogScript::Current().Stop()) << "the script stopped early";
    return result;
  }
  // A step: once the held enumeration is reached, press Stop in the
  // progress dialog and let the enumeration go on.
  static mv::wizards::test::Step StopWhenReached(HeldNetwork& network) {
    return [&network] {
      HWND stop = mv::wizards::test::VisibleItem(IDCANCEL);
      if (!stop || !network.Reached()) return false;
      ::SendMessageW(::GetParent(stop), WM_COMMAND, IDCANCEL, 0);
      network.Release();
      return true;
    };
  }
  std::vector<std::u16string> m_boxes;
};

}  // namespace mv::wizards::network::test
