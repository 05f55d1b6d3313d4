// CMVNonDocCompileEnv: compiles formulas of objects that are not (yet) in a
// document, as objects read from the earlier file format are for a while. The
// object's outermost container is hung under the first page of a private
// scratch document for the compile; references end in identifier form so
// that they bind again once the object is placed in its real document.
#pragma once

#include <memory>
#include <string_view>

class CMVDocument;
class CMVProperty;
class CMVSIOwner;

class CMVNonDocCompileEnv {
 public:
  CMVNonDocCompileEnv();
  virtual ~CMVNonDocCompileEnv();
  CMVNonDocCompileEnv(const CMVNonDocCompileEnv&) = delete;
  CMVNonDocCompileEnv& operator=(const CMVNonDocCompileEnv&) = delete;

  // A fresh scratch document with one page (the previous one goes).
  void Init();
  // Hangs the object's outermost container under the scratch page. False
  // without a scratch document or page, while another object is attached,
  // or when the outermost object cannot be moved.
  bool Attach(CMVSIOwner& object);
  // Attach, compile without dependencies, unbind, Detach; the compile result
  // (false when nothing could be attached).
  bool Compile(CMVSIOwner& object, CMVProperty* cell, int number, std::u16string_view text);
  // Puts the attached object back; true when one was attached.
  bool Detach();

  CMVDocument* GetScratchDocument() const { return m_scratch.get(); }

 private:
  std::unique_ptr<CMVDocument> m_scratch;
  CMVSIOwner* m_savedContainer = nullptr;  // not owned
  CMVSIOwner* m_attached = nullptr;        // the outermost object, not owned
};
