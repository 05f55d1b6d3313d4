#include "app/blank_template.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/app_texts.h"
#include "docwindows/doc_classes.h"
#include "fileformat/binary/bin_arch.h"
#include "model/document/mv_document.h"

namespace mv {

Status WriteBlankTemplate(const std::string& path) {
  CMVDocument document;
  // The build writes it without the running program's texts: the page is
  // named from the program's own table, not the (empty) document host's.
  document.AddPage(std::u16string(GetAppString(174)) + u"-1");
  if (document.GetLayerCount() == 0) (void)document.AddLayer(nullptr);
  document.SetModified(false);
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite, &document)) return Error{"cannot create " + path};
  Status written = WriteTemplateBody(ar, document, path);
  if (!written.ok()) {
    ar.Abort();
    return written;
  }
  return ar.Close();
}

}  // namespace mv
