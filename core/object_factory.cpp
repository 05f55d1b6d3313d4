#include "core/object_factory.h"

#include <array>
#include <new>

#include "core/mv_object.h"

namespace {

constexpr int kTypeCodeCount = 75;

// The classes the readers meet in stored objects. The plain drawn objects
// (56, 57) are among them: the model holds them and the writers store them,
// so a library or clipboard holding one must read back.
constexpr int kCreatableCodes[] = {47, 53, 56, 57, 59, 60, 62, 63, 64, 66, 67, 68};

using CreatorTable = std::array<mv::ObjectCreator, kTypeCodeCount>;

CreatorTable& Creators() {
  static CreatorTable creators{};
  return creators;
}

// The creators of objects made to read their stored form into.
CreatorTable& ToReadCreators() {
  static CreatorTable creators{};
  return creators;
}

bool Register(CreatorTable& table, int typeCode, mv::ObjectCreator creator) {
  for (int code : kCreatableCodes) {
    if (code == typeCode) {
      table[static_cast<std::size_t>(typeCode)] = creator;
      return true;
    }
  }
  return false;
}

std::unique_ptr<CMVObject> Create(mv::ObjectCreator creator, CMVSIOwner* container) {
  if (creator == nullptr) return nullptr;
  try {
    return creator(container);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

struct KindName {
  int typeCode;
  int textNumber;  // number in the application's text table
  const char16_t* text;
};

constexpr KindName kKindNames[] = {
    {53, 491, u"Group"},           {55, 495, u"Paint"},
    {56, 496, u"Draw Paint"},      {57, 497, u"Arrow Draw Paint"},
    {59, 492, u"Shape"},           {60, 493, u"Connector"},
    {61, 498, u"Picture"},         {62, 499, u"OLE Paint"},
    {63, 494, u"Smart Connector"}, {64, 503, u"Raster Picture"},
    {65, 504, u"Vector Picture"},  {66, 505, u"Vector Picture VF"},
    {67, 506, u"Vector Picture MF"}, {68, 507, u"Vector Picture PICT"},
};

}  // namespace

bool mv::RegisterObjectCreator(int typeCode, ObjectCreator creator) { return Register(Creators(), typeCode, creator); }

bool mv::RegisterObjectToReadCreator(int typeCode, ObjectCreator creator) {
  return Register(ToReadCreators(), typeCode, creator);
}

std::unique_ptr<CMVObject> CreateObjectByTypeCode(int typeCode, CMVSIOwner* container) {
  if (typeCode < 0 || typeCode >= kTypeCodeCount) return nullptr;
  return Create(Creators()[static_cast<std::size_t>(typeCode)], container);
}

std::unique_ptr<CMVObject> CreateObjectToRead(int typeCode, CMVSIOwner* container) {
  if (typeCode < 0 || typeCode >= kTypeCodeCount) return nullptr;
  const auto slot = static_cast<std::size_t>(typeCode);
  const mv::ObjectCreator toRead = ToReadCreators()[slot];
  return Create(toRead != nullptr ? toRead : Creators()[slot], container);
}

bool ObjectKindTextNumber(int typeCode, std::u16string& text) {
  for (const KindName& kind : kKindNames) {
    if (kind.typeCode == typeCode) {
      text = kind.text;
      return true;
    }
  }
  text.clear();
  return false;
}
