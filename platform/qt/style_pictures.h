#pragma once
// Where Qt's common style draws a standard picture from its own image files at
// several sizes, it reads every file when the picture is made; the first
// windows show small pictures, and the big files cost a fifth of a start-up.
// The picture given here reads a file only when it is first drawn at a size
// that the style's choice of file can fall on. The pixels are the style's own.

#include <QIcon>
#include <QStyle>

namespace pqt {

// None (a null icon) where the style would take the picture from elsewhere:
// not from files, from the icon theme, from a right-to-left layout's mirror
// image, or at a device pixel ratio above 1.
QIcon picture_read_when_drawn(QStyle::StandardPixmap picture);

}  // namespace pqt
