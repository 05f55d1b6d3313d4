// What a double click on a shape asks of the drawing view beyond editing
// its text: opening the group or the shape's table in a window, following
// a hyperlink and running the shape's double-click action. The command
// library answers it as one of the view's extensions; the text editor,
// which owns the double click, looks it up on its view.
#pragma once

#include <cstdint>

class CMVPaint;

class IShapeDoubleClickActions {
 public:
  virtual ~IShapeDoubleClickActions() = default;
  // Behaviour 2: the group in an edit-group window; any other shape is
  // refused with a message.
  virtual void EditGroupOf(CMVPaint& shape) = 0;
  // Behaviour 3: the shape's property table in a window of its own.
  virtual void ShowTableOf(CMVPaint& shape) = 0;
  // Behaviour 4, and a link in an edited text: the hyperlink `id` of the
  // document's table is followed; false when there is no such link.
  virtual bool FollowLinkById(std::int32_t id) = 0;
  // Behaviour 9: the chosen action of the shape, or its actions in turn.
  virtual void RunDoubleClickActionOf(CMVPaint& shape) = 0;
};
