// The document tables a drawing context resolves against: the 256-colour
// palette, the fill-pattern list, the font table (font numbers to faces,
// and the remapping of font numbers when a fragment is merged in) and the
// document's own arrowheads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dc/arrowhead.h"
#include "core/dc/patterns.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"

// A face shared by every table entry naming it.
struct MVFaceRecord {
  std::u16string name;
};

// An installed font as the text engine lists it.
struct MVInstalledFont {
  std::shared_ptr<const MVFaceRecord> face;
  std::uint8_t pitchAndFamily = 0;      // the family is bits 4..7
  std::vector<std::uint8_t> charsets;   // character sets the font covers
  bool Covers(std::uint8_t charset) const;
  std::u16string FaceName() const { return face ? face->name : std::u16string(); }
};

struct MV_FONTREF {
  std::uint8_t inUse = 0;                            // set while saving for the fonts in use
  std::shared_ptr<const MVFaceRecord> face;          // null only in an unfilled default entry
  std::shared_ptr<const MVInstalledFont> installed;  // null when the face is not installed

  // Points the entry at the shared record of that face name.
  void SetFace(const std::u16string& name);
  std::u16string FaceName() const { return face ? face->name : std::u16string(); }
};

// The installed fonts in the text engine's list order, as far as face
// substitution reads them.
class MVInstalledFontList {
 public:
  // `substitute` names the installed face that stands in for a face the
  // machine lacks (empty when none does); without it nothing stands in.
  using Substitution = std::function<std::u16string(const std::u16string&)>;
  explicit MVInstalledFontList(std::vector<std::shared_ptr<const MVInstalledFont>> fonts,
                               Substitution substitute = {});
  const MVInstalledFont* FindFace(const std::u16string& name) const;  // null when not installed
  // The entry of the installed stand-in for a face that is not installed;
  // null when there is none. Asked once a face.
  const MV_FONTREF* FindSubstitute(const std::u16string& name) const;
  // Position of the next font from `start` on covering the character set
  // with the given family (bits 4..7 of the pitch-and-family byte); -1 when none.
  int NextMatch(std::uint8_t charset, std::uint8_t family, int start) const;
  const MVInstalledFont& At(int i) const { return *m_fonts[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::shared_ptr<const MVInstalledFont>> m_fonts;
  // Drawing asks for a face on every text run it selects.
  std::unordered_map<std::u16string, const MVInstalledFont*> m_byFace;
  // Face names are matched regardless of case, as documents write them.
  std::unordered_map<std::u16string, const MVInstalledFont*> m_byFoldedFace;
  Substitution m_substitute;
  mutable std::mutex m_substitutesLock;
  mutable std::unordered_map<std::u16string, std::unique_ptr<MV_FONTREF>> m_substitutes;  // null: none
};

// How numbers of a merged fragment changed.
struct MVRemapTable {
  std::uint8_t flags = 0;  // 1 font numbers changed, 2 hyperlink identifiers changed
  std::vector<std::pair<std::int32_t, std::int32_t>> fontPairs;       // (old, new)
  std::vector<std::pair<std::int32_t, std::int32_t>> hyperlinkPairs;  // (old, new)
};

class CIndexDecoder {
 public:
  CIndexDecoder() {
    LoadDefaultPalette(*m_palette);
    InitStandardPatternList(m_patterns);
  }
  virtual ~CIndexDecoder() = default;

  const MV_COLOR_STORAGE* GetPalette() const { return m_palette->data(); }
  MVPalette& Palette() { return *m_palette; }
  const MVPatternList* GetPatternList() const { return &m_patterns; }
  MVPatternList& PatternList() { return m_patterns; }

  // Font table. Failed lookups answer the shared default entry.
  virtual const MV_FONTREF& GetFontEntry(int index) const;
  virtual const MV_FONTREF& GetUsableFontEntry(int index) const;
  std::u16string GetFontFaceName(int index) const;
  int FindFont(const std::u16string& face) const;  // case-sensitive; -1 when absent
  int AddFont(const std::u16string& face, bool flag = false);
  void SetFontList(const std::vector<std::shared_ptr<const MVInstalledFont>>& installed,
                   const std::u16string& defaultFace);
  void ClearFontUse();
  int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
  static MV_FONTREF& DefaultFontEntry();
  static const std::u16string& DefaultFaceName();

  // Substitution: a font able to show a character set, or a character.
  // Both answer -1 when the entry's face is not installed. `charset` is
  // written back when a fallback character set was chosen.
  int FindFontForCharset(int index, std::uint8_t charset) const;
  int FindFontForChar(int index, char16_t ch, std::uint8_t* charset) const;
  // The installed fonts and the character-set fallback table (pairs of
  // character set and face, in preference order) that substitution reads.
  static void SetInstalledFonts(std::shared_ptr<const MVInstalledFontList> list);
  static void SetCharsetFallbacks(std::vector<std::pair<std::uint8_t, std::u16string>> table);

  // Texture table (CMVTextureDecoder::AddTexture and Find).
  const CMVTextureEntry& AddTexture(std::unique_ptr<CMVTextureEntry> entry) { return m_textures.AddTexture(std::move(entry)); }
  const CMVTextureEntry* FindTexture(std::int32_t id) const { return m_textures.Find(id); }
  CMVTextureDecoder& GetTextureDecoder() { return m_textures; }
  const CMVTextureDecoder& GetTextureDecoder() const { return m_textures; }
  // The textures of `other` (a read fragment's tables) added to these.
  void AddAll(const CIndexDecoder& other) { m_textures.AddAll(other.m_textures); }

  // Arrowheads by index (a LineBegin/LineEnd value n asks for n - 1): 0..59
  // the built-in catalogue, 61 and above the document's own heads (61 is the
  // first); any other index, 60 among them, the first built-in head.
  const CMVArrow& GetArrow(int index) const;
  // The same without a document: built-in heads only.
  static const CMVArrow& GetBuiltInArrow(int index);
  static constexpr int kFirstDocumentArrow = 61;
  const std::vector<CMVArrow>& GetArrowList() const { return m_arrows; }
  // Appends a head of the document's own and answers the index that selects it.
  int AddArrow(const CMVArrow& arrow);

  void CreateRemapTable();
  void DeleteRemapTable() { m_remap.reset(); }
  MVRemapTable* GetRemapTable() const { return m_remap.get(); }
  // Adds the faces of a fragment's font map and records changed numbers.
  void RemapFonts(const std::map<std::int32_t, MV_FONTREF>& fragmentFonts, MVRemapTable* remap);

 private:
  std::vector<MV_FONTREF> m_fonts;
  // Each face's first entry: files name thousands of faces, each looked up.
  std::unordered_map<std::u16string, int> m_fontIndex;
  CMVTextureDecoder m_textures;
  std::unique_ptr<MVRemapTable> m_remap;
  std::unique_ptr<MVPalette> m_palette = std::make_unique<MVPalette>();
  MVPatternList m_patterns;
  std::vector<CMVArrow> m_arrows;  // the document's own heads
};

// Reads the font numbers of a stored fragment through the map of the numbers
// its source document used.
class CPackedIndexDecoder : public CIndexDecoder {
 public:
  const MV_FONTREF& GetFontEntry(int storedIndex) const override;
  const MV_FONTREF& GetUsableFontEntry(int storedIndex) const override { return GetFontEntry(storedIndex); }
  // An existing key keeps its entry.
  virtual void AddStoredFont(int storedIndex, const std::u16string& face);
  const std::map<std::int32_t, MV_FONTREF>& StoredFonts() const { return m_stored; }

 private:
  std::map<std::int32_t, MV_FONTREF> m_stored;
};
