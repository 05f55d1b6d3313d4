// An inter-application command file from memory, run against a new
// document. Its command folder does not exist and the temporary folder is
// not offered, so no input creates or deletes any file.
#include <cstdint>

#include "app/command_file.h"
#include "app/document_services.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/mv_document.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(command_file) {
  static const bool installed = (mv::InstallDocumentServices(), true);
  (void)installed;
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, size)) return;
  CIATags tags;
  if (!tags.RegisterTags()) return;
  CMVDocument document;
  document.AddPage(u"Page-1");
  CIACommandSerializer command(document, u"/nonexistent-mavelin-commands", false);
  (void)command.ReadCommand(archive, tags);
}
