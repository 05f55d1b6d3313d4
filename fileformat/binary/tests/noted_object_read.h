// Reading a saved drawing's objects as the open does, up to the binding of
// their formulas, with the reader's notes of where the formulas are.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/document/mv_document.h"

namespace mv::test {

// Reads the objects of the file at `path` into `read`, noting its formulas
// in `notes`; the formulas are left unbound for the caller to bind.
inline void ReadObjectsNotingFormulas(const std::string& path, CMVDocument& read, mv::FormulaNotes& notes) {
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, &read));
  CMVFileHeader header;
  ASSERT_TRUE(header.Read(ar));
  {
    const mv::ArchiveWatch watch(ar, &notes);
    mv::ReadDocumentObjects(ar, read);
  }
  ar.Abort();
}

}  // namespace mv::test
