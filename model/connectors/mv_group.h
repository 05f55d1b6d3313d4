// CMVGroup: a paint object that is also a container. It is placed, selected,
// stored and styled like any paint object and holds its members in its own
// local frame ((0, 0) top-left to (Width, Height)); members' placement cells
// follow the group's size through the formulas the paint object writes for
// its members, so resizing the group re-forms them by their resize
// behaviour. Line, fill and shadow given to the group go to its members.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"

// The group keeps the names its two bases both declare in one place.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVGroup : public CMVMasterGroup, public CMVPaint {
 public:
  static constexpr int kTypeCode = 53;
  // Undo command of the flag byte: the previous byte in the field.
  static constexpr int kCmdFlags = 280;
  // Flag bits.
  static constexpr std::uint8_t kUseGroupText = 0x01;    // the group's own text block is its text
  static constexpr std::uint8_t kSelectGroupOnly = 0x02; // hit tests of kind 13 do not enter it

  CMVGroup(CMVPaintOwner* owner, std::uint32_t id);
  CMVGroup(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height);
  ~CMVGroup() override;

  // Constructed and initialised; null when allocation fails.
  static std::unique_ptr<CMVGroup> Create(CMVPaintOwner* owner, std::uint32_t id);
  // The pin at `centre` (owner space) with that size.
  static std::unique_ptr<CMVGroup> CreateNew(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& centre,
                                             double width, double height);
  // A group (identifier 1) framing the page-space bounding box of the
  // objects' frame corners; null for an empty list.
  static std::unique_ptr<CMVGroup> CreateBounding(CMVPaintOwner* owner, const std::vector<CMVPlaceObject*>& objects);

  // --- Names both bases declare --------------------------------------------
  CMVGroup* AsGroup() override { return this; }
  CMVMasterGroup* AsMasterGroup() override { return this; }
  bool IsKindOf(int typeCode) const override {
    return typeCode == kTypeCode || IsContainerKind(typeCode) || CMVPaint::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindGroup; }
  // The member after (before) `member`; past the last (first) member the
  // walk goes on in the group's owner after (before) the group itself.
  CMVPaint* GetNextAfter(CMVPaint* member) override;
  CMVPaint* GetPrevBefore(CMVPaint* member) override;
  // The group's guides, else the objects its owner finds.
  CMVSIOwner* FindObjectById(std::int32_t id) override;
  // The group itself for its own identifier, else the members.
  CMVPaint* FindPaintById(std::int32_t id) override;
  // The group's own placed part, or what the container holds.
  bool Contains(const CMVObject* object) override;
  // Identifiers of members come from the group's owner.
  std::uint32_t NewObjectId() override;
  CMVSIOwner* GetChild(std::int32_t index) override;

  // --- Stored form ------------------------------------------------------------
  // The paint body, the member count and each member's type code and body,
  // the sub-identifier value, then the flag byte. Members are read through
  // the object factory with the group as their container.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // --- Life cycle and copies ------------------------------------------------------
  // Members and guides, then the paint part.
  void Release(int keep) override;
  // Paint properties, members cloned with fresh identifiers, then the flags.
  int CopyFrom(const CMVPaint& other) override;
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;

  // --- Flags ------------------------------------------------------------------------
  std::uint8_t GetFlags() const { return m_flags; }
  bool UsesGroupText() const { return (m_flags & kUseGroupText) != 0; }
  bool SelectsGroupOnly() const override { return (m_flags & kSelectGroupOnly) != 0; }
  // Each records command 280 with the previous byte when `undo` is given.
  void SetTextEditTarget(bool on, CMVUndoManager* undo);
  void SetSelectGroupOnly(bool on, CMVUndoManager* undo);
  void SetFlags(std::uint8_t flags, CMVUndoManager* undo);
  // Undo and redo of command 280.
  bool ApplyFlagsCommand(CMVCommand& command, CMVUndoManager* inverse);

  // --- Paint operations that reach the members -------------------------------------
  // The group's own part first, then every member.
  void PropagatePaintCells(CMVProgressInterface* progress) override;
  void RemapPastedIds(const mv::IPastedIdMap& map) override;
  void AttachIds(std::uint32_t flags, CMVProgressInterface* progress) override;
  CMVPaint* FindByName(std::u16string_view text) override;
  // The group's own ResizeBehaviour, then the members: a member group that
  // inherits passes the value on, a member that inherits takes it.
  bool SetResizeBehaviour(CMVUndoManager* undo, std::uint8_t value, int mode) override;
  // The group's own scaling first (a refusal ends it), then every member's.
  bool ScaleBy(double factor, bool honourLocks) override;
  bool ScaleBy(double factor) override { return ScaleBy(factor, false); }
  // A move of the whole group moves what its members keep in page
  // coordinates (a sketched curve's points) and records it for undo.
  void OnBeginMove(CMVUndoManager* undo) override;
  void OnMovedBy(const MVDPoint& offset) override;
  const mv::AppliedStyle* ApplyStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) override;
  void SetCornersRounding(CMVUndoManager* undo, double value) override;
  // The first member's answer, -2 without members.
  double GetCornersRounding() override;
  // Both bases draw connection points: the container its members', the
  // paint object its own.
  using CMVMasterGroup::DrawConnectionPoints;
  using CMVPaint::DrawConnectionPoints;
  // Glue tests (group_glue.cpp): the group's own first, then each member's,
  // first to last.
  CMVPlaceObject* HitConnectionPoint(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) override;
  CMVPlaceObject* HitGlueFrame(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) override;
  // Members top to bottom.
  CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point) override;
  // Nothing when the group is not drawable (hidden layer, not printed);
  // else every member draws with the same pass, then the group's own text.
  bool PaintText(CMVTool& tool, int flags) override;
  // Text formats go to every member, and to the group's own text block when
  // it has one (group_text_formats.cpp); so do resource renumberings.
  void ApplyCharFormat(const CMVCharCommand& command) override;
  void ApplyParaFormat(const CMVParaCommand& command) override;
  void ApplyTextBlockFormat(const CMVTextBlockCommand& command) override;
  void ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) override;
  void RemapResources(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) override;

  // The look: getters answer the first member's (the paint object's "none"
  // without members); setters go to every member, the group's own look
  // staying untouched.
  std::int32_t GetLinePattern() const override;
  const MV_COLOR* GetLineColor() const override;
  std::int32_t GetLineWeight() const override;
  std::int32_t GetFillPattern() const override;
  const MV_COLOR* GetFillColor() const override;
  const MV_COLOR* GetFillPatColor() const override;
  std::int32_t GetShadowPattern() const override;
  const MV_COLOR* GetShadowColor() const override;
  void SetLinePattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetLineColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetLineWeight(CMVUndoManager* undo, std::int32_t value) override;
  void SetFillPattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetFillColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetFillPatColor(CMVUndoManager* undo, const MV_COLOR& value) override;
  void SetShadowPattern(CMVUndoManager* undo, std::int32_t value) override;
  void SetShadowColor(CMVUndoManager* undo, const MV_COLOR& value) override;

 private:
  const CMVPaint* FirstMember() const { return m_paints.empty() ? nullptr : m_paints.front().get(); }
  template <typename F>
  void ForEachMember(F&& f) {
    for (CMVPaint* member : GetMembers()) f(*member);
  }

  std::uint8_t m_flags = kUseGroupText;
};

#pragma GCC diagnostic pop

namespace mv {
// Installs the group's creator (type code 53) with the object factory; the
// program calls it once at start-up.
void RegisterGroupClasses();
}  // namespace mv
