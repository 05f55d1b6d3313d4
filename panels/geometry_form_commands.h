// The drawing view's side of the geometry form: the update handler that
// hands the form the first selected object, and the geometry record that
// resizes, moves, re-ends or rotates every selected object in one undo step,
// or sets the curve smoothness of the first selected shape.
#pragma once

#include "view/core/view_extension.h"

class CCmdUI;
class CMVDocument;
struct GeometryValueRecord;

class CGeometryFormCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnUpdateGeometryForm(CCmdUI* ui);
  void ApplyGeometryValue(const GeometryValueRecord& record);

  DECLARE_MESSAGE_MAP()

 private:
  void ApplySmoothness(CMVDocument& model, const GeometryValueRecord& record);
};

// The program installs it once; every drawing view made later gets it.
void RegisterGeometryFormCommands();
