// What a legacy wizard's worker shows in its progress windows, shared
// between the worker, which writes it, and the interface thread, which
// shows it and sets the stop flag from a window's Stop button.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace mv::wizards {

template <typename Figures>
class WorkProgress {
 public:
  // `changed` runs on the writing thread after each change (a window posts
  // itself a refresh); may be empty.
  explicit WorkProgress(std::function<void()> changed = {}) : m_changed(std::move(changed)) {}

  Figures Get() const {
    std::lock_guard lock(m_lock);
    return m_figures;
  }
  template <typename Change>
  void Update(Change change) {
    {
      std::lock_guard lock(m_lock);
      change(m_figures);
    }
    if (m_changed) m_changed();
  }

  bool Stopped() const { return m_stop.load(); }
  void Stop() { m_stop.store(true); }

 private:
  mutable std::mutex m_lock;
  Figures m_figures;
  std::atomic<bool> m_stop{false};
  std::function<void()> m_changed;
};

// The mapper's window: the level bar, the links bar and their labels.
struct MappingFigures {
  bool visible = false;
  int level = 0, levelMin = 0, levelMax = 0;
  int linksPos = 0, linksMin = 0, linksMax = 0;
  int links = 0;    // "Links :"
  int current = 0;  // "Current document :"
};
using MappingProgress = WorkProgress<MappingFigures>;

// The builder's read window.
struct ReadFigures {
  bool visible = false;
  int itemsRead = 0;
};
using ReadProgress = WorkProgress<ReadFigures>;

// The builder's build window: files made, then links saved.
struct BuildFigures {
  bool visible = false;
  bool linkPhase = false;
  int filesCreated = 0;
  int barPos = 0, barMax = 0;
};
using BuildProgress = WorkProgress<BuildFigures>;

}  // namespace mv::wizards
