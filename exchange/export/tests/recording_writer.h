// A writer for the export tests that keeps each path call as a short line
// of text, and each text it is handed with the font size and paint current
// at the time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/export/uni_writer.h"

namespace mv::test {

class RecordingWriter : public CUniWriter {
 public:
  std::vector<std::string> calls;

  void BeginPage(std::int32_t) override {}
  void EndPage(std::int32_t) override {}
  void MoveTo(double x, double y) override { Add("m", x, y); }
  void LineTo(double x, double y) override { Add("l", x, y); }
  void CurveTo(double, double, double, double, double x, double y) override { Add("c", x, y); }
  void NewPath() override {}
  void ClosePath() override { calls.push_back("h"); }
  void Stroke() override { calls.push_back("S"); }
  void FillEvenOdd() override { calls.push_back("f*"); }
  void SetLineWidth(float) override {}
  void SetDash(const std::vector<float>&) override {}
  void SetLineCap(std::int32_t) override {}
  void SetLineJoin(std::int32_t) override {}
  void SetHatchPattern(float, float, float, float, std::int32_t, std::int32_t) override {}
  void SetOpacity(std::uint8_t, bool) override {}
  void SetTexturePattern(std::int32_t) override {}
  void SetColor(float c1, float c2, float c3, float, std::int32_t, bool forFill) override {
    (forFill ? fill : stroke) = {c1, c2, c3};
  }
  void SetGradient(const PdfGradientEntry&) override {}
  bool IsOpen() const override { return true; }
  void DrawImage(const PdfImageEntry&, float, float, float, float, float) override {}
  void BeginText() override {}
  void EndText() override {}
  void SetFont(std::int32_t key, float size) override {
    fontKey = key;
    fontSize = size;
  }
  void ShowChar(float x, float y, char16_t c, float angle) override {
    ShowText(x, y, std::u16string(1, c).c_str(), angle);
  }
  void ShowText(float x, float y, const char16_t* text, float angle) override {
    shown.push_back({text, x, y, fontSize, angle, fill, stroke, fontKey});
  }

  // Text as written, with the font size and paint current at the time.
  struct Shown {
    std::u16string text;
    float x, y, size, angle;
    std::array<float, 3> fill, stroke;
    std::int32_t fontKey;
  };
  std::vector<Shown> shown;

 private:
  void Add(const char* op, double x, double y) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %.1f %.1f", op, x, y);
    calls.emplace_back(buffer);
  }
  std::array<float, 3> fill{}, stroke{};
  float fontSize = 0;
  std::int32_t fontKey = 0;
};

}  // namespace mv::test
