#include "view/input/context_menu.h"

#include <string_view>

#include "platform/afx/afx_resource.h"

namespace {

constexpr UINT kSwapEndsText = 35283;

// The short texts of the connector items the object menu adds; the
// program's own resources carry them too (as the prompts of its menu items),
// so they are registered only where nothing else did.
constexpr std::string_view kConnectorTexts = R"(# Short texts of the connector items.
strings
  35283 "Swaps the begin and the end of the connector\nReverse Ends"
  36530 "Turns automatic routing of the connector on or off\nAutomatic Routing"
  36542 "Routes the connector around the objects in its way\nRoute Around Objects"
end
)";

// The view's popup menus: 496 the object menu, 1360 the text-edit menu,
// 346 the actions menu (fifteen places filled at run time).
constexpr std::string_view kMenus = R"(# Popup menus of the drawing view.
menu 496
  popup "Object"
    popup "Begin Route"
      item "Up" 37516
      item "Left" 37514
      item "Down" 37517
      item "Right" 37515
      item "Automatic" 37518
    end
    popup "End Route"
      item "Up" 37521
      item "Left" 37519
      item "Down" 37522
      item "Right" 37520
      item "Automatic" 37523
    end
    separator
    item "Cu&t" 57635
    item "&Copy" 35292
    item "&Paste" 35293
    item "&Delete..." 32775
    separator
    item "Shape &Properties..." 36556
    item "Te&xt Format..." 35272
    item "&Fit to Text" 36428
    popup "&Object"
      item "Send to &Back" 35121
      item "Bring to &Front" 35120
      separator
      item "Rotate &Left 90" 35127
      item "Rotate &Right 90" 35126
      item "Flip &Horizontally" 35124
      item "Flip &Vertically" 35125
      separator
      item "&Edit Text" 35128
      item "&Group" 35130
      item "&Ungroup" 35131
      separator
      item "&Simple Move" 33430
    end
    popup "&Hyperlink"
      item "&Open..." 35280
      item "&Edit..." 35281
      item "&Remove" 37437
    end
    popup "&Lock"
      item "&Fill..." 37651
      item "&Line" 37652
      item "&Width" 37555
      item "&Height" 37556
      item "&X Position" 37560
      item "&Y Position" 37561
      item "&Aspect Ratio" 37557
      item "&Begin Point" 37558
      item "&End Point" 37559
      item "&Rotation" 37562
      item "&Deletion Protection" 37563
      item "&Show Text" 37564 checked
      item "&Print This Object" 37565 checked
    end
    separator
    item "C&ustom Properties..." 35278
  end
end

menu 1360
  popup "Text"
    item "Cu&t" 57635
    item "&Copy" 35292
    item "&Paste" 35293
    item "Select &All" 57642
    separator
    item "&Bold" 35155
    item "&Italic" 35156
    item "&Underline" 35157
    separator
    item "Te&xt Format..." 35272
    popup "&Hyperlink"
      item "&Open..." 35280
      item "&Edit..." 35281
    end
  end
end

menu 346
  popup "Actions"
    item "1" 36567
    item "2" 36568
    item "3" 36569
    item "4" 36570
    item "5" 36571
    item "6" 36572
    item "7" 36573
    item "8" 36574
    item "9" 36575
    item "10" 36576
    item "11" 36577
    item "12" 36578
    item "13" 36579
    item "14" 36580
    item "15" 36581
  end
end
)";

mv::Status Register(const char* name, std::string_view text) {
  return mv::RegisterResources(
      mv::ResourceBundle{name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, {}});
}

}  // namespace

mv::Status RegisterContextMenuResources() {
  if (mv::FindStringResource(kSwapEndsText) == nullptr)
    if (mv::Status texts = Register("view connector texts", kConnectorTexts); !texts.ok()) return texts;
  if (mv::FindMenuResource(CContextMenus::kObjectMenu) != nullptr) return mv::Status::Ok();
  return Register("view menus", kMenus);
}
