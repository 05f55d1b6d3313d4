// A small streaming element writer: an element's start tag is written when
// its object is made and its end tag when the object goes, so elements made
// in between nest. Text goes out one byte per character: wide text reaching
// it is ASCII or UTF-8 bytes widened one to a character (see EscapeText).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace mv::wizards {

// Writes one character to the context.
using PutCharFunction = int (*)(int character, void* context);

struct Output {
  PutCharFunction put = nullptr;
  void* context = nullptr;
};

// An Output writing to an open file.
Output FileOutput(std::FILE* file);

class Entity {
 public:
  explicit Entity(Output output) : m_output(output) {}
  virtual ~Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

 protected:
  void Write(const char* text) const;
  void Write(const std::string& text) const { Write(text.c_str()); }
  // The low byte of each character.
  void Write(const std::u16string& text) const;
  Output m_output;
};

class Tag : public Entity {
 public:
  // `attributes` null or empty: none.
  Tag(Output output, const char* name, const std::string& attributes = {});
  ~Tag() override;

 private:
  const char* m_name;
};

class StringTag : public Tag {
 public:
  // `text` is escaped before it is written.
  StringTag(Output output, const char* name, const std::u16string& text, const std::string& attributes = {});
};

class IntTag : public Tag {
 public:
  IntTag(Output output, const char* name, std::int32_t value, const std::string& attributes = {});
};

class BoolTag : public Tag {
 public:
  BoolTag(Output output, const char* name, bool value);
};

class TheText : public StringTag {
 public:
  TheText(Output output, const std::u16string& text) : StringTag(output, "TheText", text) {}
};

// `text` as XML character data: "<", ">" and "&" as entity references, a
// carriage return and every non-ASCII character as character references;
// the result is ASCII, one character per byte. At most 2,047 characters of
// `text` are taken.
std::u16string EscapeText(const std::u16string& text);

// EscapeText, and the apostrophe as a character reference too: for values
// of attributes quoted with apostrophes.
std::u16string EscapeAttribute(const std::u16string& text);

// "%s" of a narrow printf: the escaped text as bytes, cut to `limit` bytes.
std::string EscapedBytes(const std::u16string& text, std::size_t limit, bool attribute);

}  // namespace mv::wizards
