// CMVWindow and CMVView: how the document model, the script WINDOW object
// and the panels reach a window without knowing the view classes. Every
// window a script can address implements CMVWindow; CMVView adds what only
// a drawing view has, the selection and the page shown.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/base/lifetime.h"
#include "platform/gdi/gdi_types.h"
#include "view/core/view_types.h"

class CMVCommonObj;
class CMVLibrary;
class CMVDocument;
class CMVPage;
class CMVPaint;
class CMVSIOwner;

// Scripts may name a window that closes: references watch its lifetime.
class CMVWindow : public CMVLifetime {
 public:
  virtual ~CMVWindow() = default;

  virtual CMVDocument* GetWindowDocument() = 0;   // DOCUMENT; null without one
  virtual HWND GetWindowId() = 0;                 // ID
  virtual int GetWindowType() = 0;                // TYPE: 1 drawing window
  virtual int GetWindowState() = 0;               // STATE: 0 normal, 1 maximised, 2 minimised
  virtual int GetWindowLeft() = 0;                // LEFT .. HEIGHT: the frame's normal rectangle
  virtual int GetWindowTop() = 0;
  virtual int GetWindowWidth() = 0;
  virtual int GetWindowHeight() = 0;
  virtual double GetViewZoom() = 0;               // VIEWZOOM, 1.0 = 100 %
  virtual bool SetViewZoom(double zoom) = 0;
  virtual double GetViewCenterX() = 0;            // VIEWCENTERX, document units
  virtual double GetViewCenterY() = 0;
  virtual CMVPage* GetWindowPage() = 0;           // PAGE; null without one
  virtual CMVPaint* GetEditedGroup() = 0;         // SHAPE: the group an edit-group window shows
  virtual CMVLibrary* GetWindowLibrary() = 0;     // LIBRARY
  virtual int GetLibraryCount() = 0;              // LIBSNUM
  virtual CMVLibrary* GetLibrary(int index) = 0;  // LIB
  virtual CMVLibrary* GetLibraryByName(const std::u16string& name) = 0;  // LIBBYNAME
  virtual CMVLibrary* FindLibrary(const std::u16string& path) = 0;       // FINDLIB
  virtual CMVPaint* GetSelectedShape(int index) = 0;                     // GETSELECTEDSHAPE
  virtual CMVSIOwner* GetSelectedServiceObject(int index) = 0;           // GETSELECTEDSERVICE
  virtual bool SelectById(std::int32_t id) = 0;   // SELECT
  virtual bool DeselectById(std::int32_t id) = 0; // DESELECT
  virtual void SelectAllShapes() = 0;             // SELECTALL
  virtual void DeselectAllShapes() = 0;           // DESELECTALL
  virtual int GetSelectedCount() = 0;             // SELECTEDNUM
  virtual void SetWindowRect(int x, int y, int width, int height) = 0;  // SETWINDOWRECT
  virtual void Minimize() = 0;
  virtual void Maximize() = 0;
  virtual void Restore() = 0;
  virtual void ScrollViewTo(double x, double y) = 0;  // SCROLLVIEWTO: the point to the client centre
};

class CMVView : public CMVWindow {
 public:
  virtual CMVCommonObj* GetFirstSelected() = 0;
  virtual const std::vector<SelectionEntry>& GetSelection() const = 0;
  virtual void ClickSelect(CMVCommonObj* object, bool clearOthers) = 0;
  virtual bool SelectObject(CMVPaint* paint) = 0;
  virtual void AddEntry(CMVCommonObj* object) = 0;
  virtual void SelectAll() = 0;
  virtual bool Deselect(CMVCommonObj* object) = 0;
  virtual bool DeselectAll() = 0;
  virtual void SetActivePage(CMVPage* page) = 0;
  virtual MVDPoint GetViewCenter() = 0;

  CMVPage* GetActivePage() const { return m_activePage; }

 protected:
  CMVPage* m_activePage = nullptr;  // the page shown; not owned, null before one is bound
};
