#include "library/library_menus.h"

#include <string_view>

#include "platform/afx/afx_resource.h"
#include "platform/user/user.h"

namespace {

constexpr std::string_view kLibraryMenus = R"(# Popup menus of the library windows.
menu 199
  popup "Library item"
    item "Cu&t" 36591
    item "&Copy" 36592
    item "&Paste" 36593
    item "&Delete" 36594
    separator
    item "Change I&con..." 36595
    item "P&roperties..." 36596
    item "Open &Source Library" 37655
    separator
    item "Show as &Icons" 36587
    item "Show as &Text" 36588
    item "Show as Icons &and Text" 36589
  end
end

menu 497
  popup "Library"
    item "&New" 37449
    item "&Open..." 37450
    item "&Close" 36582
    item "Close A&ll" 36583
    separator
    item "&Save" 36584
    item "Save &As..." 36585
    item "Searc&h in Library" 36590
    separator
    item "P&roperties..." 36586
    separator
    item "Show as &Icons" 36587
    item "Show as &Text" 36588
    item "Show as Icons a&nd Text" 36589
  end
end
)";

// Once per set of tables: tests clear the tables between programs.
mv::Status RegisterLibraryMenus() {
  if (mv::FindMenuResource(mv::library::kItemMenu) != nullptr) return mv::Status::Ok();
  return mv::RegisterResources(mv::ResourceBundle{
      "library menus", {reinterpret_cast<const std::uint8_t*>(kLibraryMenus.data()), kLibraryMenus.size()}, {}});
}

}  // namespace

HMENU mv::library::LoadLibraryMenu(UINT id) {
  HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(id));
  // The window system forgets its menus when tests reset it, and the
  // tables theirs when tests clear them.
  if (menu == nullptr && RegisterLibraryMenus().ok()) {
    mv::RegisterResourcesWithUser(nullptr);
    menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(id));
  }
  return menu;
}
