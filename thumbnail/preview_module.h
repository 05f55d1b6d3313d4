// CMVPreviewExApp: the extractor module's application object. It counts the
// objects and server locks that keep the module loaded, holds the class
// factory from its first request to the module's exit, and serves the COM
// entry points (DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
// DllUnregisterServer; shell_interfaces.h).
#pragma once

#include <string>

#include "thumbnail/shell_interfaces.h"

class CMVPreviewExApp {
 public:
  // Runs when the module is loaded: nothing is created before the first
  // request.
  static void InitInstance();
  // Runs when the module is unloaded: lets the class factory go.
  static void ExitInstance();

  static void Lock();
  static void Unlock();
  // Objects alive plus server locks.
  static long GetLockCount();

  // The class factory, created on the first call; null when memory runs out.
  // The reference answered is the module's own: callers add their own.
  static IClassFactory* GetClassFactory();

  // The full path of the file the extractor's code was loaded from (the
  // shared library, or the program it is built into), UTF-16.
  static std::u16string GetModulePath();
};
