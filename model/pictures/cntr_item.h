// CMVCntrItem: the document's item of one embedded object: the object's
// class name, the object's own stored data (opaque to this program) and its
// cached picture, an enhanced metafile that is what the object looks like.
// The item draws, copies, renders and stores that picture like any picture;
// running the object's own program needs an object server, which this
// platform does not have, so verbs are refused.
//
// Stored form (the item's archive image, inside the OLE paint object's
// byte count):
//   string  class name (archive string)
//   i32 n   n bytes of the object's data
//   f64 f64 the object's size, 0.1 mm (width, height)
//   i32 m   m bytes of the cached enhanced metafile (0: no picture)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/base/result.h"
#include "platform/gdi/emf.h"

class CMVOlePaint;
class CMVPlaceObject;
class CMVTool;

namespace mv {
class ObjectStream;
}

class CMVCntrItem {
 public:
  // Primary verb and the verb that opens the object in a window of its own.
  static constexpr int kVerbPrimary = 0;
  static constexpr int kVerbOpen = -2;

  explicit CMVCntrItem(CMVOlePaint* paint) : m_paint(paint) {}
  ~CMVCntrItem();
  CMVCntrItem(const CMVCntrItem&) = delete;
  CMVCntrItem& operator=(const CMVCntrItem&) = delete;

  CMVOlePaint* GetOlePaint() const { return m_paint; }
  void SetOlePaint(CMVOlePaint* paint) { m_paint = paint; }

  // Embeds an object: its class name, its data and its picture (enhanced
  // metafile bytes). The size is the picture's frame. False, changing
  // nothing, when the picture bytes are no metafile.
  bool SetObject(std::u16string className, std::vector<std::uint8_t> data, std::span<const std::uint8_t> picture);
  const std::u16string& GetClassName() const { return m_className; }
  const std::vector<std::uint8_t>& GetData() const { return m_data; }
  bool HasPicture() const { return m_picture != nullptr; }
  // The object's size in 0.1 mm; (0, 0) for an empty item.
  MVDPoint GetItemSize() const { return m_size; }

  // Takes a copy of the other item's object; false when the other is empty.
  bool CopyFrom(const CMVCntrItem& other);
  // Plays the cached picture into the frame of `frame` (its size, rotation
  // and flips); false without picture.
  bool Draw(CMVTool& tool, const CMVPlaceObject& frame) const;
  // Runs a verb of the object's own program: there is no object server
  // here, so nothing runs and the answer is false.
  bool DoVerb(int verb);
  // A copy of the cached picture, owned by the caller; null without one.
  HENHMETAFILE RenderToMetafile() const;
  // The cached picture's bytes; empty without one.
  std::vector<std::uint8_t> GetPictureBytes() const;

  // The archive image described above. Reading checks every length against
  // the bytes left and leaves the item as it was on failure.
  mv::Status Serialize(mv::ObjectStream& ar);

 private:
  void Adopt(HENHMETAFILE picture);

  CMVOlePaint* m_paint;  // back pointer, not owned
  std::u16string m_className;
  std::vector<std::uint8_t> m_data;
  MVDPoint m_size{0, 0};
  HENHMETAFILE m_picture = nullptr;  // owned
};
