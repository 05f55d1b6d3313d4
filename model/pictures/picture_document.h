// What a picture asks of the document it belongs to: the document's table
// of picture resources. The document lives above this library and
// implements the interface; a picture finds it by casting its owner's
// GetDocument() answer.
#pragma once

class CMVResourceTable;

namespace mv {

class IPictureDocument {
 public:
  virtual ~IPictureDocument() = default;
  virtual CMVResourceTable* GetResourceTable() = 0;
};

}  // namespace mv
