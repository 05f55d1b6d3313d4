// The undo commands of text objects and their replay: removed runs,
// paragraphs and tab stops (183-185), their insertions (186-188) and the
// text edits (192-197). The document's command interpreter hands these types
// to ApplyTextCommand; count (189) and attribute commands are value
// commands it applies itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/mv_command.h"
#include "core/text_attribute_groups.h"
#include "model/text/char_format_set.h"

class CMVText;
class CMVUndoManager;
class CMVView;

// Saved state of a text edit: what replaying the command puts back.
// 192, 195: insert `text` at `start`; 193, 194: remove [start, end);
// 196, 197: replace [start, end) by `text`.
struct MVTextEditRecord final : MVCommandRecord {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::u16string text;
  CMVView* view = nullptr;  // the view the edit was made in; not owned
};

// A removed run (183) or paragraph (184) and its index; the record owns it
// until the replay puts it back.
struct MVRunRecord final : MVCommandRecord {
  void Detach() override { (void)run.release(); }
  std::unique_ptr<CharFormatSet> run;
  std::int32_t index = 0;
};

struct MVParagraphRecord final : MVCommandRecord {
  void Detach() override { (void)paragraph.release(); }
  std::unique_ptr<CMVParaProps> paragraph;
  std::int32_t index = 0;
};

// A copy of a removed tab stop (185) and its index.
struct MVTabStopRecord final : MVCommandRecord {
  std::unique_ptr<CMVTabStop> tabStop;
  std::int32_t index = 0;
};

namespace mv {

std::unique_ptr<CMVCommand> NewRunRemovedCommand(CMVText& text, std::unique_ptr<CharFormatSet> run,
                                                 std::int32_t index);
std::unique_ptr<CMVCommand> NewParagraphRemovedCommand(CMVText& text, std::unique_ptr<CMVParaProps> paragraph,
                                                       std::int32_t index);
std::unique_ptr<CMVCommand> NewTabStopRemovedCommand(CMVText& text, std::unique_ptr<CMVTabStop> tabStop,
                                                     std::int32_t index);

// The type of the command that undoes an edit of `kind`: the pair of a
// replayed kind (192-197), else 193 for an insertion, 197 for a replacement,
// 195 for a deletion.
int PairedTextEditType(int kind, std::int32_t start, std::int32_t end, std::int32_t count);

// Whether ApplyTextCommand handles the type (183-188, 192-197).
bool IsTextCommand(int type);
// Replays a text command on its target text; the inverse command goes to
// `undo` when given. False for other types or a command without a text.
bool ApplyTextCommand(CMVCommand& command, CMVUndoManager* undo);

}  // namespace mv
