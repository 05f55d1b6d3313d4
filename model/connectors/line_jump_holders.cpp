#include "model/connectors/line_jump_holders.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace mv {
namespace {

// Documents may be read on other threads (previews, searches): the
// registry is shared.
struct JumpHolderRegistry {
  std::mutex lock;
  std::unordered_map<const CMVSIOwner*, std::unordered_set<CMVSmartConnector*>> byDocument;
  std::unordered_map<CMVSmartConnector*, const CMVSIOwner*> filedUnder;
  std::size_t unfiled = 0;  // holders filed under no document
};

// Never destroyed: connectors may go after static destruction has begun.
JumpHolderRegistry& HolderRegistry() {
  static auto* registry = new JumpHolderRegistry;
  return *registry;
}

void DropHolder(JumpHolderRegistry& r, CMVSmartConnector& holder) {
  const auto it = r.filedUnder.find(&holder);
  if (it == r.filedUnder.end()) return;
  const CMVSIOwner* document = it->second;
  r.filedUnder.erase(it);
  const auto set = r.byDocument.find(document);
  set->second.erase(&holder);
  if (set->second.empty()) r.byDocument.erase(set);
  if (document == nullptr) --r.unfiled;
}

}  // namespace

void LineJumpHolders::Note(CMVSmartConnector& holder, const CMVSIOwner* document) {
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.filedUnder.find(&holder);
  if (it != r.filedUnder.end() && it->second == document) return;
  DropHolder(r, holder);
  r.filedUnder.emplace(&holder, document);
  r.byDocument[document].insert(&holder);
  if (document == nullptr) ++r.unfiled;
}

void LineJumpHolders::Forget(CMVSmartConnector& holder) {
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  DropHolder(r, holder);
}

bool LineJumpHolders::Of(const CMVSIOwner* document, std::vector<CMVSmartConnector*>& holders) {
  holders.clear();
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  if (r.unfiled != 0) return false;
  const auto it = r.byDocument.find(document);
  if (it != r.byDocument.end()) holders.assign(it->second.begin(), it->second.end());
  return true;
}

}  // namespace mv
