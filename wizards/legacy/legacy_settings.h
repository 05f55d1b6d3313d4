// What the legacy mapper and builder dialogs remember in the registry under
// the current user: their last ten addresses or folders, with text that an
// older version kept in the same value preserved, and their options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::wizards {

inline constexpr std::size_t kHistoryPlaces = 10;

// Puts `entry` first, removing equal entries and the tenth when the list is
// full. An empty entry changes nothing.
void PushHistory(std::vector<std::u16string>& history, const std::u16string& entry);

struct MapperSettings {
  std::vector<std::u16string> history;  // most recent first
  std::int32_t depth = 0;
  std::int32_t disableDepthCheck = 0, startHostOnly = 0, log = 0;
  std::u16string preserved;  // lines after the ten history lines

  // "DATA": the history lines, one empty line per place unused, then the
  // preserved text.
  std::u16string DataText() const;
  void ParseData(const std::u16string& text);

  void Load();
  void Save() const;
};

struct BuilderSettings {
  std::vector<std::u16string> history;  // most recent first
  std::u16string indexName = u"index.htm";
  std::u16string preserved;  // the ten lines before the history

  // "DATA": the preserved ten lines, then the history lines and one empty
  // line per place unused.
  std::u16string DataText() const;
  void ParseData(const std::u16string& text);

  void Load();
  void Save() const;
};

inline constexpr char16_t kMapperKey[] = u"Software\\Halvard\\Samples\\SiteMapperExp";
inline constexpr char16_t kBuilderKey[] = u"Software\\Halvard\\Samples\\SiteBuilderExp";

// The browser program the mapper's button starts; empty when none is stored.
std::u16string LoadMapperBrowser();
void SaveMapperBrowser(const std::u16string& path);

}  // namespace mv::wizards
