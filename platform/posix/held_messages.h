// While Qt opens its display, its messages are held back: when it cannot (a platform other than
// X11 that does not start), one line says so in place of Qt's abort; once it has, the held
// messages go on as usual, in order. Any thread may log meanwhile: the photos decode on worker
// threads from the start, and the decoder's warnings come from them.
#pragma once

namespace somorea::platform::qt {

void HoldQtMessages();
// The held messages go to Qt's own handler, and every message after them.
void ReleaseQtMessages();

}  // namespace somorea::platform::qt
