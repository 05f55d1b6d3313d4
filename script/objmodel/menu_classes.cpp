// MENU and MENUITEM: the script face of user menus, and CUSTOMMENU of
// APPLICATION and DOCUMENT, the root menus they start from.
#include <optional>

#include "model/document/mv_document.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/script_object_model.h"
#include "script/objmodel/user_menu.h"

namespace mv {
namespace objmodel {
namespace {

// A string argument that never held text is none.
std::optional<std::u16string> PresentText(Args a, std::size_t i) {
  const std::u16string* text = a[i].Deref().TextPtr();
  if (text == nullptr) return std::nullopt;
  return *text;
}

void RegisterMenuClass() {
  using M = CMVMenu;
  ClassBuilder c("MENU");
  c.Watched<M>();
  c.Property("CMDID", "L", On<M>([](M& m, Args, CBValue& r) { r.StoreLong(m.GetCommandId()); }));
  c.Property("CAPTION", "s", On<M>([](M& m, Args, CBValue& r) { r.StoreText(m.caption); }),
             On<M>([](M& m, Args a, CBValue&) { m.caption = ArgText(a, 0); }));
  c.Property("PROMPT", "s", On<M>([](M& m, Args, CBValue& r) { r.StoreText(m.prompt); }),
             On<M>([](M& m, Args a, CBValue&) { m.prompt = ArgText(a, 0); }));
  c.Property("ENABLED", "B", On<M>([](M& m, Args, CBValue& r) { r.StoreBoolean(m.enabled); }),
             On<M>([](M& m, Args a, CBValue&) { m.enabled = ArgBool(a, 0); }));
  c.Property("PARENT", "MENU", On<M>([](M& m, Args, CBValue& r) { StoreObject(r, m.GetOwner()); }));
  c.Method("MENUITEMSNUM", "L", "", On<M>([](M& m, Args, CBValue& r) { r.StoreLong(m.ItemCount()); }));
  c.Method("MENUITEM", "MENUITEM", "L", On<M>([](M& m, Args a, CBValue& r) { StoreObject(r, m.ItemAt(ArgLong(a, 0))); }));
  c.Method("MENUITEMBYCMDID", "MENUITEM", "L", On<M>([](M& m, Args a, CBValue& r) {
             StoreObject(r, m.ItemByCommandId(ArgLong(a, 0)));
           }));
  c.Method("ADDMENUITEM", "MENUITEM", "I", On<M>([](M& m, Args a, CBValue& r) {
             StoreObject(r, m.AddItem(static_cast<std::int16_t>(ArgLong(a, 0))));
           }));
  c.Method("REMOVEMENUITEM", "L", "L", On<M>([](M& m, Args a, CBValue& r) { r.StoreLong(m.RemoveAt(ArgLong(a, 0))); }));
  c.Method("REMOVEMENUITEMBYCMDID", "L", "L", On<M>([](M& m, Args a, CBValue& r) {
             r.StoreLong(m.RemoveByCommandId(ArgLong(a, 0)));
           }));
  c.Method("REMOVEALL", "N", "", On<M>([](M& m, Args, CBValue&) { m.RemoveAll(); }));
  c.Method("FINDMENUITEM", "L", "o", On<M>([](M& m, Args a, CBValue& r) {
             r.StoreLong(m.Find(ArgAs<CMVMenuItem>(a, 0, "MENUITEM")));
           }));
}

void RegisterMenuItemClass() {
  using I = CMVMenuItem;
  ClassBuilder c("MENUITEM");
  c.Watched<I>();
  c.Property("CMDID", "L", On<I>([](I& i, Args, CBValue& r) { r.StoreLong(i.GetCommandId()); }));
  c.Property("CAPTION", "s", On<I>([](I& i, Args, CBValue& r) { r.StoreText(i.GetCaption()); }),
             On<I>([](I& i, Args a, CBValue&) { i.SetCaption(ArgText(a, 0)); }));
  c.Property("PROMPT", "s", On<I>([](I& i, Args, CBValue& r) { r.StoreText(i.GetPrompt()); }),
             On<I>([](I& i, Args a, CBValue&) { i.SetPrompt(ArgText(a, 0)); }));
  c.Property("ENABLED", "B", On<I>([](I& i, Args, CBValue& r) { r.StoreBoolean(i.IsEnabled()); }),
             On<I>([](I& i, Args a, CBValue&) { i.SetEnabled(ArgBool(a, 0)); }));
  c.Property("CHECKED", "B", On<I>([](I& i, Args, CBValue& r) { r.StoreBoolean(i.IsChecked()); }),
             On<I>([](I& i, Args a, CBValue&) { i.SetChecked(ArgBool(a, 0)); }));
  c.Property("PARENT", "MENU", On<I>([](I& i, Args, CBValue& r) { StoreObject(r, &i.GetMenu()); }));
  c.Property("SUBMENU", "MENU", On<I>([](I& i, Args, CBValue& r) { StoreObject(r, i.GetSubMenu()); }));
  c.Property("ONCMDMODULE", "s", On<I>([](I& i, Args, CBValue& r) { r.StoreText(i.GetModule()); }));
  c.Property("ONCMDSUB", "s", On<I>([](I& i, Args, CBValue& r) { r.StoreText(i.GetProcedure()); }));
  c.Property("ONCMDARGS", "s", On<I>([](I& i, Args, CBValue& r) { r.StoreText(i.arguments); }),
             On<I>([](I& i, Args a, CBValue&) { i.arguments = ArgText(a, 0); }));
  c.Method("SETCMDPROCESSING", "B", "s,s", On<I>([](I& i, Args a, CBValue& r) {
             r.StoreBoolean(i.SetTarget(PresentText(a, 0), PresentText(a, 1)));
           }));
}

}  // namespace

void RegisterApplicationMenuMember(ClassBuilder& c) {
  c.Property("CUSTOMMENU", "MENU", On<ScriptApplication>([](ScriptApplication& app, Args, CBValue& r) {
               StoreObject(r, app.applicationMenu);
             }));
}

void RegisterDocumentMenuMember(ClassBuilder& c) {
  c.Property("CUSTOMMENU", "MENU", On<CMVDocument>([](CMVDocument& d, Args, CBValue& r) {
               ScriptApplication* app = GetScriptApplication();
               auto* level = app ? dynamic_cast<DocumentScriptLevel*>(app->DocumentScriptLevelOf(d)) : nullptr;
               StoreObject(r, level ? &level->CustomMenu() : nullptr);
             }));
}

}  // namespace objmodel

void RegisterMenuClasses() {
  objmodel::RegisterMenuClass();
  objmodel::RegisterMenuItemClass();
}

}  // namespace mv
