#include "platform/com/com_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/base/utf16.h"
#include "platform/com/tests/com_test_support.h"

namespace {

using mv::ComPtr;

constexpr CLSID kPresentationClass = {0x64818D10, 0x4F9B, 0x11CF, {0x86, 0xEA, 0x00, 0xAA, 0x00, 0xB9, 0x29, 0xE8}};
constexpr CLSID kFolderClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const char16_t kSummaryName[] = u"\x0005" u"DocumentSummaryInformation";

std::u16string U16(const std::string& text) { return mv::Utf8ToUtf16(text); }

void WriteBytes(IStream* stream, const std::string& bytes) {
  ULONG written = 0;
  ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), NOERROR);
  ASSERT_EQ(written, bytes.size());
}

std::string StreamText(IStorage* storage, const char16_t* name) {
  ComPtr<IStream> stream;
  const HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
  if (FAILED(hr)) return "<" + mv::GuidToString(GUID_NULL) + " " + std::to_string(hr) + ">";
  std::string text;
  char buffer[1000];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) text.append(buffer, got);
  return text;
}

std::vector<std::u16string> ElementNames(IStorage* storage) {
  ComPtr<IEnumSTATSTG> list;
  EXPECT_EQ(storage->EnumElements(0, nullptr, 0, list.Put()), NOERROR);
  std::vector<std::u16string> names;
  STATSTG entry;
  while (list && list->Next(1, &entry, nullptr) == NOERROR) names.push_back(entry.pwcsName);
  return names;
}

std::string BigText() {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "record " + std::to_string(i) + ";";  // past the 4096-byte small-stream limit
  return text;
}

// Writes the kind of file the presentation writer makes: a class id, streams
// whose earlier bytes are patched while they are still being written, a
// stream whose name starts with a control character, and a nested storage.
void WriteSample(const std::string& path) {
  ComPtr<IStorage> root;
  ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, root.Put()),
            NOERROR)
      << mv::LastComError();
  ASSERT_EQ(root->SetClass(kPresentationClass), NOERROR);
  ComPtr<IStream> document, user, summary, inner;
  ASSERT_EQ(root->CreateStream(u"PowerPoint Document", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, document.Put()), NOERROR);
  ASSERT_EQ(root->CreateStream(u"Current User", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, user.Put()), NOERROR);
  ASSERT_EQ(root->CreateStream(kSummaryName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, summary.Put()), NOERROR);
  WriteBytes(document.Get(), "LEN=????;");
  WriteBytes(document.Get(), BigText());
  ASSERT_EQ(document->Seek(LARGE_INTEGER{4}, STREAM_SEEK_SET, nullptr), NOERROR);
  WriteBytes(document.Get(), "9999");
  WriteBytes(user.Get(), "current user");
  WriteBytes(summary.Get(), "summary");

  ComPtr<IStorage> folder;
  ASSERT_EQ(root->CreateStorage(u"Objects", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, folder.Put()), NOERROR);
  ASSERT_EQ(folder->SetClass(kFolderClass), NOERROR);
  ASSERT_EQ(folder->CreateStream(u"Inner", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, inner.Put()), NOERROR);
  WriteBytes(inner.Get(), "inner bytes");
  ComPtr<IStorage> empty;
  ASSERT_EQ(folder->CreateStorage(u"Empty", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, empty.Put()), NOERROR);
  // Streams are released after the storage, as writers often do: the bytes
  // written through them still reach the file.
  root.Reset();
  WriteBytes(inner.Get(), " and more");
}

TEST(Storage, WrittenFileReadsBack) {
  mv::test::ScratchFolder scratch;
  const std::string path = scratch / "deck.ppt";
  WriteSample(path);

  ComPtr<IStorage> root;
  ASSERT_EQ(StgOpenStorage(U16(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Put()), NOERROR)
      << mv::LastComError();
  STATSTG stat;
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), NOERROR);
  EXPECT_EQ(stat.type, STGTY_STORAGE);
  EXPECT_EQ(stat.clsid, kPresentationClass);
  std::vector<std::u16string> names = ElementNames(root.Get());
  std::sort(names.begin(), names.end());  // the file keeps its own order
  EXPECT_EQ(names, (std::vector<std::u16string>{kSummaryName, u"Current User", u"Objects", u"PowerPoint Document"}));

  EXPECT_EQ(StreamText(root.Get(), u"PowerPoint Document"), "LEN=9999;" + BigText());
  EXPECT_EQ(StreamText(root.Get(), u"powerpoint DOCUMENT"), "LEN=9999;" + BigText()) << "names ignore case";
  EXPECT_EQ(StreamText(root.Get(), u"Current User"), "current user");
  EXPECT_EQ(StreamText(root.Get(), kSummaryName), "summary");

  ComPtr<IStorage> folder;
  ASSERT_EQ(root->OpenStorage(u"OBJECTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, folder.Put()), NOERROR);
  ASSERT_EQ(folder->Stat(&stat, STATFLAG_DEFAULT), NOERROR);
  EXPECT_EQ(stat.pwcsName, u"Objects");
  EXPECT_EQ(stat.clsid, kFolderClass);
  EXPECT_EQ(StreamText(folder.Get(), u"Inner"), "inner bytes and more");
  ComPtr<IStorage> empty;
  ASSERT_EQ(folder->OpenStorage(u"Empty", nullptr, STGM_READ, nullptr, 0, empty.Put()), NOERROR);
  EXPECT_TRUE(ElementNames(empty.Get()).empty());

  // A read-only file refuses every change.
  ComPtr<IStream> stream;
  EXPECT_EQ(root->CreateStream(u"New", STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->OpenStream(u"Current User", nullptr, STGM_READWRITE, 0, stream.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->DestroyElement(u"Current User"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->SetClass(kFolderClass), STG_E_ACCESSDENIED);
  ASSERT_EQ(root->OpenStream(u"Current User", nullptr, STGM_READ, 0, stream.Put()), NOERROR);
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->OpenStream(u"Objects", nullptr, STGM_READ, 0, stream.Put()), STG_E_FILENOTFOUND) << "a storage is no stream";
  EXPECT_EQ(root->OpenStream(u"Pictures", nullptr, STGM_READ, 0, stream.Put()), STG_E_FILENOTFOUND);
  EXPECT_EQ(StgIsStorageFile(U16(path).c_str()), NOERROR);
}

TEST(Storage, ReadByOtherTools) {
  mv::test::ScratchFolder scratch;
  const std::string path = scratch / "deck.ppt";
  WriteSample(path);

  const auto gsf = mv::test::FindTool("gsf");
  ASSERT_TRUE(gsf) << "gsf (libgsf-bin) is installed with the build packages";
  const auto list = mv::test::RunTool(*gsf, {"list", path});
  EXPECT_EQ(list.exitCode, 0);
  for (const char* name : {"PowerPoint Document", "Current User", "Objects", "Inner"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(list.out.find(name), std::string::npos) << list.out;
  }
  const auto cat = mv::test::RunTool(*gsf, {"cat", path, "Objects/Inner"});
  EXPECT_EQ(cat.exitCode, 0);
  EXPECT_EQ(cat.out, "inner bytes and more");
  EXPECT_EQ(mv::test::RunTool(*gsf, {"cat", path, "PowerPoint Document"}).out, "LEN=9999;" + BigText());

  const auto python = mv::test::FindTool("python3");
  if (!python || mv::test::RunTool(*python, {"-c", "import olefile"}).exitCode != 0)
    GTEST_SKIP() << "python3-olefile is not installed";
  const char* kScript =
      "import sys, olefile\n"
      "f = olefile.OleFileIO(sys.argv[1])\n"
      "print(sorted('/'.join(e) for e in f.listdir(streams=True, storages=True)))\n"
      "print(f.openstream('Objects/Inner').read().decode())\n"
      "print(f.openstream('\\x05DocumentSummaryInformation').read().decode())\n"
      "print(len(f.openstream('PowerPoint Document').read()))\n"
      "print(f.root.clsid, f.getclsid('Objects'))\n";
  const auto checked = mv::test::RunTool(*python, {"-c", kScript, path});
  EXPECT_EQ(checked.exitCode, 0);
  EXPECT_EQ(checked.out,
            "['\\x05DocumentSummaryInformation', 'Current User', 'Objects', 'Objects/Empty', 'Objects/Inner', "
            "'PowerPoint Document']\n"
            "inner bytes and more\n"
            "summary\n" +
                std::to_string(9 + BigText().size()) +
                "\n64818D10-4F9B-11CF-86EA-00AA00B929E8 11111111-2222-3333-4444-555555555555\n");
}

TEST(Storage, CreatingReplacesOnlyWhenComplete) {
  mv::test::ScratchFolder scratch;
  const std::string path = scratch / "deck.ppt";
  mv::test::WriteAll(path, "previous file");
  IStorage* refused = nullptr;
  EXPECT_EQ(StgCreateDocfile(U16(path).c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &refused),
            STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(StgCreateDocfile(U16(path).c_str(), STGM_CREATE | STGM_READ, 0, &refused), STG_E_INVALIDFLAG);
  EXPECT_EQ(StgCreateDocfile(U16(scratch / "missing/deck.ppt").c_str(), STGM_CREATE | STGM_READWRITE, 0, &refused),
            STG_E_FILENOTFOUND);
  EXPECT_EQ(refused, nullptr);

  ComPtr<IStorage> root;
  ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), STGM_CREATE | STGM_READWRITE, 0, root.Put()), NOERROR);
  ComPtr<IStream> stream;
  ASSERT_EQ(root->CreateStream(u"A", STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()), NOERROR);
  WriteBytes(stream.Get(), "first");
  EXPECT_EQ(mv::test::ReadAll(path), "previous file");
  ASSERT_EQ(root->Commit(STGC_DEFAULT), NOERROR) << mv::LastComError();
  EXPECT_EQ(StgIsStorageFile(U16(path).c_str()), NOERROR);
  WriteBytes(stream.Get(), " second");
  stream.Reset();
  root.Reset();
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  ASSERT_EQ(StgOpenStorage(U16(path).c_str(), nullptr, STGM_READ, nullptr, 0, root.Put()), NOERROR);
  EXPECT_EQ(StreamText(root.Get(), u"a"), "first second");
}

TEST(Storage, ElementNamesAndReplacement) {
  mv::test::ScratchFolder scratch;
  ComPtr<IStorage> root;
  ASSERT_EQ(mv::CreateStorageFile(scratch / "names.cfb", STGM_CREATE | STGM_READWRITE, root.Put()), NOERROR);
  struct Case {
    const char* name;
    std::u16string element;
    HRESULT want;
  };
  const Case kCases[] = {
      {"31 characters", std::u16string(31, u'n'), NOERROR},
      {"32 characters", std::u16string(32, u'n'), STG_E_INVALIDNAME},
      {"empty", u"", STG_E_INVALIDNAME},
      {"slash", u"a/b", STG_E_INVALIDNAME},
      {"backslash", u"a\\b", STG_E_INVALIDNAME},
      {"colon", u"a:b", STG_E_INVALIDNAME},
      {"exclamation", u"a!b", STG_E_INVALIDNAME},
      {"non-Latin", u"\u00C4rger \u65E5\u672C", NOERROR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ComPtr<IStream> stream;
    EXPECT_EQ(root->CreateStream(c.element.c_str(), STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()), c.want);
    EXPECT_EQ(bool(stream), c.want == NOERROR);
  }

  ComPtr<IStream> stream;
  ASSERT_EQ(root->CreateStream(u"Data", STGM_WRITE, 0, 0, stream.Put()), NOERROR);
  WriteBytes(stream.Get(), "old");
  EXPECT_EQ(root->CreateStream(u"DATA", STGM_WRITE, 0, 0, stream.Put()), STG_E_FILEALREADYEXISTS);
  ASSERT_EQ(root->CreateStream(u"DATA", STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()), NOERROR);
  WriteBytes(stream.Get(), "new");
  EXPECT_EQ(StreamText(root.Get(), u"data"), "new");

  EXPECT_EQ(root->RenameElement(u"data", u"Renamed"), NOERROR);
  EXPECT_EQ(root->RenameElement(u"renamed", std::u16string(31, u'N').c_str()), STG_E_ACCESSDENIED) << "name taken";
  EXPECT_EQ(root->RenameElement(u"missing", u"Other"), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->DestroyElement(u"RENAMED"), NOERROR);
  EXPECT_EQ(root->DestroyElement(u"Renamed"), STG_E_FILENOTFOUND);
  EXPECT_EQ(ElementNames(root.Get()), (std::vector<std::u16string>{std::u16string(31, u'n'), u"\u00C4rger \u65E5\u672C"}));
}

TEST(Storage, ChangingAnExistingFile) {
  mv::test::ScratchFolder scratch;
  const std::string path = scratch / "deck.ppt";
  WriteSample(path);
  {
    ComPtr<IStorage> root;
    ASSERT_EQ(mv::OpenStorageFile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.Put()), NOERROR);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"Current User", nullptr, STGM_READWRITE, 0, stream.Put()), NOERROR);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, nullptr), NOERROR);
    WriteBytes(stream.Get(), " changed");
    ASSERT_EQ(root->DestroyElement(kSummaryName), NOERROR);
    ASSERT_EQ(root->CreateStream(u"Pictures", STGM_WRITE, 0, 0, stream.Put()), NOERROR);
    WriteBytes(stream.Get(), "pictures");
  }
  ComPtr<IStorage> root;
  ASSERT_EQ(mv::OpenStorageFile(path, STGM_READ, root.Put()), NOERROR);
  EXPECT_EQ(StreamText(root.Get(), u"Current User"), "current user changed");
  EXPECT_EQ(StreamText(root.Get(), u"Pictures"), "pictures");
  EXPECT_EQ(StreamText(root.Get(), u"PowerPoint Document"), "LEN=9999;" + BigText()) << "untouched streams are kept";
  ComPtr<IStorage> folder;
  ASSERT_EQ(root->OpenStorage(u"Objects", nullptr, STGM_READ, nullptr, 0, folder.Put()), NOERROR);
  EXPECT_EQ(StreamText(folder.Get(), u"Inner"), "inner bytes and more");
  ComPtr<IStream> gone;
  EXPECT_EQ(root->OpenStream(kSummaryName, nullptr, STGM_READ, 0, gone.Put()), STG_E_FILENOTFOUND);
}

// Opens a possibly damaged file and reads everything in it; the point is to
// end with an error code instead of a crash.
HRESULT ReadEverything(const std::string& path) {
  ComPtr<IStorage> root;
  HRESULT hr = mv::OpenStorageFile(path, STGM_READ, root.Put());
  if (FAILED(hr)) return hr;
  std::vector<ComPtr<IStorage>> pending{root};
  while (!pending.empty()) {
    ComPtr<IStorage> storage = pending.back();
    pending.pop_back();
    ComPtr<IEnumSTATSTG> list;
    if (FAILED(storage->EnumElements(0, nullptr, 0, list.Put()))) return E_FAIL;
    STATSTG entry;
    while (list->Next(1, &entry, nullptr) == NOERROR) {
      if (entry.type == STGTY_STORAGE) {
        ComPtr<IStorage> child;
        if (SUCCEEDED(storage->OpenStorage(entry.pwcsName.c_str(), nullptr, STGM_READ, nullptr, 0, child.Put())))
          pending.push_back(child);
      } else {
        ComPtr<IStream> stream;
        const HRESULT opened = storage->OpenStream(entry.pwcsName.c_str(), nullptr, STGM_READ, 0, stream.Put());
        if (FAILED(opened)) hr = opened;
      }
    }
  }
  return hr;
}

TEST(Storage, DamagedFilesGiveClearErrors) {
  mv::test::ScratchFolder scratch;
  const std::string good = scratch / "good.ppt";
  WriteSample(good);
  const std::string bytes = mv::test::ReadAll(good);
  ASSERT_GT(bytes.size(), 4096u);

  struct Case {
    const char* name;
    std::string bytes;
    HRESULT want;
    const char* message;
  };
  std::string badSectorSize = bytes;
  badSectorSize[30] = 20;  // sector shift of 2^20 bytes
  std::string badDirectory = bytes;
  for (std::size_t i = 48; i < 52; ++i) badDirectory[i] = '\xF0';  // first directory sector far past the end
  const Case kCases[] = {
      {"empty file", "", STG_E_FILEALREADYEXISTS, "not a compound file: "},
      {"text file", "just some text that is long enough to have a header", STG_E_FILEALREADYEXISTS, "not a compound file: "},
      {"signature only", bytes.substr(0, 8), STG_E_DOCFILECORRUPT, "damaged compound file "},
      {"header only", bytes.substr(0, 512), STG_E_DOCFILECORRUPT, "damaged compound file "},
      {"bad sector size", badSectorSize, STG_E_DOCFILECORRUPT, "damaged compound file "},
      {"directory past the end", badDirectory, STG_E_DOCFILECORRUPT, "damaged compound file "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch / "damaged.ppt";
    mv::test::WriteAll(path, c.bytes);
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(mv::OpenStorageFile(path, STGM_READ, &storage), c.want);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(mv::LastComError().rfind(c.message + path, 0), 0u) << mv::LastComError();
  }

  // Cut short and scrambled copies: whatever the outcome, an answer and no crash.
  std::mt19937 random(13);
  for (int round = 0; round < 200; ++round) {
    std::string damaged = bytes;
    if (round % 4 == 0) damaged.resize(random() % bytes.size());
    for (int flips = 1 + round % 8; flips > 0 && !damaged.empty(); --flips)
      damaged[random() % std::min<std::size_t>(damaged.size(), 2048)] = static_cast<char>(random());
    const std::string path = scratch / "scrambled.ppt";
    mv::test::WriteAll(path, damaged);
    const HRESULT hr = ReadEverything(path);
    if (FAILED(hr)) {
      EXPECT_FALSE(mv::LastComError().empty()) << "round " << round;
    }
  }
}

TEST(Storage, ReadsAFileWrittenByAnotherProgram) {
  const auto office = mv::test::FindTool("soffice");
  if (!office) GTEST_SKIP() << "LibreOffice (soffice) is not installed; the cross-check with its .doc output is skipped";
  mv::test::ScratchFolder scratch;
  mv::test::WriteAll(scratch / "note.txt", "Compound file cross-check\n");
  const auto converted = mv::test::RunTool(
      *office, {"-env:UserInstallation=file://" + (scratch / "profile"), "--headless", "--convert-to", "doc",
                "--outdir", scratch.Path().string(), scratch / "note.txt"});
  // A suite installed without its word processor (only its drawing part,
  // say) runs but writes no .doc file: a limit of that program, not a fault
  // of our reader, which is only tested on a file the program did write.
  if (converted.exitCode != 0 || !std::filesystem::is_regular_file(scratch / "note.doc")) {
    GTEST_SKIP() << *office << " could not write a .doc file here (exit code " << converted.exitCode
                 << "): " << converted.out;
  }
  ComPtr<IStorage> root;
  ASSERT_EQ(mv::OpenStorageFile(scratch / "note.doc", STGM_READ, root.Put()), NOERROR) << mv::LastComError();
  const std::string word = StreamText(root.Get(), u"WordDocument");
  ASSERT_GE(word.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(word[0]) | static_cast<unsigned char>(word[1]) << 8, 0xA5EC)
      << "the document stream starts with its format's identifier";
  const std::vector<std::u16string> names = ElementNames(root.Get());
  EXPECT_NE(std::find(names.begin(), names.end(), u"1Table"), names.end());
}

}  // namespace
