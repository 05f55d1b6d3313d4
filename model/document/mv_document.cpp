#include "model/document/mv_document.h"

#include <algorithm>

CMVDocument::CMVDocument() {
  // A4 in 0.1 mm, the default shadow offset and scale of a new document.
  m_pageSizeX.SetDouble(2100);
  m_pageSizeY.SetDouble(2970);
  m_shadowOffsetX.SetDouble(20);
  m_shadowOffsetY.SetDouble(20);
  m_scale.SetDouble(1);
}

CMVDocument::~CMVDocument() {
  // Pages own the objects the maps point at.
  m_shapes.clear();
  m_serviceObjects.clear();
  m_pages.clear();
}

CMVProperty* CMVDocument::GetSingleCell(int number) {
  switch (number) {
    case 114: return &m_title;
    case 115: return &m_subject;
    case 116: return &m_author;
    case 117: return &m_company;
    case 118: return &m_description;
    case 119: return &m_snapSensitivity;
    case 120: return &m_pageSizeX;
    case 121: return &m_pageSizeY;
    case 122: return &m_shadowOffsetX;
    case 123: return &m_shadowOffsetY;
    case 124: return &m_scale;
    case 149: return &m_connectMode;
    case 150: return &m_kneeLimit;
    case 151: return &m_bypassGroups;
    case 152: return &m_eventPagesReorder;
    case 153: return &m_eventPagesCount;
    case 154: return &m_eventIdle;
    case 155: return &m_eventTimer;
    case 156: return &m_eventLoad;
    case 158: return &m_eventFileName;
    default: return nullptr;
  }
}

std::vector<CMVProperty*> CMVDocument::StoredCells() {
  std::vector<CMVProperty*> cells;
  for (int number : {114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 149, 150, 151, 152, 153, 154, 155, 156, 158}) {
    cells.push_back(GetSingleCell(number));
  }
  return cells;
}

mv::Status CMVDocument::Serialize(mv::ObjectStream& ar) {
  for (CMVProperty* cell : StoredCells()) {
    mv::Status status = cell->Serialize(ar);
    if (!status.ok()) return status;
  }
  return mv::Status::Ok();
}

CMVProperty* CMVDocument::GetStyleCell(int number, const std::u16string& styleName) {
  CMVStyle* style = FindStyle(styleName);
  return style ? style->GetCell(number) : nullptr;
}

CMVSIOwner* CMVDocument::FindObjectById(std::int32_t id) {
  if (CMVSIOwner* shape = FindShapeById(id)) return shape;
  return FindServiceObjectById(id);
}

CMVSIOwner* CMVDocument::FindShapeById(std::int32_t id) {
  const auto it = m_shapes.find(id);
  return it == m_shapes.end() ? nullptr : it->second;
}

CMVSIOwner* CMVDocument::FindServiceObjectById(std::int32_t id) {
  const auto it = m_serviceObjects.find(id);
  return it == m_serviceObjects.end() ? nullptr : it->second;
}

CMVPage* CMVDocument::FindPageById(std::int32_t id) {
  for (const auto& page : m_pages) {
    if (page->GetId() == id) return page.get();
  }
  return nullptr;
}

CMVPage& CMVDocument::InsertPage(std::unique_ptr<CMVPage> page, int index) {
  m_lastPageId = std::max(m_lastPageId, page->GetId());
  if (index < 0 || index > GetPageCount()) index = GetPageCount();
  const auto it = m_pages.insert(m_pages.begin() + index, std::move(page));
  return **it;
}

CMVPage& CMVDocument::AddPage(std::u16string_view name) {
  auto page = std::make_unique<CMVPage>(m_lastPageId + 1, this);
  page->SetName(name);
  return InsertPage(std::move(page));
}

CMVPage* CMVDocument::GetPageAt(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVDocument::GetPageIndex(const CMVPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[static_cast<std::size_t>(i)].get() == page) return i;
  }
  return -1;
}

CMVStyle& CMVDocument::AddStyle(std::unique_ptr<CMVStyle> style) {
  m_styles.push_back(std::move(style));
  return *m_styles.back();
}

CMVStyle* CMVDocument::FindStyle(std::u16string_view name) const {
  for (const auto& style : m_styles) {
    if (style->GetName() == name) return style.get();
  }
  return nullptr;
}

CMVStyle* CMVDocument::GetStyleAt(int index) const {
  return index >= 0 && index < GetStyleCount() ? m_styles[static_cast<std::size_t>(index)].get() : nullptr;
}

void CMVDocument::RegisterShape(std::int32_t id, CMVSIOwner* shape) {
  m_shapes[id] = shape;
  ClaimObjectId(id);
}

void CMVDocument::RegisterServiceObject(std::int32_t id, CMVSIOwner* object) {
  m_serviceObjects[id] = object;
  ClaimObjectId(id);
}

void CMVDocument::UnregisterObject(std::int32_t id) {
  m_shapes.erase(id);
  m_serviceObjects.erase(id);
}

void CMVDocument::ClaimObjectId(std::int32_t id) { m_lastObjectId = std::max(m_lastObjectId, id); }
