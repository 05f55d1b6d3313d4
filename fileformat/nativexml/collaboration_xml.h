// The collaboration XML that task-planning and mind-mapping programs put on
// the clipboard (format "CBF_MVS_PL4WBS_N_IX"). Our own vocabulary:
//
//   CopyPasteCollaborationXMLFormat  Sender='Tasks' | 'MindMap'
//     Task  Name ID Start Finish   (nested: sub-tasks)        for Tasks
//     Topic Text                   (nested: sub-topics)       for MindMap
//
// A reader makes one box with the item's text per item on the page it is
// given and a glued connector from each item to each of its children, and
// keeps the item tree for a layout to arrange. Its check tables register
// only the root, so that reading with one answers whether the XML is of the
// reader's kind, from the expected sender, and builds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileformat/xml/tag_table.h"
#include "fileformat/xml/xml_serializer.h"

class CMVDocument;
class CMVLayoutNode;
class CMVPage;
class CMVPaint;
class CMVProgressInterface;
class CNewXmlArch;

class CCollaborationXMLSerializer : public CXmlSerializer {
 public:
  static constexpr char kRoot[] = "CopyPasteCollaborationXMLFormat";
  // Items nested deeper than this are refused: no plan or map needs it.
  static constexpr int kMaxDepth = 256;

  ~CCollaborationXMLSerializer() override;

  // Reads the items into `page` of `document` (its first page when null,
  // made when it has none). False, with the archive's error set, when the
  // XML is not of this reader's kind or does not parse; the items read
  // before a parse error stay (the caller's undo group takes them back).
  bool Read(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, CMVProgressInterface* progress,
            CMVPage* page = nullptr);
  // With a check table: whether the XML is of this reader's kind.
  bool ReadArchive(CNewXmlArch& archive, CTagTable& checkTable);

  CMVLayoutNode* GetLayoutRoot() const { return m_root.get(); }
  std::int32_t GetItemCount() const { return m_items; }

  // Tag handlers.
  void OnRoot(const char* element);
  void OnItemStart(const char* element);
  void OnItemEnd(const char* element);

  virtual const char* SenderName() const = 0;
  virtual const char* ItemElement() const = 0;
  // The attribute holding an item's text.
  virtual const char* TextAttribute() const = 0;

 protected:
  CCollaborationXMLSerializer();

 private:
  CNewXmlArch* m_archive = nullptr;
  CTagTable* m_table = nullptr;
  CMVPage* m_page = nullptr;
  std::unique_ptr<CMVLayoutNode> m_root;
  std::vector<CMVLayoutNode*> m_open;  // the open items, innermost last
  std::int32_t m_items = 0;
  bool m_accepted = false;  // the root named this reader's sender
  bool m_checking = false;
};

class CWBSXMLSerializer final : public CCollaborationXMLSerializer {
 public:
  const char* SenderName() const override { return "Tasks"; }
  const char* ItemElement() const override { return "Task"; }
  const char* TextAttribute() const override { return "Name"; }
};

class CFlowChartXMLSerializer final : public CCollaborationXMLSerializer {
 public:
  const char* SenderName() const override { return "MindMap"; }
  const char* ItemElement() const override { return "Topic"; }
  const char* TextAttribute() const override { return "Text"; }
};

// The reading tables: the root and the nested items.
class CWBSTags final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1701; }
};

class CFlowChartTags final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1702; }
};

// The check tables: the root only.
class CWBSTags_CheckClipboard final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1703; }
};

class CFlowChartTags_CheckClipboard final : public CTagTable {
 public:
  bool RegisterTags() override;
  int GetDialect() const override { return 1704; }
};

namespace mv::nxml {
// A collaboration document of `sender` ("Tasks" or "MindMap") holding one
// item per given text, each a child of the one before when `nested`,
// else all top-level: what the drawing view's copy offers the companion
// programs.
std::string WriteCollaborationXml(const char* sender, const std::vector<std::u16string>& texts, bool nested);
}  // namespace mv::nxml
