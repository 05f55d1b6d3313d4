// The common base of the dialect tables: handlers shared by every dialect
// that reads documents, each calling the bound reader's operations. A failed
// Begin skips the element with its subtree.
#pragma once

#include <cstdint>

#include "fileformat/xml/tag_table.h"

class CMVXmlSerializer;

class CCommonTags : public CTagTable {
 public:
  explicit CCommonTags(std::uint16_t bucketCount = 512) : CTagTable(bucketCount) {}
  ~CCommonTags() override;

  // Root start and DocumentProperties end: the reader's Import with the name.
  virtual void OnRootStart(const char* element);
  virtual void OnDocumentPropertiesEnd(const char* element);
  virtual void OnPreviewPictureEnd(const char* element);
  virtual void OnMasterStart(const char* element);
  virtual void OnMasterEnd(const char* element);
  virtual void OnPageStart(const char* element);
  virtual void OnPageEnd(const char* element);
  virtual void OnShapesStart(const char* element);
  virtual void OnShapesEnd(const char* element);
  virtual void OnShapeStart(const char* element);
  virtual void OnShapeEnd(const char* element);
  virtual void OnGeometryStart(const char* element);
  virtual void OnGeometryEnd(const char* element);
  virtual void OnGeometryRowStart(const char* element);
  virtual void OnGeometryRowEnd(const char* element);

 protected:
  // The bound reader, or null when none (or not a document reader) is bound.
  CMVXmlSerializer* Reader() const;
  // Skips the element when `begun` is false; answers `begun`.
  bool SkipUnless(bool begun, const char* element) const;
};
