// The program's resource tables and their loaders.
#include "platform/afx/afx_resource.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/afx/resource_parser.h"

namespace mv {
namespace {

struct Tables {
  std::map<UINT, std::u16string> strings;
  std::map<UINT, std::vector<MenuTemplateItem>> menus;
  std::map<UINT, std::vector<ACCEL>> accelerators;
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, ToolbarResource> toolbars;
  std::map<std::pair<int, UINT>, ImageResource> images;
};

// Registration happens at start-up and lookups afterwards; the lock only
// keeps a late registration from racing a lookup. Entries are never moved
// once inserted (std::map), so returned pointers stay valid.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

Tables& TheTables() {
  static Tables tables;
  return tables;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <typename Map>
std::optional<UINT> FirstClash(const Map& existing, const Map& added) {
  for (const auto& entry : added) {
    if (existing.count(entry.first)) return entry.first;
  }
  return std::nullopt;
}

template <typename Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
  std::lock_guard<std::mutex> guard(Lock());
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

Status RegisterResources(const ResourceBundle& bundle) {
  const std::string_view text(reinterpret_cast<const char*>(bundle.text.data()), bundle.text.size());
  auto parsed = ParseResourceText(text, bundle.name ? bundle.name : "resources");
  if (!parsed) return parsed.error();
  ParsedResources& res = parsed.value();

  std::map<std::pair<int, UINT>, ImageResource> images;
  for (ImageResource& image : res.images) {
    const auto file = std::find_if(bundle.files.begin(), bundle.files.end(),
                                   [&](const EmbeddedResourceFile& f) { return image.path == f.path; });
    if (file == bundle.files.end()) return Error{"image file not embedded: " + image.path};
    if (file->size < sizeof(kPngSignature) || std::memcmp(file->data, kPngSignature, sizeof(kPngSignature)) != 0) {
      return Error{"not a PNG file: " + image.path};
    }
    image.png = std::span<const std::uint8_t>(file->data, file->size);
    images.emplace(std::make_pair(static_cast<int>(image.kind), image.id), std::move(image));
  }

  std::lock_guard<std::mutex> guard(Lock());
  Tables& t = TheTables();
  auto clash = [](const char* kind, UINT id) { return Error{std::string(kind) + " " + std::to_string(id) + " is already registered"}; };
  if (auto id = FirstClash(t.strings, res.strings)) return clash("string", *id);
  if (auto id = FirstClash(t.menus, res.menus)) return clash("menu", *id);
  if (auto id = FirstClash(t.accelerators, res.accelerators)) return clash("accelerator table", *id);
  if (auto id = FirstClash(t.dialogs, res.dialogs)) return clash("dialog", *id);
  if (auto id = FirstClash(t.toolbars, res.toolbars)) return clash("toolbar", *id);
  for (const auto& entry : images) {
    if (t.images.count(entry.first)) return clash("image", entry.first.second);
  }
  t.strings.merge(res.strings);
  t.menus.merge(res.menus);
  t.accelerators.merge(res.accelerators);
  t.dialogs.merge(res.dialogs);
  t.toolbars.merge(res.toolbars);
  t.images.merge(images);
  return Status::Ok();
}

void ClearResources() {
  std::lock_guard<std::mutex> guard(Lock());
  TheTables() = Tables{};
}

const std::u16string* FindStringResource(UINT id) { return Find(TheTables().strings, id); }
const std::vector<MenuTemplateItem>* FindMenuResource(UINT id) { return Find(TheTables().menus, id); }
const std::vector<ACCEL>* FindAcceleratorResource(UINT id) { return Find(TheTables().accelerators, id); }
const DialogTemplate* FindDialogTemplate(UINT id) { return Find(TheTables().dialogs, id); }
const ToolbarResource* FindToolbarResource(UINT id) { return Find(TheTables().toolbars, id); }

const ImageResource* FindImageResource(ImageResource::Kind kind, UINT id) {
  return Find(TheTables().images, std::make_pair(static_cast<int>(kind), id));
}

void RegisterResourcesWithUser(HINSTANCE module) {
  std::lock_guard<std::mutex> guard(Lock());
  for (const auto& [id, items] : TheTables().menus) RegisterMenuResource(module, id, items);
  for (const auto& [id, table] : TheTables().accelerators) RegisterAcceleratorResource(module, id, table);
}

}  // namespace mv

int AfxLoadString(UINT id, char16_t* buffer, UINT maxChars) {
  if (!buffer || maxChars == 0) return 0;
  const std::u16string* text = mv::FindStringResource(id);
  if (!text) {
    buffer[0] = 0;
    return 0;
  }
  const std::size_t n = std::min<std::size_t>(text->size(), maxChars - 1);
  std::copy_n(text->data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}
