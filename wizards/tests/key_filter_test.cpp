#include <gtest/gtest.h>

#include "core/util/wizards_library.h"
#include "platform/base/shared_library.h"
#include "platform/user/tests/user_test_support.h"
#include "wizards/key_filter.h"

namespace mv::wizards {
namespace {

KBDLLHOOKSTRUCT KeyRecord(DWORD vk, DWORD flags = 0) { return KBDLLHOOKSTRUCT{vk, 0, flags, 0, 0}; }

// What the presentation lets through.
const std::vector<std::int32_t> kPresentationKeys = {VK_BACK,  VK_LEFT, VK_UP,     VK_PRIOR,  VK_SPACE, VK_RIGHT,
                                                     VK_DOWN,  VK_NEXT, VK_RETURN, VK_HOME,   VK_END,   VK_ESCAPE};

TEST(KeyFilter, SwallowsWhatThePresentationDoesNotList) {
  struct Case {
    const char* what;
    std::uint8_t blocking;
    std::vector<std::int32_t> keys;
    int code;
    KBDLLHOOKSTRUCT key;
    bool ctrl;
    bool swallowed;
  };
  const Case cases[] = {
      {"off: Alt+Tab passes", 0, {}, HC_ACTION, KeyRecord(VK_TAB, LLKHF_ALTDOWN), false, false},
      {"off: a letter passes", 0, {}, HC_ACTION, KeyRecord('A'), false, false},
      {"listed key passes", 1, kPresentationKeys, HC_ACTION, KeyRecord(VK_RIGHT), false, false},
      {"letter press swallowed", 1, kPresentationKeys, HC_ACTION, KeyRecord('A'), false, true},
      {"letter release swallowed", 1, kPresentationKeys, HC_ACTION, KeyRecord('A', LLKHF_UP), false, true},
      {"Alt+Tab swallowed", 1, kPresentationKeys, HC_ACTION, KeyRecord(VK_TAB, LLKHF_ALTDOWN), false, true},
      {"Alt+Esc swallowed though Esc is listed", 1, kPresentationKeys, HC_ACTION,
       KeyRecord(VK_ESCAPE, LLKHF_ALTDOWN), false, true},
      {"Esc alone passes", 1, kPresentationKeys, HC_ACTION, KeyRecord(VK_ESCAPE), false, false},
      {"Ctrl+Esc swallowed", 1, kPresentationKeys, HC_ACTION, KeyRecord(VK_ESCAPE), true, true},
      {"empty list swallows everything", 1, {}, HC_ACTION, KeyRecord(VK_RIGHT), false, true},
      {"any non-zero byte blocks", 0x80, {}, HC_ACTION, KeyRecord(VK_SPACE), false, true},
      {"other hook codes pass", 1, {}, HC_NOREMOVE, KeyRecord('A'), false, false},
  };
  for (const Case& c : cases) {
    KeyFilter filter;
    filter.blocking = c.blocking;
    filter.enabledKeys = c.keys;
    EXPECT_EQ(SwallowsKey(filter, c.code, c.key, c.ctrl), c.swallowed) << c.what;
  }
}

using LoadedKeyFilter = mv::testing::UserTest;

// The library as the program loads it: its hook sits in the program's hook
// chain and reads the program's key state.
TEST_F(LoadedKeyFilter, FiltersTheProgramsKeysWhileSwitchedOn) {
  ASSERT_TRUE(LoadWizardsLibrary(MV_WIZARDS_LIBRARY_PATH));
  ASSERT_TRUE(IsWizardsKeyHookInstalled());
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  PumpMessages();
  auto keyDowns = [&] {
    std::vector<WPARAM> keys;
    for (const auto& m : Messages(WM_KEYDOWN, top)) keys.push_back(m.wParam);
    Log().clear();
    return keys;
  };

  input::Key('A');
  PumpMessages();
  EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{'A'}));

  // Ctrl goes down before the filter, as a user's finger may.
  input::KeyDown(VK_CONTROL);
  PumpMessages();
  keyDowns();
  EXPECT_FALSE(IsDisplayKeyboardGrabbed());
  KeyHookSetDisableAllKeys(true);
  // The display's keyboard is the program's while the filter is on.
  EXPECT_TRUE(IsDisplayKeyboardGrabbed());
  KeyHookAddEnabledKey(VK_RIGHT);
  KeyHookAddEnabledKey(VK_ESCAPE);
  input::Key('A');
  input::Key(VK_RIGHT);
  input::Key(VK_ESCAPE);  // with Ctrl down
  PumpMessages();
  EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{VK_RIGHT}));
  // Ctrl is not listed: its release must pass with the filter off.
  KeyHookSetDisableAllKeys(false);
  input::KeyUp(VK_CONTROL);
  KeyHookSetDisableAllKeys(true);
  input::Key(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{VK_ESCAPE}));

  KeyHookSetDisableAllKeys(false);
  EXPECT_FALSE(IsDisplayKeyboardGrabbed());
  KeyHookClearEnabledKeys();
  input::Key('B');
  PumpMessages();
  EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{'B'}));

  // Cleared, then switched on again: nothing passes.
  KeyHookSetDisableAllKeys(true);
  input::Key(VK_RIGHT);
  PumpMessages();
  EXPECT_TRUE(keyDowns().empty());
  // Unloaded while on, the keyboard is given back with the hook.
  UnloadWizardsLibrary();
  EXPECT_FALSE(IsDisplayKeyboardGrabbed());
  EXPECT_EQ(GetWizardsLibrary(), nullptr);
  input::Key('C');
  PumpMessages();
  EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{'C'}));
}

TEST(WizardsLibrary, MissingLibraryLeavesTheProgramAsItIs) {
  EXPECT_FALSE(LoadWizardsLibrary("/nonexistent/libMVWizards.so"));
  EXPECT_EQ(GetWizardsLibrary(), nullptr);
  EXPECT_FALSE(IsWizardsKeyHookInstalled());
  KeyHookSetDisableAllKeys(true);  // nothing to call: no effect, no crash
  EXPECT_FALSE(IsDisplayKeyboardGrabbed()) << "no filter, no grab";
  KeyHookSetDisableAllKeys(false);
}

}  // namespace
}  // namespace mv::wizards
