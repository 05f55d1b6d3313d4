// CMVMasterObject: one item of a shape library: its name, prompt, the path
// of the library it was copied from, its identifier, its icon and the
// drawing object it places. As the drawing's owner it ends the mapping
// chain with the identity, like a page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/shapes/paint_owner.h"
#include "platform/base/lifetime.h"
#include "platform/base/result.h"

class CMVLibrary;
class CMVPaint;

namespace mv {
class ObjectStream;
}

class CMVMasterObject : public CMVPaintOwner, public mv::WorldTransformer, public CMVLifetime {
 public:
  // Bytes before the pixel rows of an icon block: width, rows, bytes per
  // row, each a 32-bit little-endian word.
  static constexpr std::size_t kIconHeaderSize = 12;
  // Icons larger than this are refused rather than allocated.
  static constexpr std::int64_t kMaxIconBytes = 16 * 1024 * 1024;

  // An empty master of `library` (may be null for a loose master).
  explicit CMVMasterObject(CMVLibrary* library);
  ~CMVMasterObject() override;
  CMVMasterObject(const CMVMasterObject&) = delete;
  CMVMasterObject& operator=(const CMVMasterObject&) = delete;

  CMVLibrary* GetLibrary() const { return m_library; }
  void SetLibrary(CMVLibrary* library) { m_library = library; }

  // Unique within its library file.
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }

  std::u16string GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }
  std::u16string GetPrompt() const { return m_prompt; }
  void SetPrompt(std::u16string prompt) { m_prompt = std::move(prompt); }
  // The library file the master was copied from.
  const std::u16string& GetSourcePath() const { return m_sourcePath; }
  void SetSourcePath(std::u16string path) { m_sourcePath = std::move(path); }

  // The drawing object; may be null.
  CMVPaint* GetShape() const { return m_shape.get(); }
  // Makes `shape` the drawing (owned by this master); the previous one is
  // deleted.
  void SetShape(std::unique_ptr<CMVPaint> shape);
  // Hands the drawing over; null when there is none.
  std::unique_ptr<CMVPaint> DetachShape();

  // Replaces the icon with a copy of rows x bytesPerRow bytes of `pixels`
  // behind the three header words; null pixels leave no icon. False, with
  // no icon, for negative sizes, rows shorter than 4 x width, or an icon
  // past kMaxIconBytes.
  bool SetIconBits(const std::uint8_t* pixels, std::int32_t width, std::int32_t rows, std::int32_t bytesPerRow);
  bool HasIcon() const { return !m_icon.empty(); }
  // The whole block, header included; empty without an icon.
  std::span<const std::uint8_t> GetIconBits() const { return m_icon; }
  std::int32_t GetIconWidth() const { return IconWord(0); }
  std::int32_t GetIconRows() const { return IconWord(1); }
  std::int32_t GetIconBytesPerRow() const { return IconWord(2); }

  // Set when the drawing's content could not be read; the library window
  // marks such masters.
  bool IsContentMissing() const { return m_contentMissing; }
  void SetContentMissing(bool missing) { m_contentMissing = missing; }

  // Stored form of everything but the drawing (whose type code and body the
  // library archive writes after it): i32 identifier, name, prompt, source
  // path, u8 content missing, then the icon as i32 width, rows and bytes per
  // row (three zeros for none) and the rows. Reading checks the icon as
  // SetIconBits does and changes nothing when the record is damaged.
  mv::Status SerializeFields(mv::ObjectStream& ar);

  // --- Owner of the drawing ------------------------------------------------
  CMVMasterObject* AsMasterObject() override { return this; }
  // A master belongs to no document or page.
  CMVSIOwner* GetDocument() override { return nullptr; }
  CMVSIOwner* GetMasterDoc() override { return nullptr; }
  CMVResourceTable* GetLibraryResourceTable() override;
  CMVSIOwner* GetPage() override { return nullptr; }
  CMVPaint* GetNextAfter(CMVPaint* member) override;
  CMVPaint* GetPrevBefore(CMVPaint* member) override;
  CMVPaint* FindPaintById(std::int32_t id) override;
  bool Contains(const CMVObject* object) override;
  // The library's next identifier; 0 for a loose master.
  std::uint32_t NewObjectId() override;

 private:
  std::int32_t IconWord(int index) const;

  CMVLibrary* m_library;  // not owned
  std::int32_t m_id = 0;
  std::u16string m_name;
  std::u16string m_prompt;
  std::u16string m_sourcePath;
  std::unique_ptr<CMVPaint> m_shape;
  std::vector<std::uint8_t> m_icon;  // header words then the rows
  bool m_contentMissing = false;
};
