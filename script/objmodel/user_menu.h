// Menus that scripts build (the classes MENU and MENUITEM): the application
// and every document own a root menu whose items the main frame shows as a
// popup of its menu bar. An item runs a procedure of its owner's script, an
// export of a library, or opens a file with the desktop's program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/lifetime.h"

class CMVDocument;
class CMVScriptLevel;

namespace mv {

class CMVMenuItem;

class CMVMenu : public CMVLifetime {
 public:
  CMVMenu(std::int32_t commandId, CMVMenu* owner) : m_commandId(commandId), m_owner(owner) {}
  CMVMenu(const CMVMenu&) = delete;
  CMVMenu& operator=(const CMVMenu&) = delete;
  virtual ~CMVMenu();

  // Answered by the root menu; a sub-menu asks its owner.
  virtual CMVDocument* HostObject() { return m_owner ? m_owner->HostObject() : nullptr; }
  virtual void Changed() {
    if (m_owner) m_owner->Changed();
  }
  virtual std::int32_t NewCommandId() { return m_owner ? m_owner->NewCommandId() : 0; }
  virtual void ReleaseCommandId(std::int32_t id) {
    if (m_owner) m_owner->ReleaseCommandId(id);
  }
  // The script level whose program runs the items' procedures.
  virtual CMVScriptLevel* ScriptLevel() { return m_owner ? m_owner->ScriptLevel() : nullptr; }

  std::int32_t GetCommandId() const { return m_commandId; }
  CMVMenu* GetOwner() const { return m_owner; }
  std::u16string caption, prompt;
  bool enabled = true;

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  // Item n counted from 1; null outside 1..count.
  CMVMenuItem* ItemAt(int n) const;
  // The first item with that id, depth-first through the popups' sub-menus.
  CMVMenuItem* ItemByCommandId(std::int32_t id) const;
  // Position (from 1) among the direct items; 0 for another menu's item.
  int Find(const CMVMenuItem* item) const;
  // A new item at the end (popups get their sub-menu); null when it cannot be made.
  CMVMenuItem* AddItem(std::int16_t kind);
  // Each answers the items left and sends the change notice.
  int RemoveAt(int n);
  int RemoveByCommandId(std::int32_t id);
  void RemoveAll();

 private:
  void Remove(std::size_t index);

  std::int32_t m_commandId;
  CMVMenu* m_owner;  // not owned; null for a root menu
  std::vector<std::unique_ptr<CMVMenuItem>> m_items;
};

// A root menu: hands out command ids from its own id, never reused.
class CMVCustomMenu : public CMVMenu {
 public:
  static constexpr std::int32_t kApplicationId = 36700;
  static constexpr std::int32_t kDocumentId = 37100;
  static constexpr std::int32_t kLastRoutedId = 37400;

  CMVCustomMenu(std::int32_t commandId, CMVDocument* host, CMVScriptLevel* level)
      : CMVMenu(commandId, nullptr), m_host(host), m_level(level), m_lastId(commandId) {}

  CMVDocument* HostObject() override { return m_host; }
  void Changed() override;
  std::int32_t NewCommandId() override { return ++m_lastId; }
  void ReleaseCommandId(std::int32_t) override {}
  CMVScriptLevel* ScriptLevel() override { return m_level; }

  bool IsChanged() const { return m_changed; }
  // Told of every change (the main frame rebuilds its menu bar).
  std::function<void()> onChanged;

 private:
  CMVDocument* m_host;     // not owned
  CMVScriptLevel* m_level; // not owned
  std::int32_t m_lastId;
  bool m_changed = false;
};

class CMVMenuItem : public CMVLifetime {
 public:
  static constexpr std::int16_t kNormal = 0;
  static constexpr std::int16_t kSeparator = 1;
  static constexpr std::int16_t kPopup = 2;

  CMVMenuItem(std::int32_t id, CMVMenu& menu, std::int16_t kind);

  std::int16_t GetKind() const { return m_kind; }
  std::int32_t GetCommandId() const { return m_commandId; }
  CMVMenu& GetMenu() const { return m_menu; }
  CMVMenu* GetSubMenu() const { return m_subMenu.get(); }
  const std::u16string& GetCaption() const { return m_caption; }
  const std::u16string& GetPrompt() const { return m_prompt; }
  bool IsEnabled() const { return m_enabled; }
  bool IsChecked() const { return m_checked; }
  // Each setter notifies the item's menu.
  void SetCaption(std::u16string text);
  void SetPrompt(std::u16string text);
  void SetEnabled(bool on);
  void SetChecked(bool on);

  const std::u16string& GetModule() const { return m_module; }
  const std::u16string& GetProcedure() const { return m_procedure; }
  std::u16string arguments;

  // SETCMDPROCESSING: a given argument replaces the stored procedure or
  // module; the target is then checked and emptied when it cannot be reached.
  bool SetTarget(const std::optional<std::u16string>& procedure, const std::optional<std::u16string>& module);
  // Runs the target with the argument text; an unreachable target does nothing.
  void Run();

 private:
  // The procedure's program: the host document's, else the application's.
  CMVScriptLevel* Level() const { return m_menu.ScriptLevel(); }

  std::int16_t m_kind;
  std::int32_t m_commandId;
  CMVMenu& m_menu;
  std::unique_ptr<CMVMenu> m_subMenu;
  std::u16string m_caption, m_prompt;
  bool m_enabled = true;
  bool m_checked = false;
  std::u16string m_module, m_procedure;
};

// Registers MENU and MENUITEM.
void RegisterMenuClasses();

}  // namespace mv
