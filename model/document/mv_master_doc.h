// CMVMasterDoc: what documents and shape libraries share. It hands out the
// object identifiers, owns the index tables (palette, patterns, fonts,
// textures, hyperlinks), the picture resources and the style list, and keeps
// the five information texts, the save options, the shadow offset and a
// run-time serial.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/geometry.h"
#include "core/id_manager.h"
#include "core/property_cells.h"
#include "model/document/mv_style.h"
#include "model/pictures/resource_table.h"

class CMVDocument;
class CMVLibrary;
class CMVPaint;
class CMVSIOwner;
class CMVTool;

using MVStyleList = std::vector<std::unique_ptr<CMVStyle>>;

// Copies into `target` every style of `given` whose name (exact,
// case-sensitive) no style of `target` has yet, in order; a style appended
// counts for those that follow. The copies keep the document of their
// original: the caller points them at their new one. True when at least
// one style was appended.
bool AppendMissingStyles(MVStyleList& target, const MVStyleList& given);

class CMVMasterDoc {
 public:
  // The five information texts, in their stored order.
  enum InfoText : int { kTitle = 0, kSubject, kAuthor, kCompany, kDescription, kInfoTextCount };
  // Save options: which tables a save trims to what is used.
  static constexpr std::uint8_t kSaveUsedFonts = 0x01;
  static constexpr std::uint8_t kSaveUsedPalette = 0x02;
  static constexpr std::uint8_t kSaveUsedHyperlinks = 0x04;
  static constexpr std::uint8_t kSaveUsedResources = 0x10;
  static constexpr std::uint8_t kSaveEverything = 63;

  CMVMasterDoc();
  CMVMasterDoc(const CMVMasterDoc&) = delete;
  CMVMasterDoc& operator=(const CMVMasterDoc&) = delete;
  virtual ~CMVMasterDoc();

  virtual CMVDocument* AsDocument() { return nullptr; }
  virtual CMVLibrary* AsLibrary() { return nullptr; }

  // Run-time serial from a process-wide counter starting at 1.
  std::int32_t GetSerial() const { return m_serial; }

  // --- Object identifiers ----------------------------------------------------
  // One above the highest identifier handed out or claimed.
  std::uint32_t NewObjectId() { return m_objectIds.NewId(); }
  void ClaimObjectId(std::uint32_t id) { m_objectIds.ClaimId(id); }
  CMVIDManager& GetObjectIdManager() { return m_objectIds; }

  // --- Tables -------------------------------------------------------------------
  CIndexDecoder& GetIndexDecoder() { return m_tables; }
  const CIndexDecoder& GetIndexDecoder() const { return m_tables; }
  virtual CMVResourceTable* GetResourceTable() { return &m_resources; }
  // The texture of an identifier (the shared-texture flag tried first); null
  // when there is none.
  const CMVTextureEntry* FindTexture(std::int32_t id) const { return m_tables.FindTexture(id); }
  // With kSaveUsedResources in `flags`: clears every resource's used flag,
  // then sets it for the pictures among `objects` and everything inside
  // them, or among every object of the document when `objects` is null.
  void FlagUsedResources(const std::vector<CMVPaint*>* objects, std::uint8_t flags);

  std::uint8_t GetSaveOptions() const { return m_saveOptions; }
  void SetSaveOptions(std::uint8_t options) { m_saveOptions = options; }

  // --- Information texts -----------------------------------------------------
  std::u16string GetInfoText(InfoText which) const;
  // Stores the text when it differs and answers whether it did.
  bool SetInfoText(InfoText which, std::u16string_view text);
  std::u16string GetTitle() const { return GetInfoText(kTitle); }
  std::u16string GetSubject() const { return GetInfoText(kSubject); }
  std::u16string GetAuthor() const { return GetInfoText(kAuthor); }
  std::u16string GetCompany() const { return GetInfoText(kCompany); }
  std::u16string GetDescription() const { return GetInfoText(kDescription); }
  // Each stores a differing text (SetInfoText). The second argument is the
  // callers' undo wish: no undo command is recorded for these texts yet.
  virtual bool SetTitle(std::u16string_view text, bool recordUndo = false);
  virtual bool SetSubject(std::u16string_view text, bool recordUndo = false);
  virtual bool SetAuthor(std::u16string_view text, bool recordUndo = false);
  virtual bool SetCompany(std::u16string_view text, bool recordUndo = false);
  virtual bool SetDescription(std::u16string_view text, bool recordUndo = false);

  // --- Scale and shadow ----------------------------------------------------------
  // Drawing length per page length: 1.0 here and in shape libraries.
  virtual double GetScaleFactor() const { return 1.0; }
  // Document units.
  virtual MVDPoint GetShadowOffset() const;
  void SetShadowOffsetValues(double x, double y);
  // The shadow offset in device pixels, each half rounded away from zero.
  POINT GetShadowOffsetPixels(const CMVTool& tool) const;
  // Objects read from a fragment drawn at `fragmentScale` keep their paper
  // size here: each is scaled by this scale factor / `fragmentScale` when
  // that is not 1 (nothing for a scale that is not positive).
  void RescaleFragmentObjects(const std::vector<CMVPaint*>& objects, double fragmentScale) const;

  // --- Styles ----------------------------------------------------------------------
  // Named styles in list order. FindStyle finds the first of a name,
  // GetStyleIndex the last. AddStyle makes this the style's document.
  CMVStyle& AddStyle(std::unique_ptr<CMVStyle> style);
  CMVStyle* FindStyle(std::u16string_view name) const;
  int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
  CMVStyle* GetStyleAt(int index) const;
  int GetStyleIndex(std::u16string_view name) const;
  const MVStyleList& GetStyles() const { return m_styles; }
  void ClearStyleUsageFlags();
  int CountUsedStyles() const;
  // The style new shapes take; -1 for none.
  int GetCurrentStyleIndex() const { return m_currentStyle; }
  void SetCurrentStyleIndex(int index) { m_currentStyle = index >= 0 && index < GetStyleCount() ? index : -1; }
  // Appends the styles of `given` this list lacks (AppendMissingStyles),
  // without undo, then tells OnStylesChanged when any was appended. The
  // current style index stays.
  bool MergeStyles(const MVStyleList& given);
  // The style list changed (add, rename, delete, merge); nothing here.
  virtual void OnStylesChanged() {}

 protected:
  // An information text changed; libraries mark themselves modified.
  virtual void OnInfoTextChanged() {}
  // The objects FlagUsedResources walks when given none: the pages of a
  // document, the drawings of a library's masters.
  virtual std::vector<CMVSIOwner*> RootObjects() { return {}; }
  // Takes the style at `index` out of the list, keeping the current style
  // index on the same style (none when it was that one).
  std::unique_ptr<CMVStyle> TakeStyleAt(int index);
  // Puts a style back at `index` (clamped to the list), keeping the current
  // style index on the same style.
  CMVStyle& InsertStyleAt(std::unique_ptr<CMVStyle> style, int index);

  CMVRefStringProp m_infoTexts[kInfoTextCount];  // 114-118 of a document
  CMVRefDoubleProp m_shadowOffsetX;              // 122, 0.1 mm
  CMVRefDoubleProp m_shadowOffsetY;              // 123, 0.1 mm

 private:
  std::int32_t m_serial;
  CMVIDManager m_objectIds;
  CIndexDecoder m_tables;
  CMVResourceTable m_resources;
  MVStyleList m_styles;
  int m_currentStyle = -1;
  std::uint8_t m_saveOptions = kSaveEverything;
};
