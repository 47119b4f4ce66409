#include "standard_icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <map>

namespace {

// The image files from which the common style builds a picture when no icon theme offers one
// under the style's theme names, smallest first, in the style's order. Only pictures whose
// files hold exactly the sizes the style gives them (the "apply" button's small file is not
// square, and the style learns its size only when it draws it).
struct Tpicture_files {
  QStyle::StandardPixmap picture;
  const char* file;          // the files' names before "-<size>.png"
  std::array<int, 3> sizes;  // 0: none
  std::array<const char*, 2> theme_names;
};

constexpr Tpicture_files picture_files[] = {
    {QStyle::SP_FileIcon, "file", {16, 32, 128}, {"text-x-generic"}},
    {QStyle::SP_FileLinkIcon, "filelink", {16, 32, 128}, {"emblem-symbolic-link"}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open", {16, 32, 128}, {"folder-open"}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", {16, 32, 128}, {"document-save"}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close", {16, 32, 128}, {"window-close"}},
    {QStyle::SP_DialogDiscardButton, "standardbutton-delete", {16, 32, 128}, {"edit-delete"}},
    {QStyle::SP_DialogResetButton, "standardbutton-clear", {16, 32, 128}, {"edit-clear"}},
    {QStyle::SP_DialogHelpButton, "standardbutton-help", {16, 32, 128}, {"help-contents"}},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel", {16, 32, 128}, {"dialog-cancel", "process-stop"}},
    {QStyle::SP_FileDialogListView, "viewlist", {16, 32, 128}, {"view-list-icons"}},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed", {16, 32, 128}, {"view-list-details"}},
    {QStyle::SP_FileDialogContentsView, "filecontents", {16, 32, 128}, {}},
    {QStyle::SP_FileDialogInfoView, "fileinfo", {16, 32, 128}, {}},
    {QStyle::SP_FileDialogNewFolder, "newdirectory", {16, 32, 128}, {"folder-new"}},
    {QStyle::SP_ArrowDown, "down", {16, 32, 128}, {"go-down"}},
    {QStyle::SP_ArrowLeft, "left", {16, 32, 128}, {"go-previous"}},
    {QStyle::SP_ArrowRight, "right", {16, 32, 128}, {"go-next"}},
    {QStyle::SP_ArrowBack, "left", {16, 32, 128}, {"go-previous"}},
    {QStyle::SP_ArrowForward, "right", {16, 32, 128}, {"go-next"}},
    {QStyle::SP_MediaPlay, "media-play", {16, 32, 0}, {"media-playback-start"}},
    {QStyle::SP_MediaSeekForward, "media-seek-forward", {16, 32, 0}, {"media-seek-forward"}},
};

struct Tentry {
  QString file;
  QSize size;   // what the file holds
  QSize given;  // what the style says when it adds the file (none: the file tells)
  QIcon::State state;
};

QString picture_file(const char* name, int size) {
  return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(size);
}

// A picture of image files at several sizes, each read when a size first asked for needs it.
class Tread_when_drawn : public QIconEngine {
public:
  explicit Tread_when_drawn(QList<Tentry> entries) : entries_(std::move(entries)), read_(entries_.size(), false) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return read_for(size).pixmap(size, 1.0, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    read_for(rect.size() * (device ? device->devicePixelRatio() : qApp->devicePixelRatio()))
        .paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return read_for(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal)
      for (const Tentry& e : entries_)
        if (e.state == state) sizes.push_back(e.size);
    return sizes;
  }
  bool isNull() override { return entries_.isEmpty(); }
  QIconEngine* clone() const override { return new Tread_when_drawn(*this); }

private:
  // The picture with the file read that the style's choice for `size` falls on: it takes the
  // smallest picture at least as big, else the biggest; so of each state's files the first one at
  // least as big, else the last. No other file read before can be taken in its place: one at
  // least as big is bigger, a smaller one is not taken while that one is there.
  const QIcon& read_for(const QSize& size) {
    const qint64 area = qint64(size.width()) * size.height();
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
      qsizetype chosen = -1;
      for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Tentry& e = entries_[i];
        if (e.state != state) continue;
        chosen = i;
        if (qint64(e.size.width()) * e.size.height() >= area) break;
      }
      if (chosen >= 0) read_[chosen] = true;
    }
    // Added in the style's order.
    for (qsizetype i = 0; i < entries_.size(); ++i)
      if (read_[i] && !added_.contains(i)) {
        icon_.addFile(entries_[i].file, entries_[i].given, QIcon::Normal, entries_[i].state);
        added_.push_back(i);
      }
    return icon_;
  }

  QList<Tentry> entries_;
  QList<bool> read_;
  QList<qsizetype> added_;
  QIcon icon_;
};

// The files of a picture, or none when the style would take it from elsewhere: from the icon
// theme, from a right-to-left layout's mirror image, or at a device pixel ratio above 1.
QList<Tentry> files_of(QStyle::StandardPixmap picture) {
  if (QGuiApplication::isRightToLeft() || qApp->devicePixelRatio() > 1.0) return {};
  const bool themed = QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty();
  if (picture == QStyle::SP_DirIcon) {
    if (themed && QIcon::hasThemeIcon(QStringLiteral("folder"))) return {};
    QList<Tentry> entries;
    for (const int size : {16, 32, 128})
      for (const QIcon::State state : {QIcon::Off, QIcon::On})
        entries.push_back({picture_file(state == QIcon::Off ? "dirclosed" : "diropen", size), QSize(size, size),
                           size == 16 ? QSize() : QSize(size, size), state});
    return entries;
  }
  for (const Tpicture_files& p : picture_files) {
    if (p.picture != picture) continue;
    for (const char* name : p.theme_names)
      if (name && themed && QIcon::hasThemeIcon(QLatin1String(name))) return {};
    QList<Tentry> entries;
    for (const int size : p.sizes)
      if (size > 0) entries.push_back({picture_file(p.file, size), QSize(size, size), QSize(size, size), QIcon::Off});
    return entries;
  }
  return {};
}

}  // namespace

QIcon make_standard_icon(QStyle::StandardPixmap picture) {
  QList<Tentry> entries = files_of(picture);
  const auto there = [](const Tentry& e) { return QFile::exists(e.file); };
  if (entries.isEmpty() || !std::all_of(entries.begin(), entries.end(), there))
    return QApplication::style()->standardIcon(picture);
  return QIcon(new Tread_when_drawn(std::move(entries)));
}

const QIcon& standard_icon(QStyle::StandardPixmap picture) {
  static std::map<QStyle::StandardPixmap, QIcon> made;
  auto it = made.find(picture);
  if (it == made.end()) it = made.emplace(picture, make_standard_icon(picture)).first;
  return it->second;
}
