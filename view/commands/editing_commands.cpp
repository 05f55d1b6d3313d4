#include "view/commands/editing_commands.h"

#include "view/commands/arrange_commands.h"
#include "view/commands/clipboard_commands.h"
#include "view/commands/convert_commands.h"
#include "view/commands/display_commands.h"
#include "view/commands/edit_commands.h"
#include "view/commands/group_window_commands.h"
#include "view/commands/layer_box_commands.h"
#include "view/commands/library_commands.h"
#include "view/commands/paste_special.h"
#include "view/commands/protection_commands.h"
#include "view/commands/replace_commands.h"
#include "view/commands/selection_commands.h"
#include "view/commands/tool_commands.h"

void RegisterEditingCommands() {
  RegisterViewExtension(MakeToolCommands);
  RegisterViewExtension(MakeDisplayCommands);
  RegisterViewExtension(MakeArrangeCommands);
  RegisterViewExtension(MakeConvertCommands);
  RegisterViewExtension(MakeClipboardCommands);
  RegisterViewExtension(MakePasteSpecialCommands);
  RegisterViewExtension(MakeEditCommands);
  RegisterViewExtension(MakeReplaceCommands);
  RegisterViewExtension(MakeSelectionCommands);
  RegisterViewExtension(MakeProtectionCommands);
  RegisterViewExtension(MakeGroupWindowCommands);
  RegisterViewExtension(MakeLayerBoxCommands);
  RegisterViewExtension(MakeLibraryCommands);
}
