#include "exchange/visio/visio_export.h"

#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_writer.h"
#include "fileformat/xml/new_xml_arch.h"

bool CVisioXmlSerializer::Export(CNewXmlArch& archive, CMVDocument* document) {
  if (!CMVXmlSerializer::Export(archive, document)) return false;
  CVisioXmlWriter(archive, *document).WriteVisioDocument();
  return true;
}

namespace mv {

Status ExportVisioFile(CMVDocument& document, const std::string& path) {
  CNewXmlArch archive;
  if (!archive.OpenFile(path)) return Error{"the drawing file could not be created: " + archive.GetWriteFailure()};
  CVisioXmlSerializer writer;
  if (!writer.Export(archive, &document)) {
    // Not committed: the target keeps what it held.
    archive.Abandon();
    return Error{"the drawing file could not be written: " + path};
  }
  if (!archive.Close()) return Error{"the drawing file could not be written: " + archive.GetWriteFailure()};
  return Status::Ok();
}

Result<std::string> ExportVisioMemory(CMVDocument& document) {
  CNewXmlArch archive;
  if (!archive.OpenMemoryOutput()) return Error{"no memory for the drawing"};
  CVisioXmlSerializer writer;
  const bool written = writer.Export(archive, &document);
  if (!archive.Close() || !written) return Error{"the drawing could not be written"};
  return archive.GetMemoryOutput();
}

}  // namespace mv
