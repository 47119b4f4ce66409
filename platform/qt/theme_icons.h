#pragma once
// The desktop's icon theme, asked for a picture by name. Qt reads a theme's
// whole index the first time anything looks in it (the fallback theme's
// holds hundreds of folders: a quarter of an editor's start on a desktop),
// even where no theme in the chain has the name. Themes keep a cache of
// their pictures' names beside the index; where every theme that Qt would
// look in has one that Qt itself would trust, and none lists the name, nor
// a shorter name Qt would try instead, the answer is known without Qt.

#include <QIcon>
#include <QString>

namespace pqt {

// QIcon::fromTheme(name), or a null icon at once where the themes' caches
// show that it would be one.
QIcon theme_icon(const QString& name);

// Whether the caches show that QIcon::fromTheme(name) is a null icon. False
// where that cannot be told: a theme without a cache, a cache older than its
// folders, a desktop whose own Qt plugin may look up icons its own way.
bool surely_not_in_theme(const QString& name);

}  // namespace pqt
