#include <mutex>

#include "core/property_numbers.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/objmodel/script_object_model.h"

namespace mv {
namespace {

ScriptApplication* g_application = nullptr;

struct NamedConstant {
  const char* name;
  int type;
  std::int32_t value;
};

// The application's constants registered before the property numbers.
const NamedConstant kEarlyConstants[] = {
    // Menu item kinds
    {"mvNORMAL", kTypeInteger, 0},
    {"mvSEPARATOR", kTypeInteger, 1},
    {"mvPOPUP", kTypeInteger, 2},
    // Object kinds
    {"mvUnknown", kTypeInteger, 0},
    {"mvShape", kTypeInteger, 1},
    {"mvGroup", kTypeInteger, 2},
    {"mvConnector", kTypeInteger, 3},
    {"mvSmartConnector", kTypeInteger, 4},
    {"mvVectorPicture", kTypeInteger, 5},
    {"mvRasterPicture", kTypeInteger, 6},
    {"mvMFPicture", kTypeInteger, 7},
    {"mvPictPicture", kTypeInteger, 8},
    {"mvOLEObject", kTypeInteger, 9},
    {"mvGuide", kTypeInteger, 10},
};

// Registered after the property numbers.
const NamedConstant kLaterConstants[] = {
    // Connection types
    {"MVCT_NoConnect", kTypeByte, 0},
    {"MVCT_Left", kTypeByte, 1},
    {"MVCT_Top", kTypeByte, 2},
    {"MVCT_Right", kTypeByte, 3},
    {"MVCT_Bottom", kTypeByte, 4},
    {"MVCT_Centre", kTypeByte, 5},
    {"MVCT_ConnectDot", kTypeByte, 255},
    // Double-click actions
    {"DBLCLICK_NOACTION", kTypeByte, 0},
    {"DBLCLICK_EDITTEXT", kTypeByte, 1},
    {"DBLCLICK_OPENGROUP", kTypeByte, 2},
    {"DBLCLICK_SHAPESHEET", kTypeByte, 3},
    {"DBLCLICK_GOTOHLINK", kTypeByte, 4},
    {"DBLCLICK_OLE", kTypeByte, 5},
    {"DBLCLICK_ACTION", kTypeByte, 9},
    // Resize behaviours
    {"mvRBScaleWithGroup", kTypeByte, 0},
    {"mvRBRepositionOnly", kTypeByte, 1},
    {"mvRBUseGroupSettings", kTypeByte, 2},
    {"mvRBSaveOrigScale", kTypeByte, 4},
    // Line end sizes
    {"mvLESTiny", kTypeLong, 0},
    {"mvLESSmall", kTypeLong, 1},
    {"mvLESMedium", kTypeLong, 2},
    {"mvLESLarge", kTypeLong, 3},
    {"mvLESHuge", kTypeLong, 4},
    // File formats
    {"mvf_UNKNOWN", kTypeInteger, 0},
    {"mvf_MVD", kTypeInteger, 1},
    {"mvf_MVT", kTypeInteger, 2},
    {"mvf_MVL", kTypeInteger, 3},
    {"mvf_MVW", kTypeInteger, 4},
    {"mvf_MVD1X", kTypeInteger, 5},
    {"mvf_MVT1X", kTypeInteger, 6},
    {"mvf_MVL1X", kTypeInteger, 7},
    {"mvf_MVW1X", kTypeInteger, 8},
    {"mvf_MVB", kTypeInteger, 9},
    {"mvf_BMP", kTypeInteger, 10},
    {"mvf_DIB", kTypeInteger, 11},
    {"mvf_DCM", kTypeInteger, 12},
    {"mvf_GIF", kTypeInteger, 13},
    {"mvf_ICO", kTypeInteger, 14},
    {"mvf_ICON", kTypeInteger, 15},
    {"mvf_JPEG", kTypeInteger, 16},
    {"mvf_JPG", kTypeInteger, 17},
    {"mvf_PNG", kTypeInteger, 18},
    {"mvf_PCD", kTypeInteger, 19},
    {"mvf_PCDS", kTypeInteger, 20},
    {"mvf_PCX", kTypeInteger, 21},
    {"mvf_SGI", kTypeInteger, 22},
    {"mvf_RAS", kTypeInteger, 23},
    {"mvf_SUN", kTypeInteger, 24},
    {"mvf_TGA", kTypeInteger, 25},
    {"mvf_ICB", kTypeInteger, 26},
    {"mvf_VDA", kTypeInteger, 27},
    {"mvf_VST", kTypeInteger, 28},
    {"mvf_TIF", kTypeInteger, 29},
    {"mvf_TIFF", kTypeInteger, 30},
    {"mvf_WPG", kTypeInteger, 31},
    {"mvf_XBM", kTypeInteger, 32},
    {"mvf_XPM", kTypeInteger, 33},
    {"mvf_PCT", kTypeInteger, 34},
    {"mvf_DXF", kTypeInteger, 35},
    {"mvf_HTM", kTypeInteger, 36},
    {"mvf_HTML", kTypeInteger, 37},
    {"mvf_EPS", kTypeInteger, 38},
    {"mvf_MVX", kTypeInteger, 39},
    {"mvf_OUTLINE", kTypeInteger, 40},
    {"mvf_FLOWDATA", kTypeInteger, 41},
    {"mvf_PPT", kTypeInteger, 42},
    {"mvf_EMF", kTypeInteger, 43},
    {"mvf_WMF", kTypeInteger, 44},
    {"mvf_PAL", kTypeInteger, 45},
    {"mvf_SWF", kTypeInteger, 46},
    {"mvf_PDF", kTypeInteger, 47},
    {"mvf_PSD", kTypeInteger, 48},
    {"mvf_VDX", kTypeInteger, 49},
    {"mvf_SVG", kTypeInteger, 50},
    {"mvf_PICT", kTypeInteger, 51},
    // Measurement units
    {"mvYard", kTypeLong, 0},
    {"mvFoot", kTypeLong, 1},
    {"mvFootInch", kTypeLong, 2},
    {"mvFootFractInch", kTypeLong, 3},
    {"mvInch", kTypeLong, 4},
    {"mvFractInch", kTypeLong, 5},
    {"mvMeter", kTypeLong, 6},
    {"mvCm", kTypeLong, 7},
    {"mvMm", kTypeLong, 8},
    {"mvKm", kTypeLong, 9},
    {"mvMile", kTypeLong, 10},
    // Hyperlink kinds
    {"mvLinkNone", kTypeInteger, 0},
    {"mvLinkToFile", kTypeInteger, 1},
    {"mvLinkToURL", kTypeInteger, 2},
    {"mvLinkToPageShape", kTypeInteger, 3},
    // Character sets
    {"ANSI_CHARSET", kTypeByte, 0},
    {"DEFAULT_CHARSET", kTypeByte, 1},
    {"SYMBOL_CHARSET", kTypeByte, 2},
    {"MAC_CHARSET", kTypeByte, 77},
    {"SHIFTJIS_CHARSET", kTypeByte, 128},
    {"HANGEUL_CHARSET", kTypeByte, 129},
    {"HANGUL_CHARSET", kTypeByte, 129},
    {"JOHAB_CHARSET", kTypeByte, 130},
    {"GB2312_CHARSET", kTypeByte, 134},
    {"CHINESEBIG5_CHARSET", kTypeByte, 136},
    {"GREEK_CHARSET", kTypeByte, 161},
    {"TURKISH_CHARSET", kTypeByte, 162},
    {"VIETNAMESE_CHARSET", kTypeByte, 163},
    {"HEBREW_CHARSET", kTypeByte, 177},
    {"ARABIC_CHARSET", kTypeByte, 178},
    {"BALTIC_CHARSET", kTypeByte, 186},
    {"THAI_CHARSET", kTypeByte, 222},
    {"EASTEUROPE_CHARSET", kTypeByte, 238},
    {"RUSSIAN_CHARSET", kTypeByte, 204},
    {"OEM_CHARSET", kTypeByte, 255},
    // Character positions
    {"mvPosNormal", kTypeByte, 0},
    {"mvPosSuper", kTypeByte, 1},
    {"mvPosSub", kTypeByte, 2},
    // Font style bits
    {"mvFSNormal", kTypeByte, 0},
    {"mvFSBold", kTypeByte, 1},
    {"mvFSItalic", kTypeByte, 2},
    {"mvFSUnderline", kTypeByte, 4},
    {"mvFSStrikeTrough", kTypeByte, 8},
    // Horizontal alignment
    {"mvHorizLeft", kTypeByte, 0},
    {"mvHorizCenter", kTypeByte, 1},
    {"mvHorizRight", kTypeByte, 2},
    // Vertical alignment
    {"mvVertTop", kTypeByte, 0},
    {"mvVertMiddle", kTypeByte, 1},
    {"mvVertBottom", kTypeByte, 2},
    // Tab stop kinds
    {"mvTabStopLeft", kTypeByte, 0},
    {"mvTabStopCenter", kTypeByte, 1},
    {"mvTabStopRight", kTypeByte, 2},
    {"mvTabStopDecimal", kTypeByte, 3},
    {"mvTabStopComma", kTypeByte, 4},
    // Control handle behaviours
    {"mvCtlProportional", kTypeByte, 0},
    {"mvCtlLocked", kTypeByte, 1},
    {"mvCtlOffsetMin", kTypeByte, 2},
    {"mvCtlOffsetMid", kTypeByte, 3},
    {"mvCtlOffsetMax", kTypeByte, 4},
    {"mvCtlProportionalHidden", kTypeByte, 5},
    {"mvCtlLockedHidden", kTypeByte, 6},
    {"mvCtlOffsetMinHidden", kTypeByte, 7},
    {"mvCtlOffsetMidHidden", kTypeByte, 8},
    {"mvCtlOffsetMaxHidden", kTypeByte, 9},
    // Custom property types
    {"mvStringCustomProp", kTypeByte, 0},
    {"mvNumberCustomProp", kTypeByte, 1},
    {"mvFixedListCustomProp", kTypeByte, 2},
    {"mvVariableListCustomProp", kTypeByte, 3},
    {"mvBooleanCustomProp", kTypeByte, 4},
    // View kinds
    {"mvDOCVIEW", kTypeInteger, 1},
    {"mvTABLEVIEW", kTypeInteger, 2},
    {"mvLIBVIEW", kTypeInteger, 3},
    {"mvBASICVIEW", kTypeInteger, 4},
    // Window states
    {"mvMINIMIZED", kTypeInteger, 1},
    {"mvMAXIMIZED", kTypeInteger, 2},
    // User menu item kinds
    {"mvMenuItemNormal", kTypeInteger, 0},
    {"mvMenuItemSeparator", kTypeInteger, 1},
    {"mvMenuItemPopup", kTypeInteger, 2},
    // Line jump shapes
    {"mvJumpSquare", kTypeLong, 1},
    {"mvJumpArc", kTypeLong, 2},
    {"mvJump2sides", kTypeLong, 3},
    {"mvJump3sides", kTypeLong, 4},
    {"mvJumpGap", kTypeLong, 5},
    // Line jump directions
    {"mvNoJumps", kTypeLong, 0},
    {"mvVertJumps", kTypeLong, 1},
    {"mvHorisJumps", kTypeLong, 2},
    // Save option bits
    {"mvSaveWithWS", kTypeLong, 1},
    {"mvSaveAsTemplate", kTypeLong, 2},
    {"mvSaveInXML", kTypeLong, 4},
};

void DefineConstant(CMVScriptLevel& level, std::string_view name, int type, std::int32_t value) {
  switch (type) {
    case kTypeByte: level.DefineByteConstant(name, static_cast<std::uint8_t>(value), true); break;
    case kTypeInteger: level.DefineIntegerConstant(name, static_cast<std::int16_t>(value), true); break;
    default: level.DefineLongConstant(name, value, true); break;
  }
}

}  // namespace

void SetScriptApplication(ScriptApplication* application) { g_application = application; }
ScriptApplication* GetScriptApplication() { return g_application; }

bool ScriptApplication::SaveDocument(CMVDocument& document, const std::u16string& path, std::int32_t, std::int32_t) {
  return SaveDocumentFile(document, Utf16ToUtf8(path)).ok();
}

void RegisterScriptObjectModel() {
  static std::once_flag once;
  std::call_once(once, [] {
    objmodel::RegisterValueClasses();
    objmodel::RegisterRowClasses();
    objmodel::RegisterFormatClasses();
    RegisterMenuClasses();
    objmodel::RegisterApplicationClasses();
    objmodel::RegisterDocumentClass();
    objmodel::RegisterLibraryClasses();
    objmodel::RegisterPageClasses();
    objmodel::RegisterShapeClass();
    objmodel::RegisterDatabaseClasses();
  });
}

void RegisterApplicationNames(CMVScriptLevel& level, ScriptApplication* application) {
  if (application != nullptr) level.DefineObjectVariable("thisApp", application, "APPLICATION", false);
  for (const NamedConstant& c : kEarlyConstants) DefineConstant(level, c.name, c.type, c.value);
  for (int n = 1; n < kNumberLimit; ++n) {
    if (const char* name = GetPropertyInfo(n).scriptConstant) DefineConstant(level, name, kTypeInteger, n);
  }
  for (const NamedConstant& c : kLaterConstants) DefineConstant(level, c.name, c.type, c.value);
}

void ApplicationScriptLevel::RegisterNames() {
  CMVScriptLevel::RegisterNames();
  RegisterApplicationNames(*this, &m_application);
}

void DocumentScriptLevel::RegisterNames() {
  CMVScriptLevel::RegisterNames();
  DefineObjectVariable("thisDoc", &m_document, "DOCUMENT", false);
}

std::u16string DocumentScriptLevel::GetCaption() const { return u"Document - " + m_document.GetScriptFileName(); }

bool ApplicationScriptLevel::ResolvePath(std::u16string_view fileName, std::u16string& path,
                                         const std::u16string* folder, bool acceptFolders) const {
  return m_application.FindScriptFile(fileName, path, folder, acceptFolders) ||
         CMVScriptLevel::ResolvePath(fileName, path, folder, acceptFolders);
}

bool DocumentScriptLevel::ResolvePath(std::u16string_view fileName, std::u16string& path,
                                      const std::u16string* folder, bool acceptFolders) const {
  return ResolveDocumentScriptPath(m_document.GetFullPathText(), fileName, path, folder, acceptFolders);
}

bool DocumentScriptLevel::ScriptsAllowed() const { return m_document.MayRunScripts(); }

DocumentScriptLevel::~DocumentScriptLevel() { m_document.DetachScriptLevel(*this); }

bool DocumentScriptLevel::Create(mv::IScriptProgram* outer) {
  constexpr std::uint16_t kFunctionBuckets = 16, kSymbolBuckets = 32;
  if (!CreateProgram(outer, kFunctionBuckets, kSymbolBuckets)) return false;
  m_document.AttachScriptLevel(*this);
  return true;
}

}  // namespace mv
