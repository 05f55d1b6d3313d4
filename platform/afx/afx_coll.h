// The class library's named collections, built on the templates of
// afx_templ.h. The object and string collections are serialisable.
#pragma once

#include "platform/afx/afx_string.h"
#include "platform/afx/afx_templ.h"

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
};
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};
class CStringArray : public CArray<CString, const char16_t*> {
  DECLARE_SERIAL(CStringArray)
};
class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};
class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};
class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};
class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
};
class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
};
class CStringList : public CList<CString, const char16_t*> {
  DECLARE_SERIAL(CStringList)
};

class CMapStringToPtr : public CMap<CString, const char16_t*, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
};
class CMapStringToOb : public CMap<CString, const char16_t*, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
};
class CMapStringToString : public CMap<CString, const char16_t*, CString, const char16_t*> {
  DECLARE_SERIAL(CMapStringToString)
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
};
