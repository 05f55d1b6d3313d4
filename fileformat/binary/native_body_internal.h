// What the document and library files share of the native body: the
// object framing of stored forms, a paint object with its text blocks and
// service objects (chunk 102), styles (chunk 109) and the checked reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_object.h"
#include "core/object_stream.h"
#include "core/reference_memo.h"
#include "core/util/pointer_map.h"
#include "platform/base/result.h"

class CMVBinArch;
class CMVDocument;
class CMVLibrary;
class CMVLinkProperty;
class CMVMasterDoc;
class CMVMasterGroup;
class CMVPaint;
class CMVProperty;
class CMVServiceObj;
class CMVSIOwner;
class CMVStyle;
class CMVTextureEntry;

namespace mv {

class StoredSharedCodes;

inline constexpr std::uint8_t kTagStyles = 9;
inline constexpr std::uint8_t kTagServiceList = 11;
inline constexpr std::uint8_t kTagPaintList = 12;
inline constexpr std::uint8_t kTagResources = 23;
inline constexpr std::uint8_t kTagPaint = 102;
inline constexpr std::uint8_t kTagStyle = 109;
// An object's own script: after a page's contents, and after a paint
// object's body (with the index of the object in its tree) for each object
// of the tree that has one. Files without scripts carry none.
inline constexpr std::uint8_t kTagScript = 147;

// Hands a stored form that is not a CMVObject of its own (the resource
// table, a style, a master's fields) to the archive's object framing.
class StoredForm final : public CMVObject {
 public:
  explicit StoredForm(std::function<Status(ObjectStream&)> serialize) : m_serialize(std::move(serialize)) {}
  Status Serialize(ObjectStream& ar) override { return m_serialize(ar); }

 private:
  std::function<Status(ObjectStream&)> m_serialize;
};

// A paint object and everything inside it, outermost first.
std::vector<CMVPaint*> PaintTree(CMVPaint& root);
// PaintTree(root) appended to `paints`: a page's objects listed into one
// list make no list of their own each.
void AppendPaintTree(CMVPaint& root, std::vector<CMVPaint*>& paints);
// The service objects (guides) of a page or group.
std::vector<CMVServiceObj*> ServicesOf(CMVMasterGroup& container);
// The owner's cells that `keep` accepts, with their numbers. Listing a
// placed object's cells creates its connection cells; an object that had
// none keeps none (those made hold no formula and no texture, so `keep`
// must refuse them before they go).
std::vector<std::pair<CMVProperty*, int>> OwnCells(CMVSIOwner& owner, bool (*keep)(const CMVProperty&));
// The cells of `wanted` that OwnCells would give, as it gives them.
std::vector<std::pair<CMVProperty*, int>> OwnCellsAmong(CMVSIOwner& owner, std::span<CMVProperty* const> wanted);
// The paint object as an owner whose stored form holds its own cells only:
// null for a group, whose stored form holds its members' as well.
CMVSIOwner* WatchableAlone(CMVPaint& paint);
// The style's cells with their numbers in number order, whatever groups it
// defines.
std::vector<std::pair<CMVProperty*, int>> StyleCells(CMVStyle& style);
// A style's stored form: name, include byte, cells 210-248. Formulas are
// written in identifier form through `document`; as held without one.
Status SerializeStyle(CMVStyle& style, CMVDocument* document, ObjectStream& ar);
// The textures the colour cells of `paints` (their text blocks too) and of
// the styles of `owner` refer to, in identifier order, each once.
std::vector<const CMVTextureEntry*> UsedTextures(CMVMasterDoc& owner, const std::vector<CMVPaint*>& paints);

// A cell owner whose formulas are stored in identifier form; a text block
// comes with its shape, whose cells it answers as well as its own.
struct FormulaOwner {
  CMVSIOwner* owner;
  CMVPaint* shapeOfText = nullptr;
};

// Appends each of `paints`, its text block (after the object, whose cells
// the text's read) and the service objects of groups.
void AddPaintFormulaOwners(std::vector<FormulaOwner>& owners, const std::vector<CMVPaint*>& paints);
// The document, its pages, their objects with their text blocks (after the
// object, whose cells theirs read) and the service objects of pages and
// groups.
std::vector<FormulaOwner> DocumentFormulaOwners(CMVDocument& document);
// Every paint object of every master's drawing of `library`, members
// included.
std::vector<CMVPaint*> PaintsOfLibrary(const CMVLibrary& library);

// Within its life the archive's formula watch, if it has one, is told of
// the formula cells of `owner`'s stored form (null: of no owner's).
class WatchedOwner {
 public:
  WatchedOwner(CMVBinArch& ar, CMVSIOwner* owner);
  ~WatchedOwner();
  WatchedOwner(const WatchedOwner&) = delete;
  WatchedOwner& operator=(const WatchedOwner&) = delete;

 private:
  FormulaCellWatch* m_watch;
  CMVSIOwner* m_previous = nullptr;
};

// Within its life the archive hands `watch` to the objects' streams.
class ArchiveWatch {
 public:
  ArchiveWatch(CMVBinArch& ar, FormulaCellWatch* watch);
  ~ArchiveWatch();
  ArchiveWatch(const ArchiveWatch&) = delete;
  ArchiveWatch& operator=(const ArchiveWatch&) = delete;

 private:
  CMVBinArch& m_ar;
  FormulaCellWatch* m_previous;
};

// Reading: the cells that received a formula, per owner whose stored form
// was read watched. Listing every cell of every object to find the few
// with a formula costs more than reading them.
class FormulaNotes final : public FormulaCellWatch {
 public:
  // With `codes`, a formula whose stored bytes repeat code read before is
  // read as that code, shared, for `codes` to bind (FormulaCellWatch::
  // RepeatedCode).
  explicit FormulaNotes(StoredSharedCodes* codes = nullptr) : m_codes(codes) {}
  void SetOwner(CMVSIOwner* owner) override;
  void Formula(CMVSIOwner& owner, CMVLinkProperty& cell) override;
  const CMVSharedCode* RepeatedCode(LeReader& in, std::int32_t version, std::uint8_t flags,
                                    std::int32_t count) override;
  bool RepeatedItems(LeReader& in, std::int32_t version, std::uint8_t flags, std::int32_t count,
                     CMVFormula& formula) override;
  void CodeRead(LeReader& in, std::int32_t version, std::size_t from, std::uint8_t flags,
                const CMVFormula& formula) override;
  // The owner's cells noted, in reading order; none for an owner not read
  // watched (or watched twice), whose cells must be listed.
  std::optional<std::span<CMVProperty* const>> Of(const CMVSIOwner& owner) const;
  // How many formula cells were noted in all (a listed owner's count from
  // the run that made it so).
  std::size_t Count() const;

 private:
  // Each owner's cells follow one another in `m_cells`.
  struct Range {
    std::size_t start = 0;
    std::size_t count = 0;
    bool listed = false;  // not all in one run: the owner is listed
  };
  // The read only tells where each owner's run of cells starts, up to the
  // next run's start: the owners' ranges are made from the runs once, when
  // first asked for, as one look-up per owner set while reading cost more
  // than the cells it noted.
  struct Run {
    const CMVSIOwner* owner;
    std::size_t start;
  };
  void Index() const;
  std::vector<Run> m_runs;
  std::vector<CMVProperty*> m_cells;
  mutable PointerMap<const CMVSIOwner*, Range> m_ranges;
  mutable std::size_t m_counted = 0;
  // The runs and cells m_ranges and m_counted were made from: cells noted
  // or owners set since make them again.
  mutable std::size_t m_indexedRuns = 0;
  mutable std::size_t m_indexedCells = 0;
  StoredSharedCodes* m_codes;
};

// Calls `visit` with each owner in order and its cells that hold a formula,
// with their numbers; a text block's without its shape's, which the shape
// stores. The list is the visitor's to change. With `notes`, an owner read
// watched offers the cells noted (those it answers, under the numbers
// listing gives them) instead of all its cells that hold a formula now.
using FormulaCellsVisit =
    std::function<void(const FormulaOwner& entry, std::vector<std::pair<CMVProperty*, int>>& cells)>;
void ForEachFormulaCells(const std::vector<FormulaOwner>& owners, const FormulaCellsVisit& visit,
                         const FormulaNotes* notes = nullptr);

// The formulas of `cells`, read in identifier form, compiled against their
// owner and entered into the graph, keeping their stored flags; with
// `codes`, codes met before take their shared code straight.
void CompileStoredFormulas(CMVSIOwner& owner, const std::vector<std::pair<CMVProperty*, int>>& cells,
                           StoredSharedCodes* codes = nullptr);

// Every owner's formulas read in identifier form compiled (a text block's
// defaults, stored as held, stay), then the paint objects' glue recorded.
// `notes`: as for ForEachFormulaCells; `codes`: as for CompileStoredFormulas.
void CompileOwnerFormulas(const std::vector<FormulaOwner>& owners, const FormulaNotes* notes = nullptr,
                          StoredSharedCodes* codes = nullptr);

// The formulas of the owners in identifier form while they are written;
// bound again when the writer is done, whatever happened. As the archive's
// formula watch it has each formula of a watched owner's stored form
// written in identifier form, put together from its bound code (see
// WriteUnboundFormula), the formula left as it is: unbinding each in place
// and binding it again once its owner was written cost a large drawing a
// pass over every formula's items more, and the in-place change made the
// save write into every formula it stored.
class UnboundForWriting final : public FormulaCellWatch {
 public:
  UnboundForWriting() = default;
  explicit UnboundForWriting(const std::vector<FormulaOwner>& owners) { Unbind(owners); }
  ~UnboundForWriting();
  UnboundForWriting(const UnboundForWriting&) = delete;
  UnboundForWriting& operator=(const UnboundForWriting&) = delete;

  // The formulas of the owners' cells, found by listing them, unbound in
  // place (a stored form that holds other owners' cells, a group's, writes
  // them as they are); they stay unbound until the writer is done.
  void Unbind(const std::vector<FormulaOwner>& owners);
  bool UnbindsFormulas() const override { return true; }
  // Shapes made alike share a few dozen codes in hundreds of thousands of
  // cells: each code's stored form is put together once per save. Codes
  // live through the save, as every cell sharing one does.
  std::vector<std::uint8_t>* KeptCodeForm(const CMVSharedCode& code, std::uint8_t flags, std::int32_t version,
                                          bool earlier) override;
  // Binding code with parameters for each cell sharing it copied its items
  // (a connector's four glued ends, one code each, alternate).
  CMVFormula* KeptBoundCode(const CMVSharedCode& code) override;
  // Nothing changes while an owner is written: what its formulas name is
  // found once per owner.
  void SetOwner(CMVSIOwner* owner) override {
    m_references.Clear();
    FormulaCellWatch::SetOwner(owner);
  }
  ReferenceMemo* References() override { return &m_references; }

 private:
  std::vector<std::pair<CMVSIOwner*, CMVFormula*>> m_unbound;
  ReferenceMemo m_references;
  // A code's stored forms, one for each flags it was written with, all of
  // the streams of the first version asked for (a save writes its objects
  // in one), and its bound code.
  struct CodeForm {
    std::uint8_t flags;
    std::vector<std::uint8_t> bytes;
  };
  struct KeptCode {
    std::vector<CodeForm> forms;
    std::unique_ptr<CMVFormula> bound;
  };
  // The kept forms of `code`, made empty the first time.
  KeptCode& Kept(const CMVSharedCode& code);
  std::unordered_map<std::uint64_t, KeptCode> m_kept;  // by the code's Serial
  // The last codes asked for, by the low bits of their Serial: a drawing's
  // few dozen codes are asked for hundreds of thousands of times, and a
  // look-up in the map cost as much as the form's copy. The map's entries
  // stay where they are.
  struct Recent {
    std::uint64_t serial = 0;  // 0: none, as no code has it
    KeptCode* kept = nullptr;
  };
  std::array<Recent, 64> m_recent{};
  bool m_formsKept = false;  // a form was asked for: the version is set
  std::int32_t m_formsVersion = 0;
  bool m_formsEarlier = false;
};

// The document body as ReadDocumentBody reads it, but its formulas left as
// read; the archive's formula watch, if any, is told of their cells.
void ReadDocumentObjects(CMVBinArch& ar, CMVDocument& document);

// Reads an int32 count of records that each take at least `minBytes`,
// refusing one the chunk cannot hold.
std::int32_t ReadCount(CMVBinArch& ar, std::int64_t minBytes, const char* what);
// Enters the chunk or fails naming what is missing.
void ExpectChunk(CMVBinArch& ar, std::uint8_t tag, const char* what);

// Chunk 102: int32 type code, the object's stored form, then per text block
// in its tree a chunk 21 (int32 index in the tree, the text), then per
// group with service objects a chunk 11 (int32 index, the service list).
void WritePaint(CMVBinArch& ar, CMVPaint& paint);
// int32 count, then per service object a chunk 101: int32 type code, the
// object's stored form.
void WriteServices(CMVBinArch& ar, CMVMasterGroup& container);

// Where objects read go: a document's page or a library's master.
struct ObjectSink {
  // What new objects are made for (null for a master's drawing).
  CMVSIOwner* container = nullptr;
  // Takes a paint object made for reading, before it reads itself.
  std::function<CMVPaint&(std::unique_ptr<CMVPaint>)> place;
  // Takes a service object read into `group`'s list; fails the archive for
  // an identifier that is not new.
  std::function<void(CMVBinArch& ar, std::unique_ptr<CMVServiceObj>, CMVMasterGroup& group, std::int64_t at)>
      addService;
};

// The highest of the stored sub-identifier counter and the sub-identifiers
// of the container's members and service objects. (Objects made for reading
// draw sub-identifiers of their own first, which is why the counter is set
// rather than trusted.)
std::uint32_t HighestSubId(std::uint32_t stored, CMVMasterGroup& container);
// Reads chunk 102 through `sink`.
CMVPaint& ReadPaint(CMVBinArch& ar, const ObjectSink& sink);
// The count and records WriteServices wrote, into `container` (`owner`
// seen as a cell owner), which has read its members and its sub-identifier
// counter.
void ReadServices(CMVBinArch& ar, const ObjectSink& sink, CMVSIOwner& owner, CMVMasterGroup& container);

}  // namespace mv
