// The resource table's creation routines per kind: attaching an interface
// by path, by identity or to new content, and the vector conversions of
// metafile and PICT files that attaching a vector picture runs.
#include <algorithm>
#include <cctype>
#include <memory>

#include "model/pictures/mf_resource.h"
#include "model/pictures/pict_resource.h"
#include "model/pictures/raster_resource.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vf_resource.h"

namespace {

// The resource kind a file-kind flag names; -1 for any other flag.
std::int32_t KindOfFileKind(std::int32_t fileKind) {
  switch (fileKind) {
    case CMVResourceTable::kFileKindRaster: return kResRaster;
    case CMVResourceTable::kFileKindMetafile: return kResMetafile;
    case CMVResourceTable::kFileKindPICT: return kResPICT;
    default: return -1;
  }
}

// The text after the last ".", upper-cased.
std::u16string UpperExtension(const std::u16string& path) {
  const std::size_t dot = path.find_last_of(u'.');
  if (dot == std::u16string::npos) return {};
  std::u16string ext = path.substr(dot + 1);
  for (char16_t& c : ext)
    if (c < 128) c = static_cast<char16_t>(std::toupper(static_cast<int>(c)));
  return ext;
}

bool IsMetafileExtension(const std::u16string& ext) { return ext == u"WMF" || ext == u"EMF"; }
bool IsPictExtension(const std::u16string& ext) { return ext == u"PICT" || ext == u"PCT"; }

}  // namespace

std::shared_ptr<CMVResourceData> CMVResourceTable::Share(const CMVResourceData* data) const {
  for (const auto& e : m_entries)
    if (e.get() == data) return e;
  return nullptr;
}

bool CMVResourceTable::BindFound(CMVResourceData* found, CMVResInterface& ifc) {
  std::shared_ptr<CMVResourceData> data = Share(found);
  if (!data) return false;
  ifc.Release();
  ifc.m_table = this;
  ++data->m_useCount;
  ++data->m_attachCount;
  ifc.Bind(std::move(data));
  return true;
}

CMVResourceData* CMVResourceTable::AddFromFile(const std::u16string& path, std::int32_t fileKind) {
  const std::int32_t kind = KindOfFileKind(fileKind);
  std::unique_ptr<CMVResourceData> data = kind < 0 ? nullptr : CreateResourceData(kind);
  if (!data || !data->LoadFromFile(path)) return nullptr;
  data->SetName(path);
  CMVResourceData* added = data.get();
  AddResource(std::move(data));
  return added;
}

CMVResourceData* CMVResourceTable::AddFromIDFile(const CMVResourceID& identity, std::int32_t fileKind) {
  const std::int32_t kind = KindOfFileKind(fileKind);
  std::unique_ptr<CMVResourceData> data = kind < 0 ? nullptr : CreateResourceData(kind);
  if (!data || !data->LoadFromIDFile(identity)) return nullptr;
  data->SetID(identity);
  CMVResourceData* added = data.get();
  AddResource(std::move(data));
  return added;
}

// AddResource counted the first user: the new entry is bound without a
// further count.
bool CMVResourceTable::AttachKindByPath(const std::u16string& path, std::int32_t kind, std::int32_t fileKind,
                                        CMVResInterface& ifc) {
  if (CMVResourceData* found = FindByName(path, kind)) return BindFound(found, ifc);
  CMVResourceData* added = AddFromFile(path, fileKind);
  if (added == nullptr) return false;
  ifc.Release();
  ifc.m_table = this;
  ifc.Bind(Share(added));
  return true;
}

bool CMVResourceTable::AttachKindByID(const CMVResourceID& identity, std::int32_t kind, std::int32_t fileKind,
                                      CMVResInterface& ifc) {
  if (CMVResourceData* found = FindByID(identity, kind)) return BindFound(found, ifc);
  CMVResourceData* added = AddFromIDFile(identity, fileKind);
  if (added == nullptr) return false;
  ifc.Release();
  ifc.m_table = this;
  ifc.Bind(Share(added));
  return true;
}

bool CMVResourceTable::AttachMFByPath(const std::u16string& path, CMVResInterface& ifc) {
  return AttachKindByPath(path, kResMetafile, kFileKindMetafile, ifc);
}
bool CMVResourceTable::AttachPICTByPath(const std::u16string& path, CMVResInterface& ifc) {
  return AttachKindByPath(path, kResPICT, kFileKindPICT, ifc);
}
bool CMVResourceTable::AttachRasterByPath(const std::u16string& path, CMVResInterface& ifc) {
  return AttachKindByPath(path, kResRaster, kFileKindRaster, ifc);
}
bool CMVResourceTable::AttachMFByID(const CMVResourceID& identity, CMVResInterface& ifc) {
  return AttachKindByID(identity, kResMetafile, kFileKindMetafile, ifc);
}
bool CMVResourceTable::AttachPICTByID(const CMVResourceID& identity, CMVResInterface& ifc) {
  return AttachKindByID(identity, kResPICT, kFileKindPICT, ifc);
}
bool CMVResourceTable::AttachRasterByID(const CMVResourceID& identity, CMVResInterface& ifc) {
  return AttachKindByID(identity, kResRaster, kFileKindRaster, ifc);
}

// ---------------------------------------------------------------------------
// Vector pictures converted from metafile and PICT files

bool CMVResourceTable::AddVFFromMetafileFile(const std::u16string& path) {
  std::unique_ptr<CMVResDataMF> loaded;
  auto* source = dynamic_cast<CMVResDataMF*>(FindByName(path, kResMetafile));
  if (source == nullptr) {
    loaded = std::make_unique<CMVResDataMF>();
    if (!loaded->LoadFromFile(path)) return false;
    source = loaded.get();
  }
  auto vf = std::make_unique<CMVResDataVF>();
  if (!vf->ConvertEmf(path, source->GetMetafile())) return false;
  AddResource(std::move(vf));
  return true;
}

bool CMVResourceTable::AddVFFromPICTFile(const std::u16string& path) {
  auto vf = std::make_unique<CMVResDataVF>();
  if (!vf->ConvertPictFile(path)) return false;
  AddResource(std::move(vf));
  return true;
}

bool CMVResourceTable::AddVFFromMetafileID(const CMVResourceID& identity) {
  std::unique_ptr<CMVResDataMF> loaded;
  auto* source = dynamic_cast<CMVResDataMF*>(FindByID(identity, kResMetafile));
  if (source == nullptr) {
    loaded = std::make_unique<CMVResDataMF>();
    if (!loaded->LoadFromIDFile(identity)) return false;
    source = loaded.get();
  }
  auto vf = std::make_unique<CMVResDataVF>();
  if (!vf->ConvertEmfForResource(identity, source->GetMetafile())) return false;
  AddResource(std::move(vf));
  return true;
}

bool CMVResourceTable::AddVFFromPICTID(const CMVResourceID& identity) {
  auto vf = std::make_unique<CMVResDataVF>();
  const auto* source = dynamic_cast<CMVResDataPICT*>(FindByID(identity, kResPICT));
  if (source != nullptr && source->GetRendering() != nullptr) {
    vf->CopyFrom(*source->GetRendering());
  } else if (!vf->ConvertPictFile(identity.GetName())) {
    return false;
  }
  vf->SetID(identity);
  AddResource(std::move(vf));
  return true;
}

bool CMVResourceTable::AttachVFByPath(const std::u16string& path, CMVResInterface& ifc) {
  if (CMVResourceData* found = FindByName(path, kResVF)) return BindFound(found, ifc);
  const std::u16string ext = UpperExtension(path);
  bool made = false;
  if (IsMetafileExtension(ext))
    made = AddVFFromMetafileFile(path);
  else if (IsPictExtension(ext))
    made = AddVFFromPICTFile(path);
  if (!made) return false;
  CMVResourceData* added = FindByName(path, kResVF);
  if (added == nullptr) return false;
  ifc.Release();
  ifc.m_table = this;
  ifc.Bind(Share(added));
  return true;
}

bool CMVResourceTable::AttachVFByID(const CMVResourceID& identity, CMVResInterface& ifc) {
  if (CMVResourceData* found = FindByID(identity, kResVF)) return BindFound(found, ifc);
  const std::u16string ext = UpperExtension(identity.GetName());
  const std::int32_t kind = identity.GetKind();
  bool made = false;
  if (kind == kResMetafile || IsMetafileExtension(ext))
    made = AddVFFromMetafileID(identity);
  else if (kind == kResPICT || IsPictExtension(ext))
    made = AddVFFromPICTID(identity);
  if (!made) return false;
  CMVResourceData* added = FindByID(identity, kResVF);
  if (added == nullptr) return false;
  ifc.Release();
  ifc.m_table = this;
  ifc.Bind(Share(added));
  return true;
}

// ---------------------------------------------------------------------------
// New content

bool CMVResourceTable::AttachMFFromEMFBytes(std::span<const std::uint8_t> bytes, CMVResInterface& ifc) {
  auto data = std::make_unique<CMVResDataMF>();
  if (!data->LoadFromEMFBytes(bytes)) return false;
  AddAndAttach(std::move(data), ifc);
  return true;
}

bool CMVResourceTable::AttachMFFromMetafilePict(const METAFILEPICT& record, CMVResInterface& ifc) {
  auto data = std::make_unique<CMVResDataMF>();
  if (!data->LoadFromMetafilePict(record)) return false;
  AddAndAttach(std::move(data), ifc);
  return true;
}

bool CMVResourceTable::AttachNewPICT(CMVResInterface& ifc) {
  AddAndAttach(std::make_unique<CMVResDataPICT>(), ifc);
  return true;
}

bool CMVResourceTable::AttachRasterFromPixels(std::span<const std::uint8_t> pixels, std::int32_t width,
                                              std::int32_t height, std::int32_t stride, CMVResInterface& ifc) {
  auto data = std::make_unique<CMVResDataRaster>();
  if (!data->SetPixels(pixels, width, height, stride)) return false;
  AddAndAttach(std::move(data), ifc);
  return true;
}

bool CMVResourceTable::AttachRasterFromEncoded(std::span<const std::uint8_t> bytes, const std::array<char, 4>& format,
                                               CMVResInterface& ifc) {
  auto data = std::make_unique<CMVResDataRaster>();
  if (!data->SetEncodedData(bytes, format)) return false;
  AddAndAttach(std::move(data), ifc);
  return true;
}

bool CMVResourceTable::AttachVFFromEMFBytes(std::span<const std::uint8_t> bytes, CMVResInterface& ifc) {
  CMVResDataMF metafile;
  if (!metafile.LoadFromEMFBytes(bytes)) return false;
  auto vf = std::make_unique<CMVResDataVF>();
  if (!vf->ConvertEmf(std::u16string(), metafile.GetMetafile())) return false;
  AddAndAttach(std::move(vf), ifc);
  return true;
}

void CMVResourceTable::FreeFullBitmaps() {
  for (const auto& e : m_entries)
    if (auto* raster = dynamic_cast<CMVResDataRaster*>(e.get())) raster->FreeFullBitmap();
}
