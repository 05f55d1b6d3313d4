// Resource ids of the customize dialog, its pages and the customize-mode
// context menu of a toolbar button.
#pragma once

#include "platform/user/user_types.h"

namespace mv::customize {

// The context menu of a button in customize mode and its commands.
constexpr UINT kButtonContextMenu = 16102;
constexpr UINT kCmdResetButton = 16910, kCmdCopyImage = 16911, kCmdDeleteButton = 16912,
               kCmdAppearance = 16913, kCmdImageOnly = 16914, kCmdTextOnly = 16915,
               kCmdImageAndText = 16916, kCmdBeginGroup = 16917;

// Dialog templates of the pages.
constexpr UINT kCommandsPage = 16104, kToolbarsPage = 16105, kMenuPage = 16134, kMousePage = 16135,
               kKeyboardPage = 16136, kOptionsPage = 16137, kToolsPage = 16928, kToolbarNameDialog = 16130;

// Strings.
constexpr UINT kStrNewMenu = 16014, kStrCustomize = 16103, kStrUntitled = 16104, kStrClose = 16105,
               kStrDeleteToolbar = 16109, kStrAllCommands = 16110, kStrResetToolbar = 16111,
               kStrResetAll = 16112;

// Controls of the commands and toolbars pages.
constexpr int kCategoryList = 16601, kCommandList = 16602, kDescription = 16603;
constexpr int kToolbarList = 16611, kShowTextLabels = 16612, kResetToolbar = 16613, kResetAll = 16614,
              kNewToolbar = 16615, kRenameToolbar = 16616, kDeleteToolbar = 16617, kResetAllToDefault = 17000;
constexpr int kToolbarNameEdit = 16516;

// Controls of the keyboard page (its category list is 16601 as on the
// commands page).
constexpr int kKeyCommandList = 16641, kKeyTableCombo = 16642, kKeyCurrentKeys = 16643, kKeyCapture = 16644,
              kKeyAssign = 16645, kKeyRemove = 16646, kKeyResetAll = 16647, kKeyDescription = 16514,
              kKeyAssignedTo = 16527, kKeyAssignedToLabel = 16528;
constexpr UINT kStrDefaultTable = 16114, kStrUnassigned = 16009, kStrResetKeyboard = 16115;

// Controls of the user tools page.
constexpr int kToolsList = 16921, kToolCommand = 16922, kToolBrowse = 16923, kToolArguments = 16924, kToolDirectory = 16925,
              kToolLabel = 16926, kToolNew = 16961, kToolDelete = 16962, kToolUp = 16963, kToolDown = 16964,
              kToolArgumentsMenu = 16989, kToolDirectoryMenu = 16997;
constexpr UINT kStrTooManyTools = 16024, kStrNewTool = 16025;

// Controls of the options page.
constexpr int kOptTooltips = 16651, kOptShortcutKeys = 16652, kOptLargeIcons = 16653, kOptLook2000 = 16654,
              kOptRecentlyUsed = 16655, kOptShowAllAfterDelay = 16656, kOptResetUsage = 16657,
              kOptPersonalLabel = 16538, kOptPersonalLine = 16539;
constexpr UINT kStrResetUsage = 16244;

// Controls of the mouse page.
constexpr int kMouseViewList = 16631, kMouseNoEvent = 16632, kMouseAssigned = 16633, kMouseCommands = 16634,
              kMouseDescription = 16514;

// Controls and strings of the menu page.
constexpr int kMenuCombo = 16621, kMenuDescription = 16506, kMenuIcon = 16507, kMenuReset = 16624,
              kMenuAnimationLabel = 16543, kMenuAnimation = 16625, kMenuShadows = 16626, kMenuContextLabel = 16508,
              kMenuContextCombo = 16622, kMenuContextReset = 16623, kMenuContextGroup = 16520,
              kMenuContextHint = 16519;
constexpr UINT kStrMenusNotCustomizable = 16007, kStrDefaultMenu = 16106, kStrDefaultMenuDescription = 16107,
               kStrNoContextMenu = 16108, kStrResetMenu = 16113, kStrAnimationNone = 16150,
               kStrAnimationUnfold = 16151, kStrAnimationSlide = 16152, kStrAnimationFade = 16153;

// The button appearance dialog.
constexpr UINT kButtonLookDialog = 16132;
constexpr int kLookText = 16500, kLookImageOnly = 16505, kLookTextOnly = 16506, kLookImageAndText = 16507,
              kLookGrid = 16508, kLookNew = 16509, kLookEdit = 16510, kLookUserImage = 16529,
              kLookDefaultImage = 16530, kLookPreviewFrame = 16531, kLookDescription = 16603;
constexpr UINT kStrImageRequired = 16001, kStrTextRequired = 16002, kStrNoNewImage = 16003, kStrCannotPasteImage = 16004,
               kStrCannotCopyImage = 16010,
               kStrToolbarInternalError = 16008;

// The button image editor.
constexpr UINT kImageEditorDialog = 16133;
constexpr int kEditorCanvas = 16513, kEditorPalette = 16516, kEditorPreviewFrame = 16519, kEditorToolsFrame = 16533;
constexpr UINT kCmdEditorFill = 16901, kCmdEditorPencil = 16902, kCmdEditorPick = 16903, kCmdEditorLine = 16904,
               kCmdEditorRectangle = 16905, kCmdEditorEllipse = 16906, kCmdEditorCopy = 16907,
               kCmdEditorPaste = 16908, kCmdEditorClear = 16909;

}  // namespace mv::customize
