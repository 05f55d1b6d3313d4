// The shell's browse-for-folder dialog: a folder list the user walks down
// and up, the chosen folder's path and, on request, an edit box in which a
// path may be typed. The result is an item list the caller frees with
// ILFree and turns into a path with SHGetPathFromIDListW.
#pragma once

#include "platform/controls/common_dialogs.h"

// The longest path the shell hands out, with its null (the system's).
inline constexpr int kMaxShellPath = 4096;

// An item list of our shell: one file-system path.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using LPITEMIDLIST = ITEMIDLIST*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001, BIF_EDITBOX = 0x0010, BIF_VALIDATE = 0x0020,
               BIF_NEWDIALOGSTYLE = 0x0040;
// Notifications to the callback, and the message it may send back.
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILEDW = 4;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
// Control ids of the dialog.
constexpr int kBrowseTitle = 14145, kBrowseFolder = 14146, kBrowseList = 14147, kBrowseEditLabel = 14148,
              kBrowseEdit = 14149;

// hwnd the dialog; for BFFM_SELCHANGED lParam is the selected item list,
// for BFFM_VALIDATEFAILEDW the typed text. A non-zero answer to
// BFFM_VALIDATEFAILEDW keeps the dialog without a word of its own.
typedef int (*BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the whole file system
  LPWSTR pszDisplayName;       // out: the chosen folder's name (kMaxShellPath characters), may be null
  LPCWSTR lpszTitle;           // shown above the list, may be null
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;  // handed to the callback
  int iImage;
};
typedef BROWSEINFOW BROWSEINFO;

// The chosen folder, or null when the user cancelled. Without a start
// selection (BFFM_SETSELECTIONW from BFFM_INITIALIZED) the dialog opens at
// the home folder.
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
// TRUE with the path (at most kMaxShellPath characters with its null) when the
// item is a file-system folder; FALSE with an empty text otherwise.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path);
// An item list for a path (not checked against the file system).
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
void ILFree(PIDLIST_ABSOLUTE item);
#define SHBrowseForFolder SHBrowseForFolderW
#define SHGetPathFromIDList SHGetPathFromIDListW
