// Parser of the resource text format (see resource_parser.h).
#include "platform/afx/resource_parser.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/base/utf16.h"
#include "platform/user/user_constants.h"

namespace mv {
namespace {

// Style bits of the standard controls, by the names resource files use.
struct NamedValue {
  const char* name;
  long long value;
};
constexpr NamedValue kStyleNames[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE}, {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE}, {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP}, {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW}, {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE}, {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP}, {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE}, {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
    {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY}, {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
    {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20}, {"BS_ICON", 0x40},
    {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300},
    {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00}, {"BS_PUSHLIKE", 0x1000},
    {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD},
    {"SS_BITMAP", 0xE}, {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12},
    {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
    {"SS_ENDELLIPSIS", 0x4000}, {"SS_PATHELLIPSIS", 0x8000},
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_NOSEL", 0x4000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
    {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
};

constexpr NamedValue kIdNames[] = {
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
    {"IDYES", 6}, {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
};

constexpr NamedValue kKeyNames[] = {
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB}, {"Space", VK_SPACE}, {"Backspace", VK_BACK}, {"Back", VK_BACK},
    {"Delete", VK_DELETE}, {"Del", VK_DELETE}, {"Insert", VK_INSERT}, {"Ins", VK_INSERT},
    {"Home", VK_HOME}, {"End", VK_END}, {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
    {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP}, {"Down", VK_DOWN},
    {"Add", VK_ADD}, {"Subtract", VK_SUBTRACT}, {"Multiply", VK_MULTIPLY}, {"Divide", VK_DIVIDE},
    {"Decimal", VK_DECIMAL}, {"Plus", VK_OEM_PLUS}, {"Minus", VK_OEM_MINUS}, {"Pause", VK_PAUSE},
    {"Help", VK_HELP}, {"Apps", VK_APPS},
};

struct Token {
  bool quoted = false;
  std::string word;       // unquoted token
  std::u16string text;    // quoted token, decoded
};

struct Line {
  int number = 0;
  std::vector<Token> tokens;
};

class Parser {
 public:
  Parser(std::string_view text, std::string_view source) : m_source(source) { Split(text); }

  Result<ParsedResources> Run() {
    if (!m_error.empty()) return Error{m_error};
    while (m_index < m_lines.size() && m_error.empty()) Statement();
    if (!m_error.empty()) return Error{m_error};
    return std::move(m_out);
  }

 private:
  // ---- lexing ----
  void Split(std::string_view text) {
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size() && m_error.empty()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++number;
      Line line;
      line.number = number;
      Tokenize(text.substr(pos, end - pos), line);
      if (!line.tokens.empty()) m_lines.push_back(std::move(line));
      pos = end + 1;
    }
  }

  void Tokenize(std::string_view s, Line& line) {
    std::size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
        return;
      } else if (c == '|') {
        line.tokens.push_back(Token{false, "|", {}});
        ++i;
      } else if (c == '"') {
        std::string raw;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          const char d = s[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d != '\\' || i >= s.size()) {
            raw += d;
            continue;
          }
          const char e = s[i++];
          switch (e) {
            case 'n': raw += '\n'; break;
            case 't': raw += '\t'; break;
            case '\\': raw += '\\'; break;
            case '"': raw += '"'; break;
            case 'u': {
              unsigned value = 0;
              if (i + 4 > s.size() || std::from_chars(s.data() + i, s.data() + i + 4, value, 16).ptr != s.data() + i + 4) {
                return Fail(line.number, "bad \\u escape");
              }
              i += 4;
              raw += Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(value)));
              break;
            }
            default: return Fail(line.number, std::string("unknown escape \\") + e);
          }
        }
        if (!closed) return Fail(line.number, "unterminated string");
        line.tokens.push_back(Token{true, {}, Utf8ToUtf16(raw)});
      } else {
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '"' && s[i] != '|') ++i;
        line.tokens.push_back(Token{false, std::string(s.substr(start, i - start)), {}});
      }
    }
  }

  void Fail(int lineNumber, const std::string& message) {
    if (m_error.empty()) m_error = std::string(m_source) + ":" + std::to_string(lineNumber) + ": " + message;
  }

  // ---- token access on the current line ----
  const Line& Current() const { return m_lines[m_index]; }
  bool More() const { return m_pos < Current().tokens.size(); }
  bool NextIs(std::string_view word) const {
    return More() && !Current().tokens[m_pos].quoted && Current().tokens[m_pos].word == word;
  }
  void Complain(const std::string& message) { Fail(Current().number, message); }

  std::optional<std::string> Word(const char* what) {
    if (!More() || Current().tokens[m_pos].quoted) {
      Complain(std::string("expected ") + what);
      return std::nullopt;
    }
    return Current().tokens[m_pos++].word;
  }
  std::optional<std::u16string> Quoted(const char* what) {
    if (!More() || !Current().tokens[m_pos].quoted) {
      Complain(std::string("expected ") + what + " in double quotes");
      return std::nullopt;
    }
    return Current().tokens[m_pos++].text;
  }
  void EndOfLine() {
    if (More() && m_error.empty()) {
      const Token& t = Current().tokens[m_pos];
      Complain("unexpected '" + (t.quoted ? Utf16ToUtf8(t.text) : t.word) + "'");
    }
  }

  std::optional<long long> Value(const std::string& word, bool styles) {
    long long value = 0;
    std::string_view digits = word;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
      negative = true;
      digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      base = 16;
      digits.remove_prefix(2);
    }
    if (!digits.empty()) {
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
      if (ec == std::errc() && end == digits.data() + digits.size()) return negative ? -value : value;
    }
    if (const auto it = m_out.defines.find(word); it != m_out.defines.end()) return it->second;
    for (const NamedValue& named : kIdNames) {
      if (word == named.name) return named.value;
    }
    if (styles) {
      for (const NamedValue& named : kStyleNames) {
        if (word == named.name) return named.value;
      }
    }
    Complain("unknown name '" + word + "'");
    return std::nullopt;
  }

  // A resource or command id: 0..0xFFFF (IDC_STATIC allowed where static).
  std::optional<UINT> Id(const char* what, bool allowStatic = false) {
    const auto word = Word(what);
    if (!word) return std::nullopt;
    const auto value = Value(*word, false);
    if (!value) return std::nullopt;
    if (*value == -1 && allowStatic) return 0xFFFFu;
    if (*value < 0 || *value > 0xFFFF) {
      Complain(std::string(what) + " out of range: " + *word);
      return std::nullopt;
    }
    return static_cast<UINT>(*value);
  }

  std::optional<short> Coordinate() {
    const auto word = Word("a coordinate");
    if (!word) return std::nullopt;
    const auto value = Value(*word, false);
    if (!value) return std::nullopt;
    if (*value < -32768 || *value > 32767) {
      Complain("coordinate out of range: " + *word);
      return std::nullopt;
    }
    return static_cast<short>(*value);
  }

  // FLAG | FLAG ...
  std::optional<DWORD> Flags() {
    DWORD flags = 0;
    for (;;) {
      const auto word = Word("a style");
      if (!word) return std::nullopt;
      const auto value = Value(*word, true);
      if (!value) return std::nullopt;
      flags |= static_cast<DWORD>(*value);
      if (!NextIs("|")) return flags;
      ++m_pos;
    }
  }

  // Advances to the next line; false (with an error) at the end of the file.
  bool NextLine(const char* block) {
    ++m_index;
    m_pos = 0;
    if (m_index >= m_lines.size()) {
      Fail(m_lines.back().number, std::string("missing 'end' of ") + block);
      return false;
    }
    return true;
  }

  // ---- statements ----
  void Statement() {
    m_pos = 0;
    const auto keyword = Word("a statement");
    if (!keyword) return;
    if (*keyword == "define") Define();
    else if (*keyword == "strings") Strings();
    else if (*keyword == "menu") Menu();
    else if (*keyword == "accelerators") Accelerators();
    else if (*keyword == "dialog") Dialog();
    else if (*keyword == "toolbar") Toolbar();
    else if (*keyword == "bitmap") Image(ImageResource::Kind::kBitmap);
    else if (*keyword == "icon") Image(ImageResource::Kind::kIcon);
    else if (*keyword == "cursor") Image(ImageResource::Kind::kCursor);
    else Complain("unknown statement '" + *keyword + "'");
    ++m_index;
  }

  void Define() {
    const auto name = Word("a name");
    if (!name) return;
    long long combined = 0;
    for (;;) {
      const auto word = Word("a value");
      if (!word) return;
      const auto value = Value(*word, true);
      if (!value) return;
      combined |= *value;
      if (!NextIs("|")) break;
      ++m_pos;
    }
    EndOfLine();
    if (combined < INT32_MIN || combined > 0xFFFFFFFFLL) return Complain("'" + *name + "' does not fit 32 bits");
    if (!m_out.defines.emplace(*name, combined).second) return Complain("'" + *name + "' defined twice");
    m_out.defineOrder.push_back(*name);
  }

  void Strings() {
    EndOfLine();
    while (m_error.empty() && NextLine("strings")) {
      if (NextIs("end")) {
        ++m_pos;
        return EndOfLine();
      }
      const auto id = Id("a string id");
      if (!id) return;
      const auto text = Quoted("the text");
      if (!text) return;
      EndOfLine();
      if (!m_out.strings.emplace(*id, *text).second) return Complain("string " + std::to_string(*id) + " defined twice");
    }
  }

  void Menu() {
    const auto id = Id("a menu id");
    if (!id) return;
    EndOfLine();
    std::vector<MenuTemplateItem> items;
    MenuItems(items);
    if (!m_error.empty()) return;
    if (!m_out.menus.emplace(*id, std::move(items)).second) Complain("menu " + std::to_string(*id) + " defined twice");
  }

  std::optional<UINT> MenuFlags() {
    UINT flags = 0;
    while (More() && m_error.empty()) {
      const auto word = Word("a menu flag");
      if (!word) return std::nullopt;
      if (*word == "grayed") flags |= MF_GRAYED;
      else if (*word == "disabled") flags |= MF_DISABLED;
      else if (*word == "checked") flags |= MF_CHECKED;
      else if (*word == "menubreak") flags |= MF_MENUBREAK;
      else if (*word == "menubarbreak") flags |= MF_MENUBARBREAK;
      else if (*word == "help") flags |= MF_HELP;
      else if (*word == "default") flags |= MF_DEFAULT;
      else {
        Complain("unknown menu flag '" + *word + "'");
        return std::nullopt;
      }
    }
    return flags;
  }

  void MenuItems(std::vector<MenuTemplateItem>& items) {
    while (m_error.empty() && NextLine("menu")) {
      const auto keyword = Word("item, popup, separator or end");
      if (!keyword) return;
      if (*keyword == "end") return EndOfLine();
      if (*keyword == "separator") {
        EndOfLine();
        items.emplace_back(u"", 0, MF_SEPARATOR);
      } else if (*keyword == "item") {
        const auto text = Quoted("the item text");
        if (!text) return;
        const auto id = Id("a command id");
        if (!id) return;
        const auto flags = MenuFlags();
        if (!flags) return;
        items.emplace_back(*text, *id, *flags);
      } else if (*keyword == "popup") {
        const auto text = Quoted("the popup text");
        if (!text) return;
        const auto flags = MenuFlags();
        if (!flags) return;
        MenuTemplateItem popup(*text, 0, *flags | MF_POPUP);
        MenuItems(popup.children);
        items.push_back(std::move(popup));
      } else {
        return Complain("unknown menu line '" + *keyword + "'");
      }
    }
  }

  std::optional<ACCEL> KeySpec() {
    ACCEL accel{};
    if (More() && Current().tokens[m_pos].quoted) {
      const std::u16string text = Current().tokens[m_pos++].text;
      if (text.size() != 1) {
        Complain("a character key is one character");
        return std::nullopt;
      }
      accel.key = text[0];
      return accel;
    }
    const auto word = Word("a key");
    if (!word) return std::nullopt;
    accel.fVirt = FVIRTKEY;
    std::string_view rest = *word;
    for (;;) {
      if (rest.starts_with("Ctrl+")) accel.fVirt |= FCONTROL, rest.remove_prefix(5);
      else if (rest.starts_with("Shift+")) accel.fVirt |= FSHIFT, rest.remove_prefix(6);
      else if (rest.starts_with("Alt+")) accel.fVirt |= FALT, rest.remove_prefix(4);
      else break;
    }
    const std::string key(rest);
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
      accel.key = static_cast<WORD>(key[0]);
      return accel;
    }
    if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
      int n = 0;
      const auto [end, ec] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
      if (ec == std::errc() && end == key.data() + key.size() && n >= 1 && n <= 24) {
        accel.key = static_cast<WORD>(VK_F1 + n - 1);
        return accel;
      }
    }
    if (key.size() == 7 && key.starts_with("NumPad") && key[6] >= '0' && key[6] <= '9') {
      accel.key = static_cast<WORD>(VK_NUMPAD0 + (key[6] - '0'));
      return accel;
    }
    for (const NamedValue& named : kKeyNames) {
      if (key == named.name) {
        accel.key = static_cast<WORD>(named.value);
        return accel;
      }
    }
    if (key.starts_with("0x")) {
      unsigned value = 0;
      const auto [end, ec] = std::from_chars(key.data() + 2, key.data() + key.size(), value, 16);
      if (ec == std::errc() && end == key.data() + key.size() && value > 0 && value < 0xFF) {
        accel.key = static_cast<WORD>(value);
        return accel;
      }
    }
    Complain("unknown key '" + *word + "'");
    return std::nullopt;
  }

  void Accelerators() {
    const auto id = Id("an accelerator table id");
    if (!id) return;
    EndOfLine();
    std::vector<ACCEL> table;
    while (m_error.empty() && NextLine("accelerators")) {
      if (NextIs("end")) {
        ++m_pos;
        EndOfLine();
        break;
      }
      auto accel = KeySpec();
      if (!accel) return;
      const auto cmd = Id("a command id");
      if (!cmd) return;
      accel->cmd = static_cast<WORD>(*cmd);
      if (NextIs("noinvert")) {
        ++m_pos;
        accel->fVirt |= FNOINVERT;
      }
      EndOfLine();
      table.push_back(*accel);
    }
    if (!m_error.empty()) return;
    if (!m_out.accelerators.emplace(*id, std::move(table)).second) {
      Complain("accelerator table " + std::to_string(*id) + " defined twice");
    }
  }

  bool Rect(short& x, short& y, short& cx, short& cy) {
    const auto a = Coordinate();
    const auto b = a ? Coordinate() : std::nullopt;
    const auto c = b ? Coordinate() : std::nullopt;
    const auto d = c ? Coordinate() : std::nullopt;
    if (!d) return false;
    x = *a, y = *b, cx = *c, cy = *d;
    if (cx < 0 || cy < 0) {
      Complain("negative size");
      return false;
    }
    return true;
  }

  struct ControlKind {
    const char* keyword;
    const char16_t* className;
    bool hasText;
    DWORD style;  // besides WS_CHILD | WS_VISIBLE
  };

  void Control(const ControlKind* kind, DialogTemplate& dialog) {
    DialogItemTemplate item;
    item.style = WS_CHILD | WS_VISIBLE;
    if (kind) {
      item.className = kind->className;
      item.style |= kind->style;
    } else {
      const auto className = Quoted("the control class");
      if (!className) return;
      item.className = *className;
    }
    if (!kind || kind->hasText) {
      const auto text = Quoted("the control text");
      if (!text) return;
      item.text = *text;
    }
    const auto id = Id("a control id", true);
    if (!id) return;
    item.id = *id;
    if (!Rect(item.x, item.y, item.cx, item.cy)) return;
    while (More() && m_error.empty()) {
      const auto word = Word("style or exstyle");
      if (!word) return;
      if (*word != "style" && *word != "exstyle") return Complain("expected style or exstyle, not '" + *word + "'");
      const auto flags = Flags();
      if (!flags) return;
      (*word == "style" ? item.style : item.exStyle) |= *flags;
    }
    dialog.items.push_back(std::move(item));
  }

  void Dialog() {
    static constexpr ControlKind kKinds[] = {
        {"ltext", u"STATIC", true, WS_GROUP | 0x0},
        {"ctext", u"STATIC", true, WS_GROUP | 0x1},
        {"rtext", u"STATIC", true, WS_GROUP | 0x2},
        {"pushbutton", u"BUTTON", true, WS_TABSTOP | 0x0},
        {"defpushbutton", u"BUTTON", true, WS_TABSTOP | 0x1},
        {"groupbox", u"BUTTON", true, 0x7},
        {"checkbox", u"BUTTON", true, WS_TABSTOP | 0x3},
        {"radiobutton", u"BUTTON", true, 0x9},
        {"edittext", u"EDIT", false, WS_TABSTOP | WS_BORDER | 0x80},
        {"listbox", u"LISTBOX", false, WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x1},
        {"combobox", u"COMBOBOX", false, WS_TABSTOP | WS_VSCROLL | 0x3},
    };
    DialogTemplate dialog;
    const auto id = Id("a dialog id");
    if (!id) return;
    dialog.id = *id;
    if (!Rect(dialog.x, dialog.y, dialog.cx, dialog.cy)) return;
    EndOfLine();
    dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool haveCaption = false;
    while (m_error.empty() && NextLine("dialog")) {
      const auto keyword = Word("a dialog line");
      if (!keyword) return;
      if (*keyword == "end") {
        EndOfLine();
        break;
      }
      if (*keyword == "caption") {
        const auto text = Quoted("the caption");
        if (!text) return;
        dialog.caption = *text;
        haveCaption = true;
      } else if (*keyword == "style") {
        const auto flags = Flags();
        if (!flags) return;
        dialog.style = *flags;
      } else if (*keyword == "exstyle") {
        const auto flags = Flags();
        if (!flags) return;
        dialog.exStyle = *flags;
      } else if (*keyword == "font") {
        const auto word = Word("a point size");
        if (!word) return;
        const auto size = Value(*word, false);
        if (!size) return;
        if (*size <= 0 || *size > 72) return Complain("font size out of range");
        const auto name = Quoted("the font name");
        if (!name) return;
        dialog.pointSize = static_cast<WORD>(*size);
        dialog.fontName = *name;
      } else if (*keyword == "control") {
        Control(nullptr, dialog);
      } else {
        const ControlKind* kind = nullptr;
        for (const ControlKind& k : kKinds) {
          if (*keyword == k.keyword) kind = &k;
        }
        if (!kind) return Complain("unknown dialog line '" + *keyword + "'");
        Control(kind, dialog);
      }
      EndOfLine();
    }
    if (!m_error.empty()) return;
    if (haveCaption) dialog.style |= WS_CAPTION;
    if (!m_out.dialogs.emplace(dialog.id, std::move(dialog)).second) Complain("dialog " + std::to_string(*id) + " defined twice");
  }

  void Toolbar() {
    ToolbarResource toolbar;
    const auto id = Id("a toolbar id");
    if (!id) return;
    toolbar.id = *id;
    const auto w = Coordinate();
    const auto h = w ? Coordinate() : std::nullopt;
    if (!h) return;
    if (*w <= 0 || *h <= 0) return Complain("button size must be positive");
    toolbar.bitmapWidth = *w;
    toolbar.bitmapHeight = *h;
    EndOfLine();
    while (m_error.empty() && NextLine("toolbar")) {
      const auto keyword = Word("button, separator or end");
      if (!keyword) return;
      if (*keyword == "end") {
        EndOfLine();
        break;
      }
      if (*keyword == "separator") {
        toolbar.items.push_back(0);
      } else if (*keyword == "button") {
        const auto cmd = Id("a command id");
        if (!cmd) return;
        if (*cmd == 0) return Complain("command id 0 is the separator");
        toolbar.items.push_back(*cmd);
      } else {
        return Complain("unknown toolbar line '" + *keyword + "'");
      }
      EndOfLine();
    }
    if (!m_error.empty()) return;
    if (!m_out.toolbars.emplace(toolbar.id, std::move(toolbar)).second) Complain("toolbar " + std::to_string(*id) + " defined twice");
  }

  void Image(ImageResource::Kind kind) {
    ImageResource image;
    image.kind = kind;
    const auto id = Id("an image id");
    if (!id) return;
    image.id = *id;
    const auto path = Quoted("the PNG file path");
    if (!path) return;
    image.path = Utf16ToUtf8(*path);
    if (kind == ImageResource::Kind::kCursor) {
      const auto x = Coordinate();
      const auto y = x ? Coordinate() : std::nullopt;
      if (!y) return;
      image.hotSpot = POINT{*x, *y};
    }
    EndOfLine();
    for (const ImageResource& other : m_out.images) {
      if (other.kind == kind && other.id == image.id) return Complain("image " + std::to_string(*id) + " defined twice");
    }
    m_out.images.push_back(std::move(image));
  }

  std::string_view m_source;
  std::vector<Line> m_lines;
  std::size_t m_index = 0;  // current line
  std::size_t m_pos = 0;    // next token on it
  std::string m_error;
  ParsedResources m_out;
};

}  // namespace

Result<ParsedResources> ParseResourceText(std::string_view text, std::string_view sourceName) {
  return Parser(text, sourceName).Run();
}

}  // namespace mv
