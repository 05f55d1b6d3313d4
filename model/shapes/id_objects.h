// Object identifiers: CMVIdObj carries a document-wide identifier,
// CMVSubIdObj adds a number unique within the object's page or group, the
// object's name and description and its layer. CMVIDSuperManager is the
// plain counter of layer identifiers; the other numbering spaces (objects,
// pages, sub-identifiers, hyperlinks) use core's CMVIDManager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/property_cells.h"
#include "platform/base/result.h"

class CMVUndoManager;

namespace mv {
class ObjectStream;
}

class CMVIdObj {
 public:
  explicit CMVIdObj(std::uint32_t id = 0) : m_id(id) {}
  CMVIdObj(const CMVIdObj&) = default;
  CMVIdObj& operator=(const CMVIdObj&) = default;
  virtual ~CMVIdObj() = default;

  // The identifier as one 32-bit integer.
  virtual mv::Status Serialize(mv::ObjectStream& ar);
  // The identifier in decimal; paint objects answer more.
  virtual void GetDescription(std::u16string& text) const;

  std::uint32_t GetId() const { return m_id; }  // 0: none
  void SetId(std::uint32_t id) { m_id = id; }

 protected:
  std::uint32_t m_id;
};

class CMVSubIdObj : public CMVIdObj {
 public:
  static constexpr int kNameNumber = 146;
  static constexpr int kDescriptionNumber = 147;
  static constexpr int kLayerNumber = 142;
  static constexpr int kNameCommand = 246;
  static constexpr int kDescriptionCommand = 247;
  static constexpr int kLayerCommand = 210;

  explicit CMVSubIdObj(std::uint32_t id = 0) : CMVIdObj(id) {}
  CMVSubIdObj(const CMVSubIdObj&) = delete;
  CMVSubIdObj& operator=(const CMVSubIdObj&) = delete;

  // Identifier, sub-identifier (32-bit each), then the name and the
  // description cells. The layer is stored by the object that holds it.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  virtual int QueryZero() const { return 0; }
  virtual void GetSubIdText(std::u16string& text) const;
  // Copies both text cells; identifiers and layer stay.
  virtual void CopyNameAndDescription(const CMVSubIdObj& other);
  virtual bool SetName(CMVUndoManager* undo, std::u16string_view text) = 0;
  virtual bool SetDescription(CMVUndoManager* undo, std::u16string_view text) = 0;
  virtual std::int32_t GetLayer() const { return m_layer.GetInt(); }
  // Sets the layer without undo when the document has such a layer.
  virtual bool MoveToLayer(std::int32_t layerId) = 0;
  virtual bool SetLayer(CMVUndoManager* undo, std::int32_t layerId) = 0;

  std::uint32_t GetSubIdValue() const { return m_subId; }
  void SetSubIdValue(std::uint32_t subId) { m_subId = subId; }
  CMVRefStringProp& NameCell() { return m_name; }
  // Made on first use; reads by Description answer the shared empty cell
  // while the object has made none.
  CMVRefStringProp& DescriptionCell();
  const CMVRefStringProp& Description() const { return m_description ? *m_description : NoDescription(); }
  bool HasDescriptionCell() const { return m_description != nullptr; }
  // The empty description every object without a cell of its own answers.
  static const CMVRefStringProp& NoDescription();
  CMVIntProp& LayerCell() { return m_layer; }

 protected:
  std::uint32_t m_subId = 0;      // unique among the members of one page or group; 0: none
  CMVRefStringProp m_name;        // 146 ObjName
  // 147 ObjDescription; null while empty: nearly no object has one, and the
  // cell took 48 bytes of each.
  std::unique_ptr<CMVRefStringProp> m_description;
  CMVIntProp m_layer;             // 142 Layer: the layer identifier
};

// A counter: hands out 1, 2, 3... and can be set back.
class CMVIDSuperManager {
 public:
  virtual ~CMVIDSuperManager() = default;
  virtual std::uint32_t NextId() { return ++m_last; }
  virtual std::uint32_t SetLastId(std::uint32_t n) { return m_last = n; }
  std::uint32_t GetLastId() const { return m_last; }

 private:
  std::uint32_t m_last = 0;
};
