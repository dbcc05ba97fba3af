// A window's face held by the X server: the window's background is a server-side pixmap (or a
// plain colour), which the server repaints exposures from without asking the program, so the
// window needs no client-side copy of its pixels. Does nothing off X11.
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>

namespace somorea::platform::qt::x11 {

// Makes the window's background `image` drawn at its natural size from the top-left corner of a
// width x height face, the rest of the face `base`; with no image, the whole face is `base`.
// Transparent pixels are composited over `base` here. The image is read a strip at a time and
// not kept. A mapped window is repainted at once. False when the server cannot hold such a face
// (no X11, a visual of another pixel layout, no memory for the pixmap): the window's background
// is then left as it was.
bool SetBackgroundFace(std::uintptr_t window, int width, int height, const QImage* image,
                       QRgb base);

class HeldPicture;

// The same face made inside the server from a picture it holds: the held pixmap itself when the
// face is the picture's size, else a copy of it on the base colour. False when the window's
// depth is not the held picture's, or the server refuses: nothing is changed then.
bool SetBackgroundFace(std::uintptr_t window, int width, int height, const HeldPicture& held,
                       QRgb base);

// Gives the window back an empty background, which the server does not paint.
void ClearBackground(std::uintptr_t window);

}  // namespace somorea::platform::qt::x11
