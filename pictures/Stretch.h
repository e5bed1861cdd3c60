#pragma once
// Scaling of the graph picture. Shrinking keeps, of the source pixels that
// fall onto one target pixel, the darkest (by luminance), so a line one
// pixel wide stays visible however far the picture is shrunk, in its own
// colour: no colour is made up from neighbours. Enlarging repeats pixels.
#include <QImage>
#include <QRect>

// Scales the from area of source into the to area of target. Both images
// are 32-bit; parts of to outside target are left out.
void StretchKeepingDark(const QImage& source, const QRect& from, QImage& target, const QRect& to);

// The luminance order the shrinking uses: qGray's weights, unscaled.
inline unsigned Luminance(QRgb p)
{
    return qRed(p) * 11u + qGreen(p) * 16u + qBlue(p) * 5u;
}
