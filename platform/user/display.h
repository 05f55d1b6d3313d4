// Which back end shows the windows: the headless screen (tests, runs
// without a display) or an X11 display through Xlib.
#pragma once

namespace mv {

enum class DisplayKind { Headless, X11 };

// The program calls this once at start-up: X11 when DISPLAY is set and the
// display opens, headless otherwise. Returns the choice.
DisplayKind StartDisplay();

// Opens the named X display (e.g. ":5") as the back end, replacing the
// current one. False, and headless stays, when it cannot be opened or its
// screen has no 24-bit true-colour visual.
bool StartX11Display(const char* displayName);

// Closes the X display (its windows vanish) and returns to headless.
void StopDisplay();

DisplayKind CurrentDisplay();

}  // namespace mv
