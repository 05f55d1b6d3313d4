// The element table of the Visio reader. Elements not registered are
// transparent; registered ones are read only under the parents listed.
#pragma once

#include <vector>

#include "fileformat/xml/common_tags.h"

class CVisioXmlSerializer;

class CVisioTags : public CCommonTags {
 public:
  CVisioTags();
  ~CVisioTags() override;

  bool RegisterTags() override;
  int GetDialect() const override { return 24; }

  void OnGeometryRowStart(const char* element) override;

 private:
  CVisioXmlSerializer* Visio() const;
  // Skips the element when its Del attribute is true; answers whether it
  // goes on.
  bool PassUnlessDeleted(const char* element);
  bool Add(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags);
  // Drops the cells of a section's entry in the cell table (-1: none).
  void ForgetSectionCells(int section);
  bool m_ok = true;  // every registration so far worked
  std::vector<std::vector<CTagItem*>> m_sectionItems;  // the items of each section's cells
};
