// What the library search needs of the application: its folders, the
// word dictionary the search box completes from, the one index builder,
// and how a library is shown in or taken out of a bar. The application
// installs them once at start, before any library bar exists; tests
// install their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/search_thread_base.h"

class CLibIndexBuilder;
class CLibraryBar;
class CMVLibrary;

namespace mv::library {

struct SearchServices {
  // The shape-library folder, absolute, with a trailing '/'.
  std::function<std::u16string()> librariesFolder;
  // The program's folder with a trailing '/' (the program copy of the
  // index lies there, and found libraries of another installation are
  // looked for under it).
  std::u16string programFolder;
  // The word dictionary: add a group under a first character, get the
  // words under one, and whether it is empty. Calls are serialised by
  // the search.
  std::function<void(std::u16string_view first, const std::vector<std::u16string>& words)> addWords;
  std::function<void(std::u16string_view first, std::vector<std::u16string>& out)> getWords;
  std::function<bool()> dictionaryEmpty;
  // The application's index builder; null disables index building.
  CLibIndexBuilder* builder = nullptr;
  // Takes a new library (the bar's search results) into the application's
  // keeping; null keeps it with the engine.
  std::function<CMVLibrary*(std::unique_ptr<CMVLibrary>)> keepLibrary;
  // Shows a library in a bar (that of the active library, or a new one).
  std::function<bool(CMVLibrary*)> showLibrary;
  // Closes a library the application keeps (it leaves its bar).
  std::function<void(CMVLibrary*)> closeLibrary;
};

void SetSearchServices(SearchServices services);
const SearchServices& GetSearchServices();

// The word dictionary through the services, under one lock: the search
// workers fill it while the search box reads it.
void AddDictionaryWords(std::u16string_view first, const std::vector<std::u16string>& words);
std::vector<std::u16string> GetDictionaryWords(std::u16string_view first);
bool IsDictionaryEmpty();

// The worker priorities live with the worker base in core/util.
using mv::SetCurrentThreadPriority;
using mv::WorkerPriority;

}  // namespace mv::library
