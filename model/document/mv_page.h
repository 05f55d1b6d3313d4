// CMVPage: one page of a document. It is the container of its top-level
// paint objects (in stacking order) and service objects, and owns the cell
// PageName (125); placed objects on it read that cell by asking it. As
// their owner it ends the mapping chain with the identity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/property_cells.h"
#include "core/script_context.h"
#include "core/si_owner.h"
#include "model/shapes/master_group.h"

class CMVDocument;

class CMVPage : public CMVSIOwner, public mv::WorldTransformer, public CMVMasterGroup, public CMVScriptLevel {
 public:
  static constexpr int kTypeCode = 44;

  // Without a document the page belongs to nothing (previews).
  CMVPage(std::int32_t id, CMVDocument* document);
  ~CMVPage() override;

  CMVPage* AsPage() override { return this; }
  CMVSIOwner* AsSIOwner() override { return this; }
  CMVMasterGroup* AsMasterGroup() override { return this; }
  CMVTransformer* AsTransformer() override { return this; }
  bool IsKindOf(int typeCode) const override {
    return typeCode == kTypeCode || IsContainerKind(typeCode) || CMVSIOwner::IsKindOf(typeCode);
  }
  // Releases the members and the service objects.
  void Release(int keep) override;
  int GetTypeCode() const override { return kTypeCode; }
  // Stored form: i32 identifier, then the PageName cell.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  CMVSIOwner* GetDocument() override;
  CMVSIOwner* GetPage() override { return this; }

  // --- Script level ----------------------------------------------------------
  // The page's own script; its shapes' scripts see its names.
  CMVScriptLevel* GetScriptLevel() override { return this; }
  // THISPAGE, of the class PAGE.
  void RegisterNames() override;
  // The program of the document's script level while one is attached.
  mv::IScriptProgram* GetOuterProgram() const override;
  std::u16string GetCaption() const override;
  // Files its script names are found as its document's script finds them.
  bool ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                   bool acceptFolders) const override;
  // --- Owner of placed objects -------------------------------------------
  CMVSIOwner* GetMasterDoc() override { return GetDocument(); }
  // The document's object of that identifier; null for a free page.
  CMVSIOwner* FindObjectById(std::int32_t id) override;
  // A member (deep), a service object or a loose object.
  bool Contains(const CMVObject* object) override;
  std::uint32_t NewObjectId() override;
  // The document's table; null for a free page.
  mv::IConnectionTable* GetConnectionTable() override;
  bool GetObjectId(std::int32_t& id) const override;
  CMVSIOwner* GetChild(std::int32_t index) override;

  std::int32_t GetId() const { return m_id; }
  std::u16string GetName() const { return m_name.GetText(); }
  void SetName(std::u16string_view name) { m_name.SetText(name); }
  CMVDocument* GetOwnerDocument() const { return m_document; }
  // The page drawn beneath this one in the views and exports, by
  // identifier; 0 for none. The native file stores it after the contents.
  std::int32_t GetBackgroundPageId() const { return m_backgroundPageId; }
  void SetBackgroundPageId(std::int32_t id) { m_backgroundPageId = id; }
  // The page of the document that the identifier names; null for none, for
  // a free page, for an identifier of no page and for the page itself.
  CMVPage* FindBackgroundPage() const;
  // A background page is drawn behind the pages that name it and has no
  // background of its own. Plain access; the document keeps pages consistent.
  bool IsBackgroundPage() const { return m_isBackground; }
  void SetBackgroundPage(bool on) { m_isBackground = on; }

  // Takes ownership of an object without undo: a paint object is appended
  // to the stacking order; any other cell owner (a bare placed object, a
  // stand-in of tests and previews) is kept loose, after the members.
  CMVSIOwner& AddObject(std::unique_ptr<CMVSIOwner> object);
  // The members bottom to top, then the loose objects.
  std::size_t GetObjectCount() const { return m_paints.size() + m_loose.size(); }
  CMVSIOwner* GetObjectAt(std::size_t index) const;

 protected:
  CMVProperty* GetSingleCell(int number) override;
  // Only in a document that may run scripts (trusted, autorun on).
  bool ScriptsAllowed() const override;

 private:
  std::int32_t m_id;
  CMVDocument* m_document;  // not owned; null for a free page
  CMVRefStringProp m_name;  // 125 PageName
  std::int32_t m_backgroundPageId = 0;
  bool m_isBackground = false;
  std::vector<std::unique_ptr<CMVSIOwner>> m_loose;  // owned cell owners that are no paint objects
};
