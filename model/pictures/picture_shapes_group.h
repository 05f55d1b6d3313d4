// A passing group of the shapes a vector picture's records make, standing
// where the picture stands (centre, size and angle in its parent), for the
// recorders and writers that walk shapes rather than records. It never
// joins the document: when it goes, its members leave the dependency graph
// they were linked into as they were built, and it is released.
#pragma once

#include <memory>

class CMVGroup;
class CMVPaint;
class CMVPicture;

namespace mv {

// Shapes made for a walk that never join the document (a picture's records
// as shapes) were linked into its formula graph as they were built: they
// leave it, with their members and texts, before they go, or the next
// recalculation reads freed cells.
void LeaveFormulaGraph(CMVPaint& shape);

class PictureShapesGroup {
 public:
  explicit PictureShapesGroup(CMVPicture& picture);
  ~PictureShapesGroup();
  PictureShapesGroup(const PictureShapesGroup&) = delete;
  PictureShapesGroup& operator=(const PictureShapesGroup&) = delete;

  // The group; null when the picture has no owner or its records make no
  // shape.
  CMVGroup* Get() const { return m_group.get(); }

 private:
  std::unique_ptr<CMVGroup> m_group;
};

}  // namespace mv
