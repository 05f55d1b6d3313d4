#include <cstring>
#include <string>

#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class TreeView : public CommonControlTest {
 protected:
  struct Seen {
    UINT code;
    UINT action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
  };

  void SetUp() override {
    CommonControlTest::SetUp();
    m_answer = [this](NMHDR* hdr) -> std::optional<LRESULT> {
      switch (hdr->code) {
        case TVN_SELCHANGINGW:
        case TVN_SELCHANGEDW:
        case TVN_ITEMEXPANDINGW:
        case TVN_ITEMEXPANDEDW: {
          const auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
          m_seen.push_back({hdr->code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem});
          if (hdr->code == TVN_SELCHANGINGW && nm->itemNew.hItem == m_vetoSelect) return TRUE;
          if (hdr->code == TVN_ITEMEXPANDINGW && nm->itemNew.hItem == m_vetoExpand) return TRUE;
          if (hdr->code == TVN_SELCHANGINGW) m_selectedAtChanging.push_back(Selected());
          return std::nullopt;
        }
        case NM_CLICK: m_selectedAtClick.push_back(Selected()); return std::nullopt;
        default: return m_onNotify ? m_onNotify(hdr) : std::nullopt;
      }
    };
    m_tree = Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                  50, 10, 10, 250, 200);
    m_fruit = Add(TVI_ROOT, u"Fruit", 1);
    m_apple = Add(m_fruit, u"Apple", 2);
    m_pear = Add(m_fruit, u"Pear", 3);
    m_veg = Add(TVI_ROOT, u"Vegetables", 4);
    m_leek = Add(m_veg, u"Leek", 5);
  }

  HTREEITEM Add(HTREEITEM parent, const char16_t* text, LPARAM param, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.lParam = param;
    return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  HTREEITEM Selected() const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  }
  HTREEITEM Next(WPARAM code, HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  RECT LabelRect(HTREEITEM item) const {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);  // the item goes in where the rectangle comes out
    SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  std::u16string Text(HTREEITEM item) const {
    char16_t buffer[64] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 64;
    SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return buffer;
  }
  bool IsExpanded(HTREEITEM item) const {
    return (SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }

  HWND m_tree = nullptr;
  HTREEITEM m_fruit = nullptr, m_apple = nullptr, m_pear = nullptr, m_veg = nullptr, m_leek = nullptr;
  std::vector<Seen> m_seen;
  std::vector<HTREEITEM> m_selectedAtClick, m_selectedAtChanging;
  HTREEITEM m_vetoSelect = nullptr, m_vetoExpand = nullptr;
  Answer m_onNotify;
};

TEST_F(TreeView, InsertsAndNavigatesTheHierarchy) {
  EXPECT_EQ(SendMessageW(m_tree, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Next(TVGN_ROOT, nullptr), m_fruit);
  EXPECT_EQ(Next(TVGN_NEXT, m_fruit), m_veg);
  EXPECT_EQ(Next(TVGN_CHILD, m_fruit), m_apple);
  EXPECT_EQ(Next(TVGN_PARENT, m_pear), m_fruit);
  EXPECT_EQ(Next(TVGN_PARENT, m_fruit), nullptr);
  EXPECT_EQ(Next(TVGN_PREVIOUS, m_apple), nullptr);
  // Collapsed children are not visible.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, m_fruit), m_veg);
  HTREEITEM banana = Add(m_fruit, u"Banana", 6, TVI_SORT);
  EXPECT_EQ(Next(TVGN_NEXT, m_apple), banana);
  HTREEITEM first = Add(m_fruit, u"Zucchini", 7, TVI_FIRST);
  EXPECT_EQ(Next(TVGN_CHILD, m_fruit), first);
  EXPECT_EQ(Text(banana), u"Banana");
}

TEST_F(TreeView, MouseClickReportsTheClickBeforeTheSelectionMoves) {
  ClickAt(m_tree, Middle(LabelRect(m_veg)));
  EXPECT_EQ(Selected(), m_veg);
  EXPECT_EQ(Only({NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}),
            (std::vector<UINT>{NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
  ASSERT_EQ(m_selectedAtClick.size(), 1u);
  EXPECT_EQ(m_selectedAtClick[0], nullptr);  // the old selection, still
  ASSERT_EQ(m_seen.size(), 2u);
  EXPECT_EQ(m_seen[1].action, TVC_BYMOUSE);
  EXPECT_EQ(m_seen[1].oldItem, nullptr);
  EXPECT_EQ(m_seen[1].newItem, m_veg);

  m_vetoSelect = m_fruit;
  ClickAt(m_tree, Middle(LabelRect(m_fruit)));
  EXPECT_EQ(Selected(), m_veg);
  EXPECT_EQ(m_seen.back().code, TVN_SELCHANGINGW);
}

TEST_F(TreeView, ButtonsAndKeysExpandAndCollapseWithVetoes) {
  // The +/- button sits in the indent left of the label.
  const RECT label = LabelRect(m_fruit);
  ClickAt(m_tree, POINT{label.left - 19 / 2 - 3, (label.top + label.bottom) / 2});
  EXPECT_TRUE(IsExpanded(m_fruit));
  EXPECT_EQ(Only({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  EXPECT_EQ(m_seen.back().action, UINT(TVE_EXPAND));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, m_fruit), m_apple);

  // Keyboard: Down walks visible items, Left goes to the parent then collapses.
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_fruit));
  SetFocus(m_tree);
  m_seen.clear();
  Keys({VK_DOWN, VK_DOWN});
  EXPECT_EQ(Selected(), m_pear);
  EXPECT_EQ(m_seen.back().action, TVC_BYKEYBOARD);
  Keys({VK_LEFT});
  EXPECT_EQ(Selected(), m_fruit);
  Keys({VK_LEFT});
  EXPECT_FALSE(IsExpanded(m_fruit));
  m_vetoExpand = m_fruit;
  Keys({VK_RIGHT});
  EXPECT_FALSE(IsExpanded(m_fruit));
  m_vetoExpand = nullptr;
  Keys({VK_RIGHT, VK_RIGHT});
  EXPECT_TRUE(IsExpanded(m_fruit));
  EXPECT_EQ(Selected(), m_apple);

  // Collapsing a branch that holds the selection moves it to the branch.
  SendMessageW(m_tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(m_fruit));
  EXPECT_EQ(Selected(), m_fruit);
}

TEST_F(TreeView, ProgrammaticExpansionNotifiesOnlyTheFirstTime) {
  struct Step {
    const char* name;
    WPARAM code;
    bool expanded;
    std::size_t notes;
  };
  const Step steps[] = {
      {"first expansion", TVE_EXPAND, true, 2},
      {"collapse", TVE_COLLAPSE, false, 0},
      {"expanded once already", TVE_EXPAND, true, 0},
      {"reset", TVE_COLLAPSE | TVE_COLLAPSERESET, false, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    m_codes.clear();
    SendMessageW(m_tree, TVM_EXPAND, s.code, reinterpret_cast<LPARAM>(m_veg));
    EXPECT_EQ(IsExpanded(m_veg), s.expanded);
    EXPECT_EQ(Only({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}).size(), s.notes);
  }
  // The reset dropped the children.
  EXPECT_EQ(Next(TVGN_CHILD, m_veg), nullptr);
  EXPECT_EQ(SendMessageW(m_tree, TVM_GETCOUNT, 0, 0), 4);
}

TEST_F(TreeView, SelectingAHiddenItemExpandsItsParents) {
  EXPECT_TRUE(SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_leek)));
  EXPECT_TRUE(IsExpanded(m_veg));
  EXPECT_EQ(Selected(), m_leek);
  EXPECT_EQ(SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(m_leek), TVIS_SELECTED), LRESULT{TVIS_SELECTED});
  EXPECT_EQ(m_seen.back().action, TVC_UNKNOWN);
  TVHITTESTINFO hit{};
  hit.pt = Middle(LabelRect(m_leek));
  EXPECT_EQ(SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), reinterpret_cast<LRESULT>(m_leek));
  EXPECT_EQ(hit.flags, TVHT_ONITEMLABEL);
  hit.pt = POINT{200, 190};
  SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.hItem, nullptr);
  EXPECT_EQ(hit.flags, TVHT_NOWHERE);
}

TEST_F(TreeView, LabelEditingAndDeletionNotifications) {
  LRESULT keep = TRUE;
  std::vector<LPARAM> deleted;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == TVN_ENDLABELEDITW) return keep;
    if (hdr->code == TVN_DELETEITEMW) deleted.push_back(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemOld.lParam);
    return std::nullopt;
  };
  HWND edit = reinterpret_cast<HWND>(SendMessageW(m_tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(m_veg)));
  ASSERT_TRUE(edit);
  Type(u"Greens");
  Keys({VK_RETURN});
  EXPECT_EQ(Text(m_veg), u"Greens");
  EXPECT_EQ(Only({TVN_BEGINLABELEDITW, TVN_ENDLABELEDITW}), (std::vector<UINT>{TVN_BEGINLABELEDITW, TVN_ENDLABELEDITW}));
  keep = FALSE;
  SendMessageW(m_tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(m_veg));
  Type(u"Nope");
  Keys({VK_RETURN});
  EXPECT_EQ(Text(m_veg), u"Greens");

  // Children go before their parent.
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(m_fruit));
  EXPECT_EQ(deleted, (std::vector<LPARAM>{3, 2, 1}));
  EXPECT_EQ(SendMessageW(m_tree, TVM_GETCOUNT, 0, 0), 2);
  // A stale handle is refused, not followed.
  EXPECT_FALSE(SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_apple)));
  deleted.clear();
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(deleted, (std::vector<LPARAM>{5, 4}));
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(TreeView, DoubleClickTogglesAndDragStartsFromAnItem) {
  DoubleClickAt(m_tree, Middle(LabelRect(m_fruit)));
  EXPECT_TRUE(IsExpanded(m_fruit));
  EXPECT_EQ(Only({NM_DBLCLK}), (std::vector<UINT>{NM_DBLCLK}));
  HTREEITEM dragged = nullptr;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == TVN_BEGINDRAGW) dragged = reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem;
    return std::nullopt;
  };
  m_clock.Advance(2000);
  const POINT s = ScreenOf(m_tree, Middle(LabelRect(m_pear)));
  input::MoveTo(s.x, s.y);
  input::Press();
  input::MoveTo(s.x + 15, s.y + 15);
  input::Release();
  PumpMessages();
  EXPECT_EQ(dragged, m_pear);
}

TEST_F(TreeView, CallbackTextAndImagesAreAskedForWhenShown) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 2);
  ImageList_SetImageCount(images, 2);
  SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ins.item.pszText = LPSTR_TEXTCALLBACKW;
  ins.item.iImage = ins.item.iSelectedImage = I_IMAGECALLBACK;
  ins.item.lParam = 42;
  HTREEITEM dynamic = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  UINT askedMask = 0;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code != TVN_GETDISPINFOW) return std::nullopt;
    auto* di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
    EXPECT_EQ(di->item.lParam, 42);
    askedMask |= di->item.mask;
    if (di->item.mask & TVIF_TEXT) CopyTestText(u"Computed", di->item.pszText, di->item.cchTextMax);
    di->item.iImage = di->item.iSelectedImage = 1;
    return 0;
  };
  EXPECT_EQ(Text(dynamic), u"Computed");
  InvalidateRect(m_tree, nullptr, TRUE);
  UpdateWindow(m_tree);
  EXPECT_EQ(askedMask, UINT(TVIF_TEXT | TVIF_IMAGE));
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(dynamic));
  UpdateWindow(m_tree);
  EXPECT_TRUE(askedMask & TVIF_SELECTEDIMAGE);
  ImageList_Destroy(images);  // the tree does not own its image lists
}

}  // namespace
}  // namespace mv::testing
