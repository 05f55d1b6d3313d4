// The web wizards' settings records and their stored form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mv::wizards::web {

// The wizard kinds.
enum WebWizardMode : int { kMapperMode = 0, kScannerMode = 1, kBuilderMode = 2 };

class CWebSettings {
 public:
  virtual ~CWebSettings() = default;
  virtual void SetDefaults() = 0;
  // The size of the stored form; written only into a buffer at least that big.
  virtual std::int32_t Write(std::uint8_t* buffer, std::int32_t size) const;
  // load: reads a stored value (the bytes read, 0 when it is not whole);
  // otherwise writes as Write does.
  virtual std::int32_t Transfer(std::uint8_t* buffer, std::int32_t size, bool load) = 0;
  // The text of the wizard's summary.
  virtual std::u16string Summary() const = 0;
};

class CWebScannerSettings : public CWebSettings {
 public:
  static constexpr std::uint32_t kDefaultFlags = 0x0FFFFFFF;
  // Flag bits.
  static constexpr int kFirstProtocolBit = 5;
  static constexpr int kFirstTypeBit = 12;
  static constexpr int kGenericBit = 27;

  void SetDefaults() override;
  std::int32_t Transfer(std::uint8_t* buffer, std::int32_t size, bool load) override;
  std::u16string Summary() const override;

  std::int32_t depth = 3;
  std::u16string userName;
  std::u16string password;
  bool rememberPassword = false;
  bool openHtmlResult = true;
  std::int32_t shapeText = 1;  // 0 HTML Title, 1 Absolute URL, 2 Relative URL, 3 File name only, 4 No text
  bool sizeVaries = true;
  std::array<double, 4> sizeScales{1.5, 1.0, 0.75, 0.5};
  std::int32_t layout = 0;  // 0 Flowchart, 1 Tree, 2 Circular
  std::uint32_t flags = kDefaultFlags;
};

class CWebBuilderSettings : public CWebSettings {
 public:
  static constexpr std::int32_t kDefaultFlags = 63;
  void SetDefaults() override { templateFlags = kDefaultFlags; }
  std::int32_t Transfer(std::uint8_t* buffer, std::int32_t size, bool load) override;
  std::u16string Summary() const override;

  std::int32_t templateFlags = kDefaultFlags;
};

// Where a wizard kind keeps its history and settings.
const char16_t* WebWizardKey(int mode);
// "URL %d" or "PATH %d".
std::u16string HistoryValueName(int mode, int number);

// The history and settings as stored under the mode's key: loading adds the
// history's texts to `history` and loads the record when its value is whole;
// saving rewrites the key: `entered` first when not empty, then the first
// 20 entries of `history` that differ from it, then the record.
void LoadWebWizardState(int mode, std::vector<std::u16string>& history, CWebSettings& settings);
void SaveWebWizardState(int mode, const std::u16string& entered, const std::vector<std::u16string>& history,
                        const CWebSettings& settings);

}  // namespace mv::wizards::web
