#pragma once
// Scaling of the graph picture. Shrinking keeps, channel by channel, the
// darkest of the source pixels that fall onto one target pixel, so a line
// one pixel wide stays visible however far the picture is shrunk (on white
// this is what combining the eliminated pixels with AND gives).
// Enlarging repeats pixels.
#include <QImage>
#include <QRect>

// Scales the from area of source into the to area of target. Both images
// are 32-bit; parts of to outside target are left out.
void StretchKeepingDark(const QImage& source, const QRect& from, QImage& target, const QRect& to);
