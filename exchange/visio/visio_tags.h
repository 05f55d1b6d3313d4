// The element table of the Visio reader. Elements not registered are
// transparent; registered ones are read only under the parents listed.
#pragma once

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
  bool m_ok = true;  // every registration so far worked
};
