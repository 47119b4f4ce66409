#pragma once
// The style's standard pictures of the tool bar and the code explorer, each made once for the
// program, their image files read as they are drawn (qt/style_pictures.h).

#include <QIcon>
#include <QStyle>

const QIcon& standard_icon(QStyle::StandardPixmap picture);
// The same, made anew.
QIcon make_standard_icon(QStyle::StandardPixmap picture);
