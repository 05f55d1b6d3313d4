// The plug-in manager: finds the plug-in descriptions in the system's and
// the user's plug-ins folders, keeps the valid ones in the PluginList (a
// plug-in's number is its position), offers plug-ins new to this user once
// at start, and runs what a control panel's buttons ask.
//
// Nothing of a plug-in runs before the user has accepted it: the start
// offer asks, and only accepted plug-ins get their commands and may have
// their shared library loaded. A library is loaded only from inside one of
// the plug-ins folders (the real path is checked, so no link leads out), so
// nothing beside a document is ever loaded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/plugin_descriptor.h"

namespace mv {
class SharedLibrary;
}

// The exported function a plug-in's library offers: it receives a button's
// argument text (UTF-8) and answers 0 on success.
extern "C" typedef int (*MavelinPluginCommandFn)(const char* argument);
inline constexpr char kPluginEntryPoint[] = "MavelinPluginCommand";

class PluginList {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // The description of plug-in number `index`, null outside the list.
  PluginDescriptor* At(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int Find(std::u16string_view name) const;
  void Append(std::unique_ptr<PluginDescriptor> descriptor) { m_items.push_back(std::move(descriptor)); }
  void Clear() { m_items.clear(); }

 private:
  std::vector<std::unique_ptr<PluginDescriptor>> m_items;
};

class PluginManager {
 public:
  // Commands 50000 to 50010 open the control panels of plug-ins 0 to 10.
  static constexpr unsigned kFirstCommand = 50000;
  static constexpr unsigned kLastCommand = 50010;

  PluginManager();
  ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // The plug-ins folders, searched in this order: the program's "Plugins"
  // folder, then the user's (the data folder's "Plugins").
  static std::vector<std::u16string> DefaultFolders(const std::u16string& programFolder,
                                                    const std::u16string& dataFolder);

  // Empties the list and reads every "*.xml" lying directly in the folders;
  // an invalid description is reported with a message box and dropped; of
  // two with one name the first found wins.
  void LoadPlugins(const std::vector<std::u16string>& folders);
  PluginList& List() { return m_list; }
  const std::vector<std::u16string>& Folders() const { return m_folders; }

  // The names of the plug-ins the user has accepted (kept with the
  // preferences; not owned).
  void SetAcceptedNames(std::vector<std::u16string>* names) { m_accepted = names; }
  bool IsAccepted(const PluginDescriptor& descriptor) const;

  // For each listed plug-in not yet accepted: its first-start panel (when
  // its picture loads), then the question whether to accept it. Accepted
  // names join the accepted list.
  using ShowPanel = std::function<void(PluginDescriptor&)>;
  using AskAcceptance = std::function<bool(const PluginDescriptor&)>;
  void OfferNewPlugins(const ShowPanel& showFirstStart, const AskAcceptance& ask);

  // Whether the command of plug-in `number` is enabled: listed, accepted,
  // and its control panel valid.
  bool IsCommandEnabled(int number) const;

  // Calls the plug-in's library with the argument (loaded on first use);
  // false with the reason in `error` when the plug-in is not accepted, has
  // no library, the library lies outside the plug-ins folders or cannot be
  // loaded, or its function reports a failure.
  bool CallLibrary(PluginDescriptor& descriptor, const std::u16string& argument, std::string& error);

 private:
  bool LiesInPluginFolder(const std::u16string& path) const;

  PluginList m_list;
  std::vector<std::u16string> m_folders;
  std::vector<std::u16string>* m_accepted = nullptr;
  std::map<std::u16string, std::unique_ptr<mv::SharedLibrary>> m_libraries;  // by plug-in name
};

// The question asked before a plug-in is accepted, with an answer from the
// application's message box.
bool AskPluginAcceptance(const PluginDescriptor& descriptor);
