// One change of a text's characters, filled by the text editor or by the
// undo replay and read by the text object when it applies the change and
// records its undo command.
#pragma once

#include <cstdint>

class CMVUndoManager;
class CMVView;

struct TextChangeRecord {
  TextChangeRecord(std::int32_t start, std::int32_t end, const char16_t* characters, std::int32_t count,
                   CMVUndoManager* undoGroup, std::int32_t commandType, CMVView* view, bool merge, bool announce)
      : start(start),
        end(end),
        count(count),
        characters(characters),
        merge(merge),
        announce(announce),
        undoGroup(undoGroup),
        commandType(commandType),
        view(view) {}

  std::int32_t start;             // first character changed
  std::int32_t end;               // after the last character replaced; == start for an insertion
  std::int32_t count;             // characters inserted; 0 for a deletion
  const char16_t* characters;     // the inserted characters, not owned
  bool merge;                     // may fold into the latest command of the same text and kind
  bool announce;                  // tell BeforeChange of the text cell even when it is no source
  CMVUndoManager* undoGroup;      // receives the undo command; null: none is made
  std::int32_t commandType;       // 192/195 insertion, 193/194 deletion, 196/197 replacement
  CMVView* view;                  // the view the change was made in, kept with the command
};
