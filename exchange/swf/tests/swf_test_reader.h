// A small SWF reader for the tests: walks every tag (sprites included),
// checks that each known tag's fields use up exactly its length, and decodes
// shapes back into paths, placements, buttons and scripts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swftest {

struct Point {
  double x = 0, y = 0;
};

// One subpath of a decoded shape, in twips: its start and, per edge, the
// end point; quadratic edges also carry their control point.
struct Edge {
  Point control, anchor;
  bool curved = false;
};
struct SubPath {
  Point start;
  std::vector<Edge> edges;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct Shape {
  std::uint16_t id = 0;
  std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::vector<std::uint8_t> fillTypes;
  std::vector<std::uint16_t> lineWidths;
  std::vector<SubPath> paths;
};

struct Action {
  std::uint8_t code = 0;
  std::vector<std::string> strings;  // pushed strings, or a GetURL's url and window
  std::int16_t offset = 0;           // ActionIf
};

struct Place {
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> character;
  bool move = false;
  bool hasMatrix = false;
  std::int32_t tx = 0, ty = 0;
  bool hasColorTransform = false;
  std::optional<std::uint16_t> clipDepth;
  std::optional<std::string> name;
  std::vector<std::pair<std::uint16_t, std::vector<Action>>> clipActions;
};

struct Button {
  std::uint16_t id = 0;
  struct Record {
    std::uint8_t states = 0;  // hit 8, down 4, over 2, up 1
    std::uint16_t character = 0;
  };
  std::vector<Record> records;
  std::vector<std::pair<std::uint16_t, std::vector<Action>>> conditions;
};

struct Tag {
  std::uint16_t code = 0;
  std::uint32_t length = 0;
  std::uint16_t id = 0;          // definitions
  std::vector<Tag> children;     // a sprite's control tags
  std::string label;             // FrameLabel
  std::vector<Action> actions;   // DoAction
  std::optional<Place> place;    // PlaceObject2
  std::uint16_t removeDepth = 0, removeCharacter = 0;
  std::vector<std::uint16_t> fontCodes;  // DefineFontInfo
};

struct Movie {
  std::string signature;
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;
  std::int32_t frameWidth = 0, frameHeight = 0;  // twips
  double frameRate = 0;
  std::uint16_t frameCount = 0;
  std::vector<Tag> tags;
  std::map<std::uint16_t, Shape> shapes;
  std::map<std::uint16_t, Button> buttons;
  std::map<std::uint16_t, std::uint16_t> spriteFrames;  // id -> frame count written
  std::vector<std::string> errors;                      // empty when every check held
};

Movie Read(const std::vector<std::uint8_t>& bytes);
Movie ReadFile(const std::string& path);

// Points along a decoded path: every anchor and, for curves, points at
// t = 1/4, 1/2 and 3/4.
std::vector<Point> Sample(const SubPath& path);

}  // namespace swftest
