// The shape libraries a template names, read behind its body both while
// the template is read and, without reading the body, for the gallery.
#include "fileformat/binary/library_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive_fixture.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"

namespace {

using mv::test::ScratchFolder;

enum class Tail { kList, kNoList, kNothing, kCountTooLarge };

// A template: the body of a one-page drawing, then what `tail` asks for.
std::string WriteTemplate(const ScratchFolder& folder, Tail tail, const mv::LibraryListRecord& record) {
  const std::string path = folder.File("plan" + std::to_string(int(tail)) + ".mvt");
  CMVDocument model;
  model.AddPage(u"Page-1");
  CMVBinArch ar;
  EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite, &model));
  CMVFileHeader header;
  header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteTemplate), CMVVersionStamp{}, 1008);
  EXPECT_TRUE(header.Write(ar));
  mv::WriteDocumentBody(ar, model);
  switch (tail) {
    case Tail::kList:
      mv::WriteLibraryList(ar, record);
      break;
    case Tail::kNoList:
      ar.WriteString(record.savedFolder);
      break;
    case Tail::kNothing:
      break;
    case Tail::kCountTooLarge:
      ar.WriteString(record.savedFolder);
      ar.OpenChunk(mv::kLibraryListChunk);
      ar.WriteInt32(0x10000000);
      ar.WriteString(u"only one");
      ar.CloseChunk();
      break;
  }
  EXPECT_TRUE(ar.Close().ok());
  return path;
}

TEST(LibraryList, ReadBehindTheBodyWithOrWithoutReadingIt) {
  ScratchFolder folder;
  const mv::LibraryListRecord written{u"/plans/old", {u"/plans/old/Libraries/Basic.mvl", u"", u"C:\\Shapes\\Flow.mvl"}};
  struct Case {
    Tail tail;
    bool readable;  // the record is there to read
    std::vector<std::u16string> libraries;
  };
  const Case cases[] = {
      {Tail::kList, true, written.libraries},
      {Tail::kNoList, true, {}},  // a folder without the chunk: no libraries
      {Tail::kNothing, false, {}},
      {Tail::kCountTooLarge, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tail));
    const std::string path = WriteTemplate(folder, c.tail, written);

    mv::LibraryListRecord skipped{u"untouched", {u"untouched"}};
    EXPECT_EQ(mv::ReadFileLibraryList(mv::Utf8ToUtf16(path), skipped), c.readable);
    if (c.readable) {
      EXPECT_EQ(skipped.savedFolder, written.savedFolder);
      EXPECT_EQ(skipped.libraries, c.libraries);
    } else {
      EXPECT_EQ(skipped.savedFolder, u"untouched") << "a failed read leaves the record alone";
    }

    // The same record after reading the body, as opening the template does.
    CMVDocument model;
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, &model));
    CMVFileHeader header;
    ASSERT_TRUE(header.Read(ar));
    mv::ReadDocumentBody(ar, model);
    if (c.readable) {
      EXPECT_EQ(mv::ReadLibraryList(ar).libraries, c.libraries);
    } else {
      EXPECT_THROW((void)mv::ReadLibraryList(ar), mv::ArchiveError);
    }
    ar.Abort();
  }
}

TEST(LibraryList, DocumentsAndForeignFilesHoldNone) {
  ScratchFolder folder;
  CMVDocument model;
  model.AddPage(u"Page-1");
  const std::string document = folder.File("plain.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(model, document).ok());
  const std::string foreign = folder.File("notes.mvt");
  { std::ofstream(foreign, std::ios::binary) << "not a template"; }
  for (const std::string& path : {document, foreign, folder.File("missing.mvt")}) {
    SCOPED_TRACE(path);
    mv::LibraryListRecord record;
    EXPECT_FALSE(mv::ReadFileLibraryList(mv::Utf8ToUtf16(path), record));
    EXPECT_TRUE(record.libraries.empty());
  }
}

}  // namespace
