// The MDI frame and its client: activation, maximising, the window menu
// list, tiling, cascading, minimised children and the "More Windows..." item.
#include "doc_test_support.h"

namespace doctest {
namespace {

class Mdi : public DocFixture {
 protected:
  void SetUp() override {
    DocFixture::SetUp();
    MakeMainFrame();
    client = m_frame->m_hWndMDIClient;
    for (int i = 0; i < 3; ++i) docs.push_back(m_app.m_pDocManager->OnFileNew());
    for (CDocument* doc : docs) children.push_back(static_cast<CMDIChildWnd*>(doc->Views()[0]->GetParentFrame()));
  }
  HMENU WindowMenu() const { return m_frame->GetWindowMenuPopup(::GetMenu(m_frame->GetSafeHwnd())); }
  CRect RectInClient(CWnd* child) const {
    CRect rect;
    child->GetWindowRect(&rect);
    ::ScreenToClient(client, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(client, reinterpret_cast<POINT*>(&rect.right));
    return rect;
  }

  // Runs the queue through the application, as its message loop does.
  void Pump() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app.PumpMessage();
  }

  HWND client = nullptr;
  std::vector<CDocument*> docs;
  std::vector<CMDIChildWnd*> children;
};

TEST_F(Mdi, ActivationFollowsCreationClicksAndCommands) {
  EXPECT_EQ(m_frame->MDIGetActive(), children[2]) << "the newest child is active";
  EXPECT_EQ(mv::MdiChildren(client).size(), 3u);
  EXPECT_EQ(MenuTexts(WindowMenu()), (std::vector<std::u16string>{u"&1 Drawing1", u"&2 Drawing2", u"&3 Drawing3 *"}));

  // The window list's command activates its child.
  m_frame->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD);
  EXPECT_EQ(m_frame->MDIGetActive(), children[0]);
  EXPECT_EQ(MenuTexts(WindowMenu())[0], u"&1 Drawing1 *");
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App - Drawing1");

  // A click in a child's view activates it.
  m_frame->MDITile(MDITILE_VERTICAL);
  CRect rect;
  children[1]->GetActiveView()->GetWindowRect(&rect);
  m_frame->MDIActivate(children[1]);
  m_frame->MDIActivate(children[2]);
  mv::input::Click(rect.left + 5, rect.top + 5);
  Pump();
  EXPECT_EQ(m_frame->MDIGetActive(), children[1]);

  // Next and previous cycle in creation order.
  m_frame->MDINext();
  EXPECT_EQ(m_frame->MDIGetActive(), children[2]);
  m_frame->MDINext();
  EXPECT_EQ(m_frame->MDIGetActive(), children[0]);
  m_frame->MDIPrev();
  EXPECT_EQ(m_frame->MDIGetActive(), children[2]);

  // Commands reach the active child's document first.
  m_frame->MDIActivate(children[1]);
  EXPECT_EQ(m_frame->GetActiveFrame(), children[1]);
  EXPECT_EQ(m_frame->GetActiveFrame()->GetActiveDocument(), docs[1]);

  // Closing the active child hands the activation to the one active before.
  ::SendMessageW(children[1]->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(m_frame->MDIGetActive(), children[2]);
  EXPECT_EQ(MenuTexts(WindowMenu()), (std::vector<std::u16string>{u"&1 Drawing1", u"&2 Drawing3 *"}));
}

TEST_F(Mdi, MaximisedStateMovesWithTheActivation) {
  m_frame->MDIMaximize(children[2]);
  BOOL maximized = FALSE;
  EXPECT_EQ(m_frame->MDIGetActive(&maximized), children[2]);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(::IsZoomed(children[2]->GetSafeHwnd()));
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App - [Drawing3]");
  // The maximised child covers the client area (its frame hangs outside).
  CRect area;
  ::GetClientRect(client, &area);
  CRect childClient;
  children[2]->GetClientRect(&childClient);
  EXPECT_GE(childClient.Width(), area.Width() - 2);

  m_frame->MDIActivate(children[0]);
  EXPECT_TRUE(::IsZoomed(children[0]->GetSafeHwnd()));
  EXPECT_FALSE(::IsZoomed(children[2]->GetSafeHwnd()));
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App - [Drawing1]");

  // A new child of a maximised client starts maximised.
  CDocument* fourth = m_app.m_pDocManager->OnFileNew();
  CFrameWnd* fourthFrame = fourth->Views()[0]->GetParentFrame();
  EXPECT_TRUE(::IsZoomed(fourthFrame->GetSafeHwnd()));
  EXPECT_FALSE(::IsZoomed(children[0]->GetSafeHwnd()));

  // The client growing keeps it filled.
  m_frame->MoveWindow(0, 0, 900, 700);
  ::GetClientRect(client, &area);
  fourthFrame->GetClientRect(&childClient);
  EXPECT_GE(childClient.Width(), area.Width() - 2);

  // Restoring brings back the normal title; closing a maximised child
  // passes the maximised state on.
  m_frame->MDIRestore(fourthFrame);
  EXPECT_FALSE(::IsZoomed(fourthFrame->GetSafeHwnd()));
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App - Drawing4");
  m_frame->MDIMaximize(fourthFrame);
  ::SendMessageW(fourthFrame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(m_frame->MDIGetActive(&maximized), children[0]);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App - [Drawing1]");

  // The last maximised child going gives the frame its own title back.
  for (CMDIChildWnd* child : {children[0], children[1], children[2]}) ::SendMessageW(child->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
  EXPECT_EQ(TitleOf(m_frame->GetSafeHwnd()), u"Test App");
}

TEST_F(Mdi, TileCascadeAndIcons) {
  CRect area;
  ::GetClientRect(client, &area);
  m_frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CRect r = RectInClient(children[i]);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.Width(), area.Width());
    EXPECT_EQ(r.top, area.Height() * i / 3);
  }
  m_frame->MDITile(MDITILE_VERTICAL);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CRect r = RectInClient(children[i]);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, area.Width() * i / 3);
    EXPECT_EQ(r.Height(), area.Height());
  }

  // Cascade: the active child last, on top, one step further in.
  m_frame->MDIActivate(children[0]);
  m_frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
  const CRect a = RectInClient(children[0]), b = RectInClient(children[1]), c = RectInClient(children[2]);
  EXPECT_EQ(b.TopLeft(), CPoint(0, 0));
  EXPECT_GT(c.left, b.left);
  EXPECT_GT(a.left, c.left);
  EXPECT_EQ(a.Size(), b.Size());
  EXPECT_EQ(::GetWindow(client, GW_CHILD), children[0]->GetSafeHwnd()) << "the active child on top";

  // A minimised child lies at the bottom left of the client, and tiling
  // leaves its row free.
  children[1]->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(::IsIconic(children[1]->GetSafeHwnd()));
  const CRect icon = RectInClient(children[1]);
  EXPECT_EQ(icon.left, 0);
  EXPECT_EQ(icon.bottom, area.bottom);
  m_frame->MDITile(MDITILE_HORIZONTAL);
  EXPECT_LE(RectInClient(children[2]).bottom, icon.top);
}

TEST_F(Mdi, MoreThanNineChildrenOfferTheWholeList) {
  for (int i = 0; i < 8; ++i) m_app.m_pDocManager->OnFileNew();
  const std::vector<HWND> all = mv::MdiChildren(client);
  ASSERT_EQ(all.size(), 11u);
  std::vector<std::u16string> texts = MenuTexts(WindowMenu());
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[8], u"&9 Drawing11 *") << "the active child takes the ninth line";
  EXPECT_EQ(texts[9], u"&More Windows...");

  std::vector<HWND> offered;
  mv::SetMoreWindowsChooser([&](HWND, const std::vector<HWND>& list) {
    offered = list;
    return list[9];
  });
  m_frame->SendMessage(WM_COMMAND, AFX_IDM_MORE_WINDOWS);
  mv::SetMoreWindowsChooser(nullptr);
  EXPECT_EQ(offered, all);
  EXPECT_EQ(m_frame->MDIGetActive()->GetSafeHwnd(), all[9]);
  EXPECT_EQ(MenuTexts(WindowMenu())[8], u"&9 Drawing10 *");
}

TEST_F(Mdi, KeysCloseAndCycleChildren) {
  EXPECT_EQ(m_frame->MDIGetActive(), children[2]);
  // Ctrl+F6 goes to the next child, Ctrl+F4 closes the active one.
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_F6);
  mv::input::KeyUp(VK_CONTROL);
  Pump();
  ASSERT_EQ(m_frame->MDIGetActive(), children[0]);
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_F4);
  mv::input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(mv::MdiChildren(client).size(), 2u);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
}

}  // namespace
}  // namespace doctest
