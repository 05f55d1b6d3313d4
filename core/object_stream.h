// ObjectStream: the byte stream that model objects read themselves from and
// write themselves to, with the format version that selects older forms.
// The document archive builds one over each chunk it hands to an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/byte_stream.h"
#include "platform/base/result.h"

class CMVFormula;
class CMVLinkProperty;
class CMVSharedCode;
class CMVSIOwner;

namespace mv {

class ReferenceMemo;

inline constexpr std::int32_t kFormatVersionCurrent = 1010;
// From this version on, a stored paragraph carries its bullet cells.
inline constexpr std::int32_t kFormatVersionBullets = 1009;
// From this version on, a stored style carries its paragraph's bullet cells.
inline constexpr std::int32_t kFormatVersionStyleBullets = 1010;
// From this version on, formula items store their opcode as one byte and
// operands a one-byte tag without the aux word.
inline constexpr std::int32_t kFormatVersionCompactItems = 1000;
// Up to this version strings are 8-bit text in code page 1252.
inline constexpr std::int32_t kFormatVersionNarrowStrings = 37;

// Told of each cell whose formula a stream has read while an owner is set:
// the object whose stored form goes through the streams. Readers that must
// find formula cells learn them this way instead of asking the owner for
// every cell it has. A writer's watch may have the owner's formulas written
// in identifier form (UnbindsFormulas).
class FormulaCellWatch {
 public:
  // Null while the streams go through anything but an owner's stored form.
  virtual void SetOwner(CMVSIOwner* owner) { m_owner = owner; }
  CMVSIOwner* GetOwner() const { return m_owner; }
  // Reading: `cell` of `owner` received a formula.
  virtual void Formula(CMVSIOwner& /*owner*/, CMVLinkProperty& /*cell*/) {}
  // Writing: whether the owner's formulas are written in identifier form,
  // unbound on it, as UnbindReferences would make them.
  virtual bool UnbindsFormulas() const { return false; }
  // Writing: room for the stored form of `code` with `flags`, as streams of
  // `version` (and the earlier generation or not) write it, kept for every
  // later cell sharing the code: empty until the first such cell fills it.
  // Null from a watch that keeps none.
  virtual std::vector<std::uint8_t>* KeptCodeForm(const CMVSharedCode&, std::uint8_t /*flags*/,
                                                  std::int32_t /*version*/, bool /*earlier*/) {
    return nullptr;
  }
  // Writing: room for the bound code of a cell sharing `code`, code with
  // parameters, kept for every later cell sharing it: empty until the first
  // such cell binds the code into it (CMVSharedCode::BindInto), then the
  // code as bound for the last, for the next to put its parameters into
  // (RebindInto). Null from a watch that keeps none.
  virtual CMVFormula* KeptBoundCode(const CMVSharedCode& /*code*/) { return nullptr; }
  // Writing: where what the owner's formulas name is kept while they are
  // put into identifier form (see ReferenceMemo), emptied for each owner.
  // Null from a watch that keeps nothing.
  virtual ReferenceMemo* References() { return nullptr; }
  // Reading streams of `version`: the code a formula with `flags` and
  // `count` items takes when its stored items in `in` are the bytes of code
  // read before whose identifier form is interned (one use for the caller),
  // the bytes passed over; null, nothing read, from a watch that keeps none.
  virtual const CMVSharedCode* RepeatedCode(LeReader& /*in*/, std::int32_t /*version*/, std::uint8_t /*flags*/,
                                            std::int32_t /*count*/) {
    return nullptr;
  }
  // Reading: whether the next bytes of `in`, the items of a formula stored
  // with `flags` and `count` items, were read into `formula` as decoding
  // them reads them (its items and flags replaced), from bytes the watch
  // met before; false, nothing read, from a watch that keeps none.
  virtual bool RepeatedItems(LeReader& /*in*/, std::int32_t /*version*/, std::uint8_t /*flags*/,
                             std::int32_t /*count*/, CMVFormula& /*formula*/) {
    return false;
  }
  // Reading: `formula`, stored with `flags`, was just read from the bytes
  // of `in` from `from` on.
  virtual void CodeRead(LeReader& /*in*/, std::int32_t /*version*/, std::size_t /*from*/, std::uint8_t /*flags*/,
                        const CMVFormula& /*formula*/) {}

 protected:
  ~FormulaCellWatch() = default;

 private:
  CMVSIOwner* m_owner = nullptr;
};

class ObjectStream {
 public:
  ObjectStream(LeWriter& out, std::int32_t version) : m_out(&out), m_version(version) {}
  ObjectStream(LeReader& in, std::int32_t version) : m_in(&in), m_version(version) {}

  bool IsLoading() const { return m_in != nullptr; }
  std::int32_t Version() const { return m_version; }
  // Stored forms inside a file of the earlier generation: strings are 8-bit
  // whatever the version of the forms, and cells leave their formula code
  // out (that file keeps formulas as text beside the objects).
  void SetEarlierGeneration(bool on) { m_earlier = on; }
  bool IsEarlierGeneration() const { return m_earlier; }
  LeReader& In() { return *m_in; }
  LeWriter& Out() { return *m_out; }

  // Archive string: signed 32-bit byte length, then UTF-16LE text (8-bit
  // code page 1252 text up to version 37 and in the earlier generation). No
  // terminator.
  void WriteString(std::u16string_view text);
  // Reads one archive string; a negative or odd length, or one past the end,
  // fails the stream and gives an empty text.
  std::u16string ReadString();

  // The stream's state after reading: its first failure, if any. Inline:
  // every cell read asks, millions of times a drawing; the failure, which
  // copies its reason, apart, so that the question stays a test.
  Status Check() const {
    if (m_in == nullptr || m_in->Ok()) return Status::Ok();
    return Failure();
  }

  void SetFormulaWatch(FormulaCellWatch* watch) { m_watch = watch; }
  // Cells call this with themselves when they have read a formula.
  void NoteFormula(CMVLinkProperty& cell) {
    if (m_watch != nullptr && m_watch->GetOwner() != nullptr) m_watch->Formula(*m_watch->GetOwner(), cell);
  }
  // The owner whose stored form is read or written; null for none.
  CMVSIOwner* WatchedOwner() const { return m_watch != nullptr ? m_watch->GetOwner() : nullptr; }
  // See FormulaCellWatch::RepeatedCode, RepeatedItems and CodeRead.
  const CMVSharedCode* RepeatedCode(std::uint8_t flags, std::int32_t count) {
    return m_watch != nullptr ? m_watch->RepeatedCode(*m_in, m_version, flags, count) : nullptr;
  }
  bool RepeatedItems(std::uint8_t flags, std::int32_t count, CMVFormula& formula) {
    return m_watch != nullptr && m_watch->RepeatedItems(*m_in, m_version, flags, count, formula);
  }
  void CodeRead(std::size_t from, std::uint8_t flags, const CMVFormula& formula) {
    if (m_watch != nullptr) m_watch->CodeRead(*m_in, m_version, from, flags, formula);
  }
  // Whether a formula of `owner`'s is written in identifier form, unbound on it.
  bool WritesUnboundFor(const CMVSIOwner& owner) const {
    return m_watch != nullptr && m_watch->GetOwner() == &owner && m_watch->UnbindsFormulas();
  }
  // See FormulaCellWatch::KeptBoundCode.
  CMVFormula* KeptBoundCode(const CMVSharedCode& code) {
    return m_watch != nullptr ? m_watch->KeptBoundCode(code) : nullptr;
  }
  // See FormulaCellWatch::References.
  ReferenceMemo* References() { return m_watch != nullptr ? m_watch->References() : nullptr; }
  // The watch's room for the stored form of shared code (null: none kept).
  std::vector<std::uint8_t>* KeptCodeForm(const CMVSharedCode& code, std::uint8_t flags) {
    return m_watch != nullptr ? m_watch->KeptCodeForm(code, flags, m_version, m_earlier) : nullptr;
  }

  // Where a reader notes content it passed over without failing the whole
  // read (null: the notes are dropped). The sink is not owned.
  void SetWarnings(std::vector<std::string>* sink) { m_warnings = sink; }
  std::vector<std::string>* GetWarnings() const { return m_warnings; }
  void Warn(std::string text) {
    if (m_warnings != nullptr) m_warnings->push_back(std::move(text));
  }

 private:
  Status Failure() const;

  LeReader* m_in = nullptr;
  LeWriter* m_out = nullptr;
  std::int32_t m_version;
  bool m_earlier = false;
  FormulaCellWatch* m_watch = nullptr;
  std::vector<std::string>* m_warnings = nullptr;
};

}  // namespace mv
