#pragma once

#include <QByteArray>
#include <QImage>

// The largest image of a window's icon property as any X client may set it (_NET_WM_ICON: 32-bit values in the
// machine's byte order, each image its width, its height, then width × height ARGB pixels, one after the other). A
// null image when the property holds none. Reading stops at the first entry whose size does not fit in what is left.
QImage largestWindowIcon(const QByteArray &property);
