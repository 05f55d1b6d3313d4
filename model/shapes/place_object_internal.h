// Numbers shared by the placement files of this library.
#pragma once

inline constexpr int kGlueToServiceOpcode = 123;  // _GLUETOSERVICE(
inline constexpr int kResizeBehaviour = 72;       // the resize-behaviour cell
inline constexpr int kEventMove = 126;            // the EventMove cell
