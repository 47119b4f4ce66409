#pragma once
// Qt's own styles make the pictures of a tool bar's extension button and of
// a dock window's title buttons when the widget is made, decoding image
// files at several sizes, although most of these buttons are never shown.
// Under such a style, these pictures are made when first drawn or measured
// instead. Under Fusion, tool bars, vertical scroll bars and tab widget frames
// are drawn in short pieces, so that their paint does not start Qt's painting
// threads.
// Pixels and sizes stay the style's own; other styles are left as they are.

#include <QIcon>
#include <QStyle>

namespace pqt {

// Puts the application's style behind one that does so (before the windows
// are made).
void defer_standard_icons();

// The application style's standard picture, asked of it when first drawn or measured: a style
// that takes a picture from the desktop's icon theme decodes it at every size the theme holds
// when the picture is made (on a GNOME desktop a third of an editor's start, for pictures of rows
// not yet shown).
QIcon standard_icon_when_needed(QStyle::StandardPixmap picture);

// The style whose own code draws for `style`: the one behind the style that
// defers the pictures, any other style itself.
const QStyle& drawing_style(const QStyle& style);

}  // namespace pqt
