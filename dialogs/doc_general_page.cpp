// The General tab: the document's summary texts and its preview picture
// (none, drawn from the first page, or a custom picture).
#include <algorithm>
#include <string>
#include <string_view>

#include "core/dc/offscreen.h"
#include "dialogs/doc_props_pages.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/controls/controls.h"

namespace mv {

MVPreviewBitmap FitPreviewPicture(const RawImage& picture, COLORREF background) {
  MVPreviewBitmap out;
  out.width = out.height = kPreviewSide;
  const std::uint8_t fill[4] = {static_cast<std::uint8_t>(GetBValue(background)),
                                static_cast<std::uint8_t>(GetGValue(background)),
                                static_cast<std::uint8_t>(GetRValue(background)), 0xFF};
  out.pixels.resize(static_cast<std::size_t>(4 * kPreviewSide * kPreviewSide));
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = fill[i % 4];
  if (picture.width <= 0 || picture.height <= 0 || picture.stride < 4 * picture.width ||
      picture.pixels.size() < static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height))
    return out;
  int width = kPreviewSide, height = kPreviewSide;
  if (picture.width >= picture.height) height = std::max(1, kPreviewSide * picture.height / picture.width);
  else width = std::max(1, kPreviewSide * picture.width / picture.height);
  const int left = (kPreviewSide - width) / 2, top = (kPreviewSide - height) / 2;
  // Nearest-pixel stretching, as colour-on-colour stretching does.
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * picture.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * picture.width / width);
      const std::uint8_t* from = &picture.pixels[static_cast<std::size_t>(sy) * picture.stride + 4 * sx];
      std::uint8_t* to = &out.pixels[4 * (static_cast<std::size_t>(top + y) * kPreviewSide + left + x)];
      std::copy(from, from + 3, to);
      to[3] = 0xFF;
    }
  }
  return out;
}

}  // namespace mv

namespace {

// The first page as the thumbnail renderer draws it.
class FirstPageSource final : public mv::OffscreenPage {
 public:
  FirstPageSource(CMVDocument& model, CMVPage& page) : m_model(model), m_page(page) {}
  double GetWidth() const override { return m_model.GetPageWidth(); }
  double GetHeight() const override { return m_model.GetPageHeight(); }
  double GetDrawingScale() const override { return m_model.GetDrawingScale(); }
  void Draw(CMVTool& tool) override { m_page.Draw(tool, false); }

 private:
  CMVDocument& m_model;
  CMVPage& m_page;
};

// A multi-line edit breaks lines at CR LF only: texts from other programs
// and scripts break them with a lone LF or CR.
std::u16string WithEditLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += u"\r\n";
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

HBITMAP BitmapOf(const MVPreviewBitmap& picture) {
  return ::CreateBitmap(picture.width, picture.height, 1, 32, picture.pixels.data());
}

}  // namespace

BEGIN_MESSAGE_MAP(CGeneralPage, CDocPropPage)
  ON_CONTROL_RANGE(BN_CLICKED, kPreviewNoneId, kPreviewCustomId, OnMode)
  ON_BN_CLICKED(kPreviewBrowseId, OnBrowse)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CGeneralPage::~CGeneralPage() = default;

BOOL CGeneralPage::OnInitDialog() {
  const BOOL result = CDocPropPage::OnInitDialog();
  const int ids[] = {kTitleEditId, kSubjectEditId, kAuthorEditId, kCompanyEditId, kDescriptionEditId};
  const std::u16string* texts[] = {&Sheet().m_title, &Sheet().m_subject, &Sheet().m_author, &Sheet().m_company,
                                   &Sheet().m_description};
  for (std::size_t i = 0; i < m_texts.size(); ++i) {
    m_texts[i] = std::make_unique<CMVEditControl>(this, ids[i]);
    m_texts[i]->SetText(ids[i] == kDescriptionEditId ? WithEditLineBreaks(*texts[i]).c_str() : texts[i]->c_str());
  }
  m_none = std::make_unique<CMVButtonControl>(this, kPreviewNoneId);
  m_auto = std::make_unique<CMVButtonControl>(this, kPreviewAutoId);
  m_custom = std::make_unique<CMVButtonControl>(this, kPreviewCustomId);
  m_browse = std::make_unique<CMVButtonControl>(this, kPreviewBrowseId);
  if (HWND area = ::GetDlgItem(m_hWnd, kPreviewAreaId)) {
    RECT rect{};
    ::GetWindowRect(area, &rect);
    ScreenToClient(&rect);
    ::ShowWindow(area, SW_HIDE);
    (void)m_preview.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, m_hWnd, nullptr);
  }
  m_mode = Props().GetPreviewMode();
  if (const MVPreviewBitmap* current = Document().GetDocProps().GetPreviewPicture())
    m_picture = std::make_unique<MVPreviewBitmap>(*current);
  m_none->SetCheck(m_mode == CMVDocProps::kPreviewNone ? BST_CHECKED : BST_UNCHECKED);
  m_auto->SetCheck(m_mode == CMVDocProps::kPreviewAutomatic ? BST_CHECKED : BST_UNCHECKED);
  m_custom->SetCheck(m_mode == CMVDocProps::kPreviewCustom ? BST_CHECKED : BST_UNCHECKED);
  if (m_mode == CMVDocProps::kPreviewCustom && Sheet().GetHooks().choosePicture) m_browse->Enable();
  else m_browse->Disable();
  ShowPreview();
  m_initialised = true;
  return result;
}

void CGeneralPage::ShowPreview() {
  if (!m_preview.GetSafeHwnd()) return;
  switch (m_mode) {
    case CMVDocProps::kPreviewAutomatic: {
      CMVPage* first = Document().GetPageAt(0);
      HBITMAP bitmap = nullptr;
      if (first != nullptr) {
        FirstPageSource source(Document(), *first);
        const SIZE size{mv::kPreviewSide, mv::kPreviewSide};
        bitmap = RenderPageThumbnail(source, nullptr, nullptr, &size, &Document().GetIndexDecoder());
      }
      m_preview.SetBitmap(bitmap, true);
      break;
    }
    case CMVDocProps::kPreviewCustom:
      m_preview.SetBitmap(m_picture ? BitmapOf(*m_picture) : nullptr, true);
      break;
    default:
      m_preview.SetBitmap(nullptr, true);
      break;
  }
}

void CGeneralPage::OnMode(UINT id) {
  m_mode = static_cast<std::int32_t>(id - kPreviewNoneId);
  if (m_mode == CMVDocProps::kPreviewCustom && Sheet().GetHooks().choosePicture) m_browse->Enable();
  else m_browse->Disable();
  ShowPreview();
}

void CGeneralPage::OnBrowse() {
  const auto& choose = Sheet().GetHooks().choosePicture;
  if (!choose) return;
  const std::optional<RawImage> picture = choose();
  // An unreadable file leaves the picture as it was.
  if (!picture || !picture->HasPixels()) return;
  m_picture = std::make_unique<MVPreviewBitmap>(mv::FitPreviewPicture(*picture, ::GetSysColor(COLOR_BTNFACE)));
  ShowPreview();
}

void CGeneralPage::Commit() {
  CMVDocument& document = Document();
  CString text;
  m_texts[0]->GetText(text);
  (void)document.SetTitle(text.GetString(), true);
  m_texts[1]->GetText(text);
  (void)document.SetSubject(text.GetString(), true);
  m_texts[2]->GetText(text);
  (void)document.SetAuthor(text.GetString(), true);
  m_texts[3]->GetText(text);
  (void)document.SetCompany(text.GetString(), true);
  m_texts[4]->GetText(text);
  // Untouched, the description keeps its own line breaks.
  const std::u16string& shown = Sheet().m_description;
  (void)document.SetDescription(text.GetString() == WithEditLineBreaks(shown) ? shown : std::u16string(text.GetString()),
                                true);
  CMVUndoManager* undo = document.GetRecordingUndo();
  (void)document.SetPreviewMode(m_mode, undo);
  if (m_mode == CMVDocProps::kPreviewCustom) {
    (void)document.SetPreviewPicture(m_picture ? std::make_unique<MVPreviewBitmap>(*m_picture) : nullptr, undo);
  } else {
    m_picture.reset();
    (void)document.SetPreviewPicture(nullptr, undo);
    ShowPreview();
  }
}

void CGeneralPage::OnDestroy() {
  for (auto& text : m_texts) text.reset();
  m_none.reset();
  m_auto.reset();
  m_custom.reset();
  m_browse.reset();
  CDocPropPage::OnDestroy();
}
