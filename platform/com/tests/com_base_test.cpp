#include "platform/com/com_base.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr GUID kSample = {0xD3777B4C, 0x1709, 0x4775, {0x97, 0x03, 0x6A, 0x2D, 0xC4, 0x33, 0x04, 0x8F}};

TEST(Guid, TextAndBytes) {
  EXPECT_EQ(mv::GuidToString(kSample), "{D3777B4C-1709-4775-9703-6A2DC433048F}");
  EXPECT_EQ(mv::GuidFromString("{d3777b4c-1709-4775-9703-6a2dc433048f}"), kSample);
  for (const char* bad : {"", "D3777B4C-1709-4775-9703-6A2DC433048F", "{D3777B4C-1709-4775-9703-6A2DC433048}",
                          "{D3777B4C-1709-4775-9703+6A2DC433048F}", "{G3777B4C-1709-4775-9703-6A2DC433048F}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(mv::GuidFromString(bad).has_value());
  }
  // Stored form: the first three fields little-endian, the rest as they stand.
  std::uint8_t bytes[16];
  mv::GuidToBytes(kSample, bytes);
  const std::uint8_t want[16] = {0x4C, 0x7B, 0x77, 0xD3, 0x09, 0x17, 0x75, 0x47,
                                 0x97, 0x03, 0x6A, 0x2D, 0xC4, 0x33, 0x04, 0x8F};
  EXPECT_EQ(0, std::memcmp(bytes, want, 16));
  EXPECT_EQ(mv::GuidFromBytes(bytes), kSample);
}

constexpr IID IID_ITestThing = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kOther = {0x12345679, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

class ITestThing : public IUnknown {
 public:
  virtual int Value() = 0;

 protected:
  ~ITestThing() = default;
};

class Thing final : public mv::RefCounted<ITestThing> {
 public:
  explicit Thing(bool* destroyed) : m_destroyed(destroyed) {}
  ~Thing() override { *m_destroyed = true; }
  HRESULT QueryInterface(REFIID iid, void** object) override { return AnswerQuery(iid, object, {IID_ITestThing}); }
  int Value() override { return 7; }

 private:
  bool* m_destroyed;
};

TEST(RefCounting, QueryInterfaceAndLifetime) {
  bool destroyed = false;
  auto thing = mv::ComPtr<ITestThing>::Attach(new Thing(&destroyed));
  void* raw = reinterpret_cast<void*>(1);
  EXPECT_EQ(thing->QueryInterface(kOther, &raw), E_NOINTERFACE);
  EXPECT_EQ(raw, nullptr) << "a refused query clears the out pointer";
  EXPECT_EQ(thing->QueryInterface(IID_ITestThing, nullptr), E_POINTER);

  ASSERT_EQ(thing->QueryInterface(IID_IUnknown, &raw), NOERROR);
  auto unknown = mv::ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(raw));
  ASSERT_EQ(thing->QueryInterface(IID_ITestThing, &raw), NOERROR);
  auto again = mv::ComPtr<ITestThing>::Attach(static_cast<ITestThing*>(raw));
  EXPECT_EQ(again->Value(), 7);

  thing.Reset();
  unknown.Reset();
  EXPECT_FALSE(destroyed) << "one reference left";
  mv::ComPtr<ITestThing> copy = again;
  again.Reset();
  EXPECT_FALSE(destroyed);
  copy.Reset();
  EXPECT_TRUE(destroyed);
}

}  // namespace
