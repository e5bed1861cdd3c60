#pragma once
// The program's bitmaps by resource id: the 70 button faces, the two logos,
// the rule and the application icon. They are drawn at build time from
// the sources in resources/bitmaps and built into the program.
#include <QIcon>
#include <QImage>

// The bitmap at its own size (opaque RGB), or a null image for an id that
// has none. Decoded once, then shared.
QImage LoadBitmapResource(int id);
// The bitmap stretched over size (in device pixels): smoothly, and from its
// detailed drawing where it has one (the faces and the logos), so that it
// stays sharp in a large window. A null image for an id that has none.
QImage ScaledBitmap(int id, const QSize& size);
// The application icon in every size it is drawn in.
QIcon ApplicationIcon();
