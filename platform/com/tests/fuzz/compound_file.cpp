// A compound file as a reader meets it: opened for reading, every storage
// walked and every stream read to its end; then opened for changing, which
// loads every stream when a stream is opened for writing.
#include <string>

#include "platform/com/com_storage.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

constexpr int kMaxDepth = 16;

void ReadStream(IStream* stream) {
  std::uint8_t buffer[4096];
  ULONG got = 0;
  // Streams are bounded by the file, so this ends; the cap keeps it short.
  for (int i = 0; i < 1024 && SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0; ++i) {
  }
  STATSTG stat;
  (void)stream->Stat(&stat, STATFLAG_NONAME);
}

void Walk(IStorage* storage, DWORD mode, int depth) {
  STATSTG self;
  (void)storage->Stat(&self, STATFLAG_NONAME);
  IEnumSTATSTG* entries = nullptr;
  if (FAILED(storage->EnumElements(0, nullptr, 0, &entries))) return;
  STATSTG entry;
  ULONG fetched = 0;
  while (entries->Next(1, &entry, &fetched) == NOERROR && fetched == 1) {
    const std::u16string name = entry.pwcsName;
    if (entry.type == STGTY_STREAM) {
      IStream* stream = nullptr;
      if (SUCCEEDED(storage->OpenStream(name.c_str(), nullptr, mode, 0, &stream))) {
        ReadStream(stream);
        stream->Release();
      }
    } else if (entry.type == STGTY_STORAGE && depth < kMaxDepth) {
      IStorage* child = nullptr;
      if (SUCCEEDED(storage->OpenStorage(name.c_str(), nullptr, mode, nullptr, 0, &child))) {
        Walk(child, mode, depth + 1);
        child->Release();
      }
    }
  }
  entries->Release();
}

}  // namespace

MV_FUZZ_TARGET(compound_file) {
  static const mv::fuzz::ScratchFile file("input.cfb");
  if (!file.Write(data, size)) return;
  for (const DWORD mode : {DWORD{STGM_READ}, DWORD{STGM_READWRITE}}) {
    IStorage* root = nullptr;
    if (FAILED(mv::OpenStorageFile(file.Path(), mode | STGM_SHARE_EXCLUSIVE, &root))) return;
    Walk(root, mode | STGM_SHARE_EXCLUSIVE, 0);
    root->Release();
  }
}
