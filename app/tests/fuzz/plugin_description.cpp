// A plug-in description from memory, read and checked as the plug-in
// manager does, with its folder below a plug-ins folder that does not exist.
#include <cstdint>

#include "app/plugin_descriptor.h"
#include "fileformat/xml/new_xml_arch.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(plugin_description) {
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, size)) return;
  CMVPluginTags tags;
  if (!tags.RegisterTags()) return;
  CMVPluginSerializer reader(u"/nonexistent-mavelin-plugins");
  (void)reader.ReadDescription(archive, tags);
  if (auto description = reader.TakeDescription()) {
    (void)description->Validate();
    (void)description->ValidateControlPanel();
  }
}
