// The drawing view's editing commands: tools and modes, display aids and
// page navigation, arrangement, clipboard, delete and duplicate, selection
// and undo, protection and connectors. Each group is an extension of the
// view with its own message map (tool_commands.cpp, display_commands.cpp,
// arrange_commands.cpp, clipboard_commands.cpp, edit_commands.cpp,
// selection_commands.cpp, protection_commands.cpp).
#pragma once

// Adds the groups to every drawing view made afterwards; called once by
// the program at start (and by tests).
void RegisterEditingCommands();
