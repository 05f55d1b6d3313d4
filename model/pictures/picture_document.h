// What a picture asks of the document it belongs to: the document's table
// of picture resources. The document lives above this library and
// implements the interface; a picture finds it by casting its owner's
// GetDocument() answer.
#pragma once

#include <cstdint>

class CMVResourceTable;

namespace mv {

class IPictureDocument {
 public:
  virtual ~IPictureDocument() = default;
  virtual CMVResourceTable* GetResourceTable() = 0;
  // The run-time serial of the document, stamped on resources it makes.
  virtual std::int32_t GetRuntimeSerial() const { return 0; }
};

}  // namespace mv
