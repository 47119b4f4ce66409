#pragma once
// The style's standard pictures of the tool bar and the code explorer, each made once for the
// program. Where the style draws a picture from its own image files at 16, 32 and 128 pixels,
// a file is read only when a picture is first drawn at a size that the style's choice of file
// can fall on: the first window shows small pictures, and reading the 128-pixel files as well
// costs a fifth of the start-up. The pixels are the style's own.

#include <QIcon>
#include <QStyle>

const QIcon& standard_icon(QStyle::StandardPixmap picture);
// The same, made anew.
QIcon make_standard_icon(QStyle::StandardPixmap picture);
