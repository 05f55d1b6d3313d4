// The text block's answers to the format changes a paint object hands on,
// and the text-block maker paint objects use.
#include <memory>

#include "model/shapes/paint.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"

void CMVText::ApplyCharFormat(const CMVCharCommand& command) { ApplyCharCommand(command); }

void CMVText::ApplyParaFormat(const CMVParaCommand& command) { ApplyParaCommand(command); }

void CMVText::ApplyTextBlockFormat(const CMVTextBlockCommand& command) { ApplyTextBlockCommand(*this, command); }

void CMVText::ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) { ApplyTabsCommand(command, undo); }

void CMVText::RegisterTextBlockMaker() {
  mv::RegisterTextBlockMaker([](CMVPaint& owner) -> std::unique_ptr<CMVPlaceObject> { return CreateForPaint(owner); });
}
