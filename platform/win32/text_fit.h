// Label text that fits its box whatever face the system gives for the wanted one. Faces differ
// in how tall their glyphs stand in the line (a Japanese Windows's MS Gothic faces, Meiryo UI,
// Yu Gothic UI, Wine's replacements): the text is measured by its ink and placed, and made
// smaller only where it would not fit at the designed size.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

namespace somorea::platform::win32 {

// The design's face at a character height in pixels (the em, without the internal leading).
HFONT CreateDesignFont(const FontDesign& design, int emPixels);
// The design's own character height at a DPI.
int DesignEmPixels(const FontDesign& design, int dpi);

// Where the text's ink lies, relative to the point given to TextOut; empty() without ink.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
InkBox MeasureInk(HFONT font, const std::wstring& text);

// A text laid out in a box: the font (owned) and the point for TextOut.
class FittedText {
 public:
  FittedText() = default;
  ~FittedText();
  FittedText(const FittedText&) = delete;
  FittedText& operator=(const FittedText&) = delete;

  // Lays the text out in a box of the given size, centred or from the left, one pixel of
  // margin on every side; the font shrinks from the design's size only as far as needed.
  void fit(const FontDesign& design, int dpi, const std::wstring& text, SIZE box, bool centred);
  bool fits(const std::wstring& text, SIZE box) const {
    return font_ && text == text_ && box.cx == box_.cx && box.cy == box_.cy;
  }
  void draw(HDC dc, const RECT& box) const;

 private:
  HFONT font_ = nullptr;
  std::wstring text_;
  SIZE box_{};
  POINT origin_{};
};

}  // namespace somorea::platform::win32
