// The document classes per file type: each replaces how its files are read;
// windows, editing, saving and export stay those of CMavelDoc. The document
// manager's templates choose among them by their run-time class names.
#pragma once

#include <string>

#include "docwindows/mavel_doc.h"

class CMVBinArch;

// Earlier-generation native documents (read by CMVDoc1xStream); saved back
// in that format.
class CMavelDoc1x : public CMavelDoc {
  DECLARE_DYNCREATE(CMavelDoc1x)

 public:
  CMavelDoc1x();
  bool Load(const std::string& path) override;
};

// Native templates of both generations: the document made from one is untitled, so the first
// save asks for a name and never overwrites the template.
class CMavelDocTemplate : public CMavelDoc {
  DECLARE_DYNCREATE(CMavelDocTemplate)

 public:
  bool Load(const std::string& path) override;
  void SetTemplatePath(const std::u16string& path) override { m_templatePath = path; }
  void MakeUntitled() override;

 private:
  // A template of the earlier generation, and the libraries it names.
  bool LoadEarlierTemplate(const std::string& path);
};

// Documents read by one of the program's importers (the host's).
class CMavelDocImported : public CMavelDoc {
  DECLARE_DYNAMIC(CMavelDocImported)

 public:
  BOOL OnOpenDocument(LPCTSTR path) override;

 protected:
  explicit CMavelDocImported(std::int32_t kind) : m_kind(kind) {}
  std::int32_t m_kind;
};

#define MV_IMPORTED_DOC_CLASS(name, base, kind, saveFormat)    \
  class name : public base {                                   \
    DECLARE_DYNCREATE(name)                                    \
                                                               \
   public:                                                     \
    name() : base(kind) { m_lastSaveFormat = (saveFormat); }   \
                                                               \
   protected:                                                  \
    explicit name(std::int32_t k) : base(k) {}                 \
  };

// Native XML documents, saved back as native XML.
MV_IMPORTED_DOC_CLASS(CMavelDocXml, CMavelDocImported, 0x10000, 2)
// Native XML templates.
class CMavelDocXmlTemplate : public CMavelDocXml {
  DECLARE_DYNCREATE(CMavelDocXmlTemplate)

 public:
  CMavelDocXmlTemplate() : CMavelDocXml(0x4000000) { m_lastSaveFormat = 2; }
  void SetTemplatePath(const std::u16string& path) override { m_templatePath = path; }
  void MakeUntitled() override;
};
// Visio XML drawings, saved as native documents.
MV_IMPORTED_DOC_CLASS(CMavelDocVisioXml, CMavelDocImported, 0x800000, 1)
// Pictures and presentations opened as drawings.
MV_IMPORTED_DOC_CLASS(CMavelDocRaster, CMavelDocImported, 0x400, 1)
MV_IMPORTED_DOC_CLASS(CMavelDocMF, CMavelDocImported, 0x800, 1)
MV_IMPORTED_DOC_CLASS(CMavelDocPICT, CMavelDocImported, 0x1000, 1)
MV_IMPORTED_DOC_CLASS(CMavelDocPPT, CMavelDocImported, 0x40000, 1)
MV_IMPORTED_DOC_CLASS(CMavelDocDxf, CMavelDocImported, 0x2000, 1)

#undef MV_IMPORTED_DOC_CLASS

namespace mv {
// Writes the native template form of `model` into `ar`, a writing archive
// on `path`: header "MAVELONT", the body, the folder it was saved in, the
// list of shape libraries it uses. The caller closes (or aborts) the archive.
Status WriteTemplateBody(CMVBinArch& ar, CMVDocument& model, const std::string& path);
struct LibraryListRecord;
// Reads a native template into `model` (a new one); `libraries` receives
// the folder it was saved in and the shape libraries it names. Versions
// outside 200..1999 are refused.
Status ReadTemplateFile(CMVDocument& model, const std::string& path, LibraryListRecord* libraries);
}  // namespace mv
