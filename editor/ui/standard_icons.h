#pragma once
// The style's standard pictures of the tool bar and the code explorer, each made once for the
// program: its image files read, or the style asked for it, when it is first drawn
// (qt/style_pictures.h, qt/deferred_icons.h).

#include <QIcon>
#include <QStyle>

const QIcon& standard_icon(QStyle::StandardPixmap picture);
// The same, made anew.
QIcon make_standard_icon(QStyle::StandardPixmap picture);
