// The document tables a drawing context resolves against: the 256-colour
// palette, the fill-pattern list and the font table (font numbers to faces,
// and the remapping of font numbers when a fragment is merged in).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dc/patterns.h"
#include "core/mv_color.h"

// A face shared by every table entry naming it.
struct MVFaceRecord {
  std::u16string name;
};

// An installed font as the text engine lists it; only the face is read here.
struct MVInstalledFont {
  std::shared_ptr<const MVFaceRecord> face;
};

struct MV_FONTREF {
  std::uint8_t inUse = 0;                            // set while saving for the fonts in use
  std::shared_ptr<const MVFaceRecord> face;          // null only in an unfilled default entry
  std::shared_ptr<const MVInstalledFont> installed;  // null when the face is not installed

  // Points the entry at the shared record of that face name.
  void SetFace(const std::u16string& name);
  std::u16string FaceName() const { return face ? face->name : std::u16string(); }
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

  void CreateRemapTable();
  void DeleteRemapTable() { m_remap.reset(); }
  MVRemapTable* GetRemapTable() const { return m_remap.get(); }
  // Adds the faces of a fragment's font map and records changed numbers.
  void RemapFonts(const std::map<std::int32_t, MV_FONTREF>& fragmentFonts, MVRemapTable* remap);

 private:
  std::vector<MV_FONTREF> m_fonts;
  std::unique_ptr<MVRemapTable> m_remap;
  std::unique_ptr<MVPalette> m_palette = std::make_unique<MVPalette>();
  MVPatternList m_patterns;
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
