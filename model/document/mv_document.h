// CMVDocument: the document as the property core reaches it. It holds the
// page list, the style list, the identifier maps of shapes and service
// objects, and the document cells that answer the property numbers 114-124
// and 149-158 (placed objects read them by asking their document).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/property_cells.h"
#include "core/si_owner.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"

class CMVDocument : public CMVSIOwner {
 public:
  static constexpr int kTypeCode = 45;

  CMVDocument();
  ~CMVDocument() override;

  CMVDocument* AsDocument() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVSIOwner::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  // Stored form of the document cells, in number order (114-124, 149-156,
  // 158): reference cells by value, event cells by their formula.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  CMVSIOwner* GetDocument() override { return this; }
  CMVSIOwner* FindObjectById(std::int32_t id) override;
  CMVSIOwner* FindShapeById(std::int32_t id) override;
  CMVSIOwner* FindServiceObjectById(std::int32_t id) override;
  CMVPage* FindPageById(std::int32_t id) override;

  // Pages, first page first. InsertPage takes ownership; index -1 appends.
  CMVPage& InsertPage(std::unique_ptr<CMVPage> page, int index = -1);
  // A new page with the next page identifier, appended.
  CMVPage& AddPage(std::u16string_view name);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CMVPage* GetPageAt(int index) const;
  // 0-based index of the page, -1 when it is not in this document.
  int GetPageIndex(const CMVPage* page) const;

  // Named styles in list order; names are compared exactly.
  CMVStyle& AddStyle(std::unique_ptr<CMVStyle> style);
  CMVStyle* FindStyle(std::u16string_view name) const;
  int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
  CMVStyle* GetStyleAt(int index) const;
  // The named style's cell of a style number (210-248), or null when the
  // document has no style of that name or the style lacks that group.
  CMVProperty* FindStyleCell(int number, const std::u16string& styleName) { return GetStyleCell(number, styleName); }

  // Identifier maps: object identifier to shape and to service object. The
  // objects are owned by their containers; they unregister before they go.
  void RegisterShape(std::int32_t id, CMVSIOwner* shape);
  void RegisterServiceObject(std::int32_t id, CMVSIOwner* object);
  void UnregisterObject(std::int32_t id);
  // The next object identifier, one above the highest handed out or claimed.
  std::int32_t NewObjectId() { return ++m_lastObjectId; }
  void ClaimObjectId(std::int32_t id);

  std::u16string GetTitle() const { return m_title.GetText(); }
  void SetTitle(std::u16string_view v) { m_title.SetText(v); }
  double GetPageWidth() const { return m_pageSizeX.GetDouble(); }
  double GetPageHeight() const { return m_pageSizeY.GetDouble(); }

 protected:
  CMVProperty* GetSingleCell(int number) override;
  CMVProperty* GetStyleCell(int number, const std::u16string& styleName) override;

 private:
  std::vector<CMVProperty*> StoredCells();

  std::vector<std::unique_ptr<CMVPage>> m_pages;
  std::vector<std::unique_ptr<CMVStyle>> m_styles;
  std::map<std::int32_t, CMVSIOwner*> m_shapes;          // not owned
  std::map<std::int32_t, CMVSIOwner*> m_serviceObjects;  // not owned
  std::int32_t m_lastObjectId = 0;
  std::int32_t m_lastPageId = 0;

  CMVRefStringProp m_title;          // 114 DocTitle
  CMVRefStringProp m_subject;        // 115 DocSubj
  CMVRefStringProp m_author;         // 116 DocAuthor
  CMVRefStringProp m_company;        // 117 DocCompany
  CMVRefStringProp m_description;    // 118 DocDesc
  CMVRefShortProp m_snapSensitivity; // 119 DocSnapSens, pixels
  CMVRefDoubleProp m_pageSizeX;      // 120 DocPageSizeX, 0.1 mm
  CMVRefDoubleProp m_pageSizeY;      // 121 DocPageSizeY, 0.1 mm
  CMVRefDoubleProp m_shadowOffsetX;  // 122 DocShadowOffsetX, 0.1 mm
  CMVRefDoubleProp m_shadowOffsetY;  // 123 DocShadowOffsetY, 0.1 mm
  CMVRefDoubleProp m_scale;          // 124 DocScale
  CMVRefBoolProp m_connectMode;      // 149 ConnectMode
  CMVRefIntProp m_kneeLimit;         // 150 ConnectorKneeLimit
  CMVRefBoolProp m_bypassGroups;     // 151 ConnectBypassGroups
  CMVEventProp m_eventPagesReorder;  // 152
  CMVEventProp m_eventPagesCount;    // 153
  CMVEventProp m_eventIdle;          // 154
  CMVEventProp m_eventTimer;         // 155
  CMVEventProp m_eventLoad;          // 156
  CMVEventProp m_eventFileName;      // 158
};
