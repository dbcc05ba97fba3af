/*
 * Finds a font size at which the visible ink of a text fits a box, then draws the text with it.
 * fit() starts at the design's size and goes down one pixel at a time, making a font and measuring
 * it with MeasureInk, which paints the text off screen and looks for pixels that are not white.
 * The font, text and origin it keeps are what draw() uses, so fit() has to come first.
 */
#include "platform/win32/text_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/text.h"

namespace somorea::platform::win32 {

namespace {

constexpr int kMargin = 1;  // background between the ink and each edge of the box
constexpr int kSmallestEm = 6;

}  // namespace

HFONT CreateDesignFont(const FontDesign& design, int emPixels) {
  // A negative height asks for that em size; a positive one would mean the whole cell, leading
  // included.
  return CreateFontW(-emPixels, 0, 0, 0, design.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, Wide(design.family).c_str());
}

int DesignEmPixels(const FontDesign& design, int dpi) {
  // A point is 1/72 inch: 9 points give 12 pixels at 96 dpi and 18 at 144. The floor of 1 avoids
  // height 0, which means a default size to the system.
  return std::max(1, static_cast<int>(std::lround(design.points * dpi / 72.0)));
}

InkBox MeasureInk(HFONT font, const std::wstring& text) {
  InkBox ink;
  if (text.empty()) return ink;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Room around the line for overhangs (bold, italic and accents reach past the cell).
  const int pad = metrics.tmHeight;
  const int width = extent.cx + 2 * pad;
  const int height = metrics.tmHeight + 2 * pad;
  BITMAPINFO info{};
  // The negative height puts the top row first, so y * width + x below finds a pixel directly.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, pad, pad, text.c_str(), static_cast<int>(text.size()));
    // GDI may still hold drawing calls back; they must be done before the bits are read.
    GdiFlush();
    // Every pixel that is not the white ground is ink, the faint ones of smoothing too.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Starts inside out, so that the first ink pixel sets all four edges.
    ink = {width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((pixels[y * width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    if (ink.empty()) {
      ink = {};
    } else {
      // Makes the box relative to the drawing origin: with a pad of 20, ink from column 18 gives
      // left -2, an overhang.
      ink = {ink.left - pad, ink.top - pad, ink.right - pad, ink.bottom - pad};
    }
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return ink;
}

FittedText::~FittedText() {
  if (font_) DeleteObject(font_);
}

void FittedText::fit(const FontDesign& design, int dpi, const std::wstring& text, SIZE box,
                     bool centred) {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  text_ = text;
  box_ = box;
  const int roomX = static_cast<int>(box.cx) - 2 * kMargin;
  const int roomY = static_cast<int>(box.cy) - 2 * kMargin;
  InkBox ink;
  for (int em = DesignEmPixels(design, dpi);; --em) {
    if (font_) DeleteObject(font_);
    font_ = CreateDesignFont(design, em);
    ink = MeasureInk(font_, text);
    // Stopping at kSmallestEm ends the loop even when the ink is still too large; draw() then
    // clips it.
    if (ink.empty() || em <= kSmallestEm || (ink.width() <= roomX && ink.height() <= roomY)) {
      break;
    }
  }
  if (ink.empty()) {
    origin_ = {0, 0};
    return;
  }
  // Centred across, or at the box's left as a plain label starts, moved in where the ink would
  // touch an edge; always centred from top to bottom.
  int x = centred ? (static_cast<int>(box.cx) - ink.width()) / 2 - ink.left : 0;
  x = std::max(x, kMargin - ink.left);
  x = std::min(x, static_cast<int>(box.cx) - kMargin - ink.right);
  origin_ = {x, (static_cast<int>(box.cy) - ink.height()) / 2 - ink.top};
}

void FittedText::draw(HDC dc, const RECT& box) const {
  if (!font_ || text_.empty()) return;
  HGDIOBJ old = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  ExtTextOutW(dc, box.left + origin_.x, box.top + origin_.y, ETO_CLIPPED, &box, text_.c_str(),
              static_cast<UINT>(text_.size()), nullptr);
  SelectObject(dc, old);
}

}  // namespace somorea::platform::win32
