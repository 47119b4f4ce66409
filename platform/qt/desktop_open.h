#pragma once
// Opens a document or an address the desktop's way, with its opener
// ("xdg-open"), without waiting. QDesktopServices only says whether the
// opener started; an opener that then finds no program for the file (no
// browser, say) ends with a failure that nobody would see. Here such an end,
// a missing opener and one that cannot start are handed to `failed` with the
// reason, in words for the user, on the GUI thread.

#include <QString>
#include <QUrl>

#include <functional>

namespace pqt {

void open_on_desktop(const QUrl& url, std::function<void(const QString& reason)> failed);

// The reason for an opener's exit status (xdg-open's: 1 a bad command line,
// 2 the file is missing, 3 no program for it, 4 that program failed).
QString opener_failure(int exit_status);

}  // namespace pqt
