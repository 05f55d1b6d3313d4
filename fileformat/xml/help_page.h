// A page read from HTML for the dynamic help pane and the revision notes
// of the newer-version warning: its title and its
// blocks (paragraphs, headings, list items, preformatted text) of styled
// runs, with the addresses of its links. Scripts, styles, pictures, forms
// and everything else a help browser would run or fetch are left out.
#pragma once

#include <span>
#include <string>
#include <vector>

struct HelpRun {
  std::u16string text;  // a "\n" run alone breaks the line
  bool bold = false;
  bool italic = false;
  int link = -1;  // index into HelpPage::links, -1 for plain text
};

struct HelpBlock {
  enum class Kind { kParagraph, kHeading1, kHeading2, kHeading3, kListItem, kPreformatted };
  Kind kind = Kind::kParagraph;
  std::vector<HelpRun> runs;
};

struct HelpPage {
  std::u16string title;
  std::vector<HelpBlock> blocks;
  std::vector<std::u16string> links;  // the href of each link, as written
};

// Reads the page's bytes (UTF-8, or what its meta element declares). Never
// fails: what the parser cannot read is left out, so a broken page shows
// what could be read of it.
HelpPage ParseHelpPage(std::span<const char> html);
