#include "model/connectors/line_jump_holders.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace mv {
namespace {

struct Filed {
  const CMVSIOwner* document = nullptr;
  std::vector<std::int32_t> against;  // the ids its jumps are filed under, each once
};

using HoldersById = std::unordered_map<std::int32_t, std::vector<CMVSmartConnector*>>;

// Documents may be read on other threads (previews, searches): the
// registry is shared.
struct JumpHolderRegistry {
  std::mutex lock;
  std::unordered_map<const CMVSIOwner*, HoldersById> byDocument;
  std::unordered_map<CMVSmartConnector*, Filed> filed;
  std::size_t unfiled = 0;  // holders filed under no document
};

// Never destroyed: connectors may go after static destruction has begun.
JumpHolderRegistry& HolderRegistry() {
  static auto* registry = new JumpHolderRegistry;
  return *registry;
}

void Unlist(HoldersById& byId, std::int32_t id, const CMVSmartConnector* holder) {
  const auto list = byId.find(id);
  if (list == byId.end()) return;
  std::vector<CMVSmartConnector*>& holders = list->second;
  const auto at = std::find(holders.begin(), holders.end(), holder);
  if (at == holders.end()) return;
  *at = holders.back();
  holders.pop_back();
  if (holders.empty()) byId.erase(list);
}

// The holder out of the id lists of its document, still filed.
void UnlistAll(JumpHolderRegistry& r, CMVSmartConnector& holder, const Filed& filed) {
  const auto byId = r.byDocument.find(filed.document);
  if (byId == r.byDocument.end()) return;
  for (const std::int32_t id : filed.against) Unlist(byId->second, id, &holder);
  if (byId->second.empty()) r.byDocument.erase(byId);
}

void DropHolder(JumpHolderRegistry& r, CMVSmartConnector& holder) {
  const auto it = r.filed.find(&holder);
  if (it == r.filed.end()) return;
  UnlistAll(r, holder, it->second);
  if (it->second.document == nullptr) --r.unfiled;
  r.filed.erase(it);
}

Filed& FileHolder(JumpHolderRegistry& r, CMVSmartConnector& holder, const CMVSIOwner* document) {
  const auto [it, made] = r.filed.try_emplace(&holder);
  Filed& filed = it->second;
  if (!made && filed.document == document) return filed;
  // A holder whose page joined another document takes its jumps along.
  if (!made) {
    UnlistAll(r, holder, filed);
    if (filed.document == nullptr) --r.unfiled;
  }
  filed.document = document;
  if (document == nullptr) ++r.unfiled;
  if (!filed.against.empty()) {
    HoldersById& byId = r.byDocument[document];
    for (const std::int32_t id : filed.against) byId[id].push_back(&holder);
  }
  return filed;
}

}  // namespace

void LineJumpHolders::Note(CMVSmartConnector& holder, const CMVSIOwner* document,
                           const std::vector<std::int32_t>& against) {
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.filed.find(&holder);
  if (it != r.filed.end() && it->second.document == document && it->second.against == against) return;
  DropHolder(r, holder);
  Filed& filed = FileHolder(r, holder, document);
  filed.against = against;
  if (against.empty()) return;
  HoldersById& byId = r.byDocument[document];
  for (const std::int32_t id : against) byId[id].push_back(&holder);
}

void LineJumpHolders::NoteJump(CMVSmartConnector& holder, const CMVSIOwner* document, std::int32_t id) {
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  Filed& filed = FileHolder(r, holder, document);
  if (std::find(filed.against.begin(), filed.against.end(), id) != filed.against.end()) return;
  filed.against.push_back(id);
  r.byDocument[document][id].push_back(&holder);
}

void LineJumpHolders::Forget(CMVSmartConnector& holder) {
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  DropHolder(r, holder);
}

bool LineJumpHolders::Of(const CMVSIOwner* document, std::int32_t id, std::vector<CMVSmartConnector*>& holders) {
  holders.clear();
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  if (r.unfiled != 0) return false;
  const auto byId = r.byDocument.find(document);
  if (byId == r.byDocument.end()) return true;
  const auto list = byId->second.find(id);
  if (list != byId->second.end()) holders = list->second;
  return true;
}

void LineJumpHolders::Dropped(const CMVSIOwner* document, std::int32_t id,
                              const std::vector<CMVSmartConnector*>& holders) {
  if (holders.empty()) return;
  JumpHolderRegistry& r = HolderRegistry();
  const std::lock_guard<std::mutex> guard(r.lock);
  const auto byId = r.byDocument.find(document);
  if (byId == r.byDocument.end()) return;
  for (CMVSmartConnector* holder : holders) {
    const auto it = r.filed.find(holder);
    if (it == r.filed.end() || it->second.document != document) continue;
    std::vector<std::int32_t>& against = it->second.against;
    const auto at = std::find(against.begin(), against.end(), id);
    if (at == against.end()) continue;
    *at = against.back();
    against.pop_back();
    Unlist(byId->second, id, holder);
  }
  if (byId->second.empty()) r.byDocument.erase(byId);
}

}  // namespace mv
