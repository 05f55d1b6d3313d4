// From the wizard's settings record to what one crawl is made of.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wizards/web/tag_collector.h"
#include "wizards/web/web_settings.h"

namespace mv::wizards::web {

// Which tags and attributes hold links and captions.
class TagsAdapter {
 public:
  virtual ~TagsAdapter() = default;
  virtual void Register(TAGMAP& map) const;
  std::vector<std::string> linkTags;  // "TAG/ATTRIBUTE"
  std::vector<std::string> textTags;
};

class WebSiteTagsAdapter : public TagsAdapter {
 public:
  explicit WebSiteTagsAdapter(std::uint32_t flags);
  void Register(TAGMAP& map) const override;
};

// The settings block the crawl reads.
class WebSiteMapperAdapter {
 public:
  // `settings` null (builder mode): the defaults of a new record.
  WebSiteMapperAdapter(std::u16string startAddress, const CWebScannerSettings* settings);

  std::u16string startAddress;
  std::u16string userName;
  std::u16string password;
  std::int32_t depthLimit = 0;
  std::int32_t nameCode = 0;
  std::int32_t layoutCode = 0;
  std::vector<std::u16string> followedProtocols;
  std::vector<std::u16string> recordedProtocols;
  std::vector<std::u16string> types;  // empty: every type
  std::vector<double> depthScales;
  WebSiteTagsAdapter tags;
  bool openHtmlResult = false;
  // Makes the crawl's progress; unset: the progress dialog.
  std::function<std::unique_ptr<Progress>()> makeProgress;
};

class AdaptorSettingsFactory {
 public:
  virtual ~AdaptorSettingsFactory() = default;
  virtual std::unique_ptr<CollectorSettings> Create(const WebSiteMapperAdapter& block) = 0;
};

// The web crawl.
class DialogSettingsFactory : public AdaptorSettingsFactory {
 public:
  std::unique_ptr<CollectorSettings> Create(const WebSiteMapperAdapter& block) override;
};

// The FTP crawl.
class FTPSettingsFactory : public AdaptorSettingsFactory {
 public:
  std::unique_ptr<CollectorSettings> Create(const WebSiteMapperAdapter& block) override;
};

// The progress shown while a crawl runs: a dialog with a Cancel button.
std::unique_ptr<Progress> CreateProgressDialog();

}  // namespace mv::wizards::web
