// How paint objects travel through the object fragment of the native
// format (a self-contained stored form of objects with the tables they
// need). The native format lives above this library and installs its
// implementation at start-up; without one, the copies that need it refuse.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CMVMasterGroup;
class CMVPaint;
class CMVPaintOwner;

namespace mv {

class IObjectFragments {
 public:
  virtual ~IObjectFragments() = default;
  // `object` with the tables of its document as fragment bytes; empty when
  // it cannot be written.
  virtual std::vector<std::uint8_t> WriteFragment(CMVPaint& object) = 0;
  // Reads the fragment's first object into `into` (already released, of the
  // same type), then merges the fragment's tables into the document of
  // `into` and renumbers what the merge changed. False when nothing could
  // be read.
  virtual bool ReadFragmentInto(std::span<const std::uint8_t> fragment, CMVPaint& into) = 0;
  // The fragment's objects pasted on top of `container` (a page or a group
  // of a document) with identifiers of that document, their glue kept among
  // themselves and their formulas compiled; the pasted objects, first read
  // first. Empty when nothing could be read or the container has no
  // document.
  virtual std::vector<CMVPaint*> PasteFragmentInto(std::span<const std::uint8_t> fragment,
                                                   CMVMasterGroup& container) = 0;
  // The fragment's first object, read for `master` (a library master, its
  // owner) on the tables of the master's library, which take the fragment's
  // tables. Null when nothing could be read.
  virtual std::unique_ptr<CMVPaint> ReadFragmentForMaster(std::span<const std::uint8_t> fragment,
                                                          CMVPaintOwner& master) = 0;
};

// The installed implementation; null before one is installed.
IObjectFragments* GetObjectFragments();
void SetObjectFragments(IObjectFragments* fragments);

}  // namespace mv
