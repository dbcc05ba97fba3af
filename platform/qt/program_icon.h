// The program's icon: a photo in a wooden frame, drawn from shapes on a 32-unit grid so that
// it is crisp at whatever size a tray, a title bar or a screen scale asks for.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace somorea::platform::qt {

// The shapes, shared with the icon theme's pictures and SVG (packaging/icons.cpp).
namespace icon_shapes {
inline const QColor kFrame(0x8b, 0x5a, 0x2b);
inline const QColor kSky(0x9c, 0xd3, 0xf5);
inline const QColor kHill(0x4c, 0x9a, 0x3c);
inline const QColor kSun(0xff, 0xd2, 0x3f);
inline const QRectF kFrameRect(2, 4, 28, 24);
inline const QRectF kSkyRect(5, 7, 22, 18);
inline const QPointF kSunCentre(21, 12);
inline constexpr double kSunRadius = 3;
QPainterPath Hill();
}  // namespace icon_shapes

// The drawing at size × size pixels.
QImage ProgramIconImage(int size);

// The icon for windows and the tray: each size asked for is drawn at that size, never scaled
// from another one.
QIcon ProgramIcon();

}  // namespace somorea::platform::qt
