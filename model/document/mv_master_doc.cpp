#include "model/document/mv_master_doc.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/document/document_internal.h"
#include "model/pictures/picture.h"
#include "model/shapes/paint.h"

namespace {

std::atomic<std::int32_t> g_nextSerial{1};

int RoundAwayFromZero(double v) {
  return static_cast<int>(v < 0 ? -std::floor(-v + 0.5000001) : std::floor(v + 0.5000001));
}

}  // namespace

bool AppendMissingStyles(MVStyleList& target, const MVStyleList& given) {
  bool appended = false;
  for (const auto& style : given) {
    const bool present = std::any_of(target.begin(), target.end(),
                                     [&](const auto& own) { return own->GetName() == style->GetName(); });
    if (present) continue;
    target.push_back(std::make_unique<CMVStyle>(*style));
    appended = true;
  }
  return appended;
}

CMVMasterDoc::CMVMasterDoc() : m_serial(g_nextSerial.fetch_add(1)) {
  m_shadowOffsetX.SetDouble(20);
  m_shadowOffsetY.SetDouble(20);
}

CMVMasterDoc::~CMVMasterDoc() = default;

// --- Resources ------------------------------------------------------------------

void CMVMasterDoc::FlagUsedResources(const std::vector<CMVPaint*>* objects, std::uint8_t flags) {
  if ((flags & kSaveUsedResources) == 0) return;
  m_resources.ClearUsedFlags();
  std::vector<CMVSIOwner*> roots;
  if (objects != nullptr) {
    roots.assign(objects->begin(), objects->end());
  } else {
    // Pages are containers, not pictures: start from what they hold.
    for (CMVSIOwner* root : RootObjects()) {
      if (root->AsPaint() != nullptr) {
        roots.push_back(root);
      } else {
        const auto inside = mv::ObjectsInside(*root);
        roots.insert(roots.end(), inside.begin(), inside.end());
      }
    }
  }
  for (CMVSIOwner* root : roots) {
    if (root == nullptr) continue;
    for (CMVSIOwner* object : mv::ObjectTree(*root)) {
      const auto* picture = dynamic_cast<const CMVPicture*>(object);
      if (picture == nullptr) continue;
      if (CMVResourceData* data = picture->GetResourceData()) data->SetUsage(1);
    }
  }
}

// --- Information texts ---------------------------------------------------------

std::u16string CMVMasterDoc::GetInfoText(InfoText which) const { return m_infoTexts[which].GetText(); }

bool CMVMasterDoc::SetInfoText(InfoText which, std::u16string_view text) {
  if (m_infoTexts[which].GetText() == text) return false;
  m_infoTexts[which].SetText(text);
  OnInfoTextChanged();
  return true;
}

bool CMVMasterDoc::SetTitle(std::u16string_view text, bool) { return SetInfoText(kTitle, text); }
bool CMVMasterDoc::SetSubject(std::u16string_view text, bool) { return SetInfoText(kSubject, text); }
bool CMVMasterDoc::SetAuthor(std::u16string_view text, bool) { return SetInfoText(kAuthor, text); }
bool CMVMasterDoc::SetCompany(std::u16string_view text, bool) { return SetInfoText(kCompany, text); }
bool CMVMasterDoc::SetDescription(std::u16string_view text, bool) { return SetInfoText(kDescription, text); }

// --- Scale and shadow ------------------------------------------------------------

MVDPoint CMVMasterDoc::GetShadowOffset() const { return {m_shadowOffsetX.GetDouble(), m_shadowOffsetY.GetDouble()}; }

void CMVMasterDoc::SetShadowOffsetValues(double x, double y) {
  m_shadowOffsetX.SetDouble(x);
  m_shadowOffsetY.SetDouble(y);
}

POINT CMVMasterDoc::GetShadowOffsetPixels(const CMVTool& tool) const {
  const MVDPoint offset = GetShadowOffset();
  return POINT{RoundAwayFromZero(tool.DocToDeviceX(offset.x)), RoundAwayFromZero(tool.DocToDeviceY(offset.y))};
}

void CMVMasterDoc::RescaleFragmentObjects(const std::vector<CMVPaint*>& objects, double fragmentScale) const {
  if (!(fragmentScale > 0) || !std::isfinite(fragmentScale)) return;
  const double factor = GetScaleFactor() / fragmentScale;
  if (factor == 1.0) return;
  for (CMVPaint* object : objects) {
    if (object != nullptr) (void)object->ScaleBy(factor);
  }
}

// --- Styles ------------------------------------------------------------------------

CMVStyle& CMVMasterDoc::AddStyle(std::unique_ptr<CMVStyle> style) {
  style->SetDocument(AsDocument());
  m_styles.push_back(std::move(style));
  OnStylesChanged();
  return *m_styles.back();
}

CMVStyle* CMVMasterDoc::FindStyle(std::u16string_view name) const {
  for (const auto& style : m_styles) {
    if (style->GetName() == name) return style.get();
  }
  return nullptr;
}

CMVStyle* CMVMasterDoc::GetStyleAt(int index) const {
  return index >= 0 && index < GetStyleCount() ? m_styles[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVMasterDoc::GetStyleIndex(std::u16string_view name) const {
  for (int i = GetStyleCount() - 1; i >= 0; --i) {
    if (m_styles[static_cast<std::size_t>(i)]->GetName() == name) return i;
  }
  return -1;
}

void CMVMasterDoc::ClearStyleUsageFlags() {
  for (auto& style : m_styles) style->SetUsage(0);
}

int CMVMasterDoc::CountUsedStyles() const {
  return static_cast<int>(
      std::count_if(m_styles.begin(), m_styles.end(), [](const auto& s) { return s->GetUsage() == 1; }));
}

std::unique_ptr<CMVStyle> CMVMasterDoc::TakeStyleAt(int index) {
  assert(index >= 0 && index < GetStyleCount() && "style index must come from this list");
  std::unique_ptr<CMVStyle> style = std::move(m_styles[static_cast<std::size_t>(index)]);
  m_styles.erase(m_styles.begin() + index);
  if (m_currentStyle == index) {
    m_currentStyle = -1;
  } else if (m_currentStyle > index) {
    --m_currentStyle;
  }
  return style;
}

CMVStyle& CMVMasterDoc::InsertStyleAt(std::unique_ptr<CMVStyle> style, int index) {
  index = std::clamp(index, 0, GetStyleCount());
  style->SetDocument(AsDocument());
  if (m_currentStyle >= index) ++m_currentStyle;
  return **m_styles.insert(m_styles.begin() + index, std::move(style));
}

bool CMVMasterDoc::MergeStyles(const MVStyleList& given) {
  const std::size_t before = m_styles.size();
  if (!AppendMissingStyles(m_styles, given)) return false;
  for (std::size_t i = before; i < m_styles.size(); ++i) m_styles[i]->SetDocument(AsDocument());
  OnStylesChanged();
  return true;
}
