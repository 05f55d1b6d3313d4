// List and tree view wrappers whose items carry data: the template gallery
// and the texture dialog show files as pictures with names, and keep per
// item the preview bitmap and the texts needed when the item is chosen.
#pragma once

#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "platform/gdi/gdi.h"

// A list item's picture; deleted with the object when owned.
class CPreviewItemData {
 public:
  CPreviewItemData(HBITMAP picture, bool ownsPicture) : m_picture(picture), m_ownsPicture(ownsPicture) {}
  virtual ~CPreviewItemData();
  CPreviewItemData(const CPreviewItemData&) = delete;
  CPreviewItemData& operator=(const CPreviewItemData&) = delete;

  HBITMAP GetPicture() const { return m_picture; }

 protected:
  HBITMAP m_picture;   // may be null
  bool m_ownsPicture;  // the destructor deletes the picture
};

class CPreviewItemTextData : public CPreviewItemData {
 public:
  using CPreviewItemData::CPreviewItemData;

  std::u16string m_title;  // what the list shows
  std::u16string m_note;   // a second stored text
  std::u16string m_path;   // the file the item stands for
  std::vector<std::u16string> m_extraTexts;
};

// An icon list view whose items carry CPreviewItemData objects. The owner
// creates one object per item, owns it, and deletes the objects (setting
// each item's data to null) before DeleteAllItems and before a refill.
class CCommonListView : public CMVControl {
 public:
  CCommonListView(CWnd* dialog, int id);
  ~CCommonListView() override;

  // Text only when `image` is negative. -1 without a control.
  int InsertItem(int index, LPCTSTR text, int image);
  BOOL SetItemData(int index, CPreviewItemData* data);
  CPreviewItemData* GetItemData(int index) const;
  int GetItemCount() const;
  int GetFirstSelected() const;
  // Deletes the items and empties the list's normal image list.
  void DeleteAllItems();

 protected:
  CWnd m_list;  // attached to the control window, not subclassed
};

class CCommonListViewTextures : public CCommonListView {
 public:
  using CCommonListView::CCommonListView;
};

class CCommonTreeControl : public CMVControl {
 public:
  CCommonTreeControl(CWnd* dialog, int id);
  ~CCommonTreeControl() override;

  // Text with image 0 and selected image 0; null on failure.
  virtual HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  virtual bool SetItemData(HTREEITEM item, DWORD_PTR data);
  virtual DWORD_PTR GetItemData(HTREEITEM item) const;
  virtual std::u16string GetItemText(HTREEITEM item) const;
  // Both answer false whatever happened.
  virtual bool DeleteItem(HTREEITEM item);
  virtual bool DeleteAllItems();
  // Selects the first top-level item whose text equals `text` exactly;
  // children are never searched. 0 when none matched.
  virtual LRESULT SelectTopLevelItemByText(LPCTSTR text);
  virtual LRESULT SelectItem(HTREEITEM item);
  virtual HTREEITEM GetSelectedItem() const;
  // The top-level item of the item's branch (the item itself when it is
  // top-level); null for null.
  virtual HTREEITEM GetTopLevelAncestor(HTREEITEM item) const;

 protected:
  LRESULT SendTree(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  CWnd m_tree;  // attached to the control window, not subclassed
};
