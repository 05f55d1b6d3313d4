// CPPTImporter: reads a presentation from its compound file: opens the
// streams, builds the persist directory, reads the global records of the
// document container (document atom, fonts, hyperlink list, blip store,
// slide-list text, headers and footers) and walks the top-level records of
// the document stream. It makes nothing itself: what it finds goes to its
// virtual operations, which the document import implements. It also keeps
// the colour state the colour resolver consults while shapes are read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/powerpoint/color_resolver.h"
#include "exchange/powerpoint/master_text_styles.h"
#include "exchange/powerpoint/persist_directory.h"
#include "exchange/powerpoint/records.h"
#include "exchange/powerpoint/storage_stream.h"
#include "platform/com/com_storage.h"

struct PptHyperlinkEntry {
  std::uint32_t exHyperlinkId = 0;  // 0 until matched with an external hyperlink atom
  std::u16string target;            // the address
  std::u16string location;          // the place inside the document
};

// The streams of a presentation; the storage that holds them, when any,
// keeps them alive.
struct PptStreams {
  mv::ComPtr<IStorage> storage;
  mv::ComPtr<IStream> document, currentUser, pictures, summary;
};

class CPPTImporter : public IPptShapeColors {
 public:
  explicit CPPTImporter(std::string path);
  ~CPPTImporter() override;
  CPPTImporter(const CPPTImporter&) = delete;
  CPPTImporter& operator=(const CPPTImporter&) = delete;

  // The whole run; false with GetErrorText() telling why.
  bool Import();
  // Reads from streams already open instead of the file.
  void UseStreams(PptStreams streams) { m_given = std::move(streams); }
  const std::string& GetErrorText() const { return m_error; }

  std::uint32_t ResolveColor(std::uint32_t value) const { return m_resolver.ResolveColor(value); }
  void LoadShapeColors(const class EscherPropertyReader& properties);
  void SetShapeColor(std::uint16_t id, std::uint32_t value) { m_shapeColors[id] = value; }
  bool GetShapeColor(std::uint16_t id, std::uint32_t& value) override;

  const PptPersistDirectory& GetPersistDirectory() const { return m_persist; }
  const std::vector<PptHyperlinkEntry>& GetHyperlinks() const { return m_hyperlinks; }
  const std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>& GetTextIndex() const { return m_textIndex; }
  const PptMasterTextStyles* GetMasterTextStyles() const { return m_masterStyles.get(); }

 protected:
  virtual bool Open();
  virtual bool Finish() { return true; }
  virtual bool OpenStorage();
  bool ParseDocument();
  bool FindMainMaster();
  void ReadHyperlinkProperties();
  void CloseStorage();
  void ReadDocumentContainer(std::uint64_t end);
  void ReadEnvironment(std::uint64_t end);
  void ReadFontCollection(std::uint64_t end);
  void IndexSlideListText(std::uint64_t end);
  void ReadExternalObjects(std::uint64_t end);
  void ReadDrawingGroup(std::uint64_t end, int depth);
  void ReadBlipStore(std::uint64_t end);
  void ReadColorScheme(std::uint32_t masterId, std::uint64_t end);
  bool Fail(std::string reason) {
    if (m_error.empty()) m_error = std::move(reason);
    return false;
  }

  virtual void OnSlideHeadersFooters(std::uint64_t end) = 0;
  virtual void ImportSlides() = 0;
  virtual void OnBlipEntry(const std::array<std::uint8_t, 36>& fbse) = 0;
  virtual void OnDocumentAtom(const PptDocumentAtom& atom) = 0;
  virtual void OnFontEntity(const std::array<std::uint8_t, 68>& atom) = 0;

  std::string m_path;
  PptStreams m_given;
  PptStreams m_streams;
  StorageStreamAccessor m_document, m_currentUser, m_pictures, m_summary;
  DffRecordManager m_topLevel, m_documentRecords;
  PptPersistDirectory m_persist;
  PptColorResolver m_resolver{this};
  std::unique_ptr<PptMasterTextStyles> m_masterStyles;
  std::uint32_t m_slideIndex = 0;
  std::uint32_t m_slideCount = 0;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> m_textIndex;
  std::map<std::uint16_t, std::uint32_t> m_shapeColors;
  std::vector<PptHyperlinkEntry> m_hyperlinks;
  std::uint32_t m_documentSize = 0;
  std::string m_error;
};
