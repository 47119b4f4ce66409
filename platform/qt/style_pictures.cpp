#include "qt/style_pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace pqt {

namespace {

// Files named by their width, smallest first, in the style's order.
using Tsizes = std::array<QSize, 3>;  // empty: none
constexpr QSize side(int a) { return a ? QSize(a, a) : QSize(); }
constexpr Tsizes square(int a, int b, int c = 0) { return {side(a), side(b), side(c)}; }

// The image files from which the common style builds a picture when no icon theme offers one
// under the style's theme names. Only pictures whose files hold exactly the sizes the style gives
// them, or that the style adds without a size (the "apply" button's small file is not square,
// and the style learns its size only when it draws it).
struct Tpicture_files {
  QStyle::StandardPixmap picture;
  const char* file;  // the files' names before "-<width>.png"
  Tsizes sizes;
  std::array<const char*, 2> theme_names;
  bool sized = true;  // the style says the size when it adds a file
};

constexpr Tpicture_files picture_files[] = {
    {QStyle::SP_FileIcon, "file", square(16, 32, 128), {"text-x-generic"}},
    {QStyle::SP_FileLinkIcon, "filelink", square(16, 32, 128), {"emblem-symbolic-link"}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open", square(16, 32, 128), {"folder-open"}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", square(16, 32, 128), {"document-save"}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close", square(16, 32, 128), {"window-close"}},
    {QStyle::SP_DialogDiscardButton, "standardbutton-delete", square(16, 32, 128), {"edit-delete"}},
    {QStyle::SP_DialogResetButton, "standardbutton-clear", square(16, 32, 128), {"edit-clear"}},
    {QStyle::SP_DialogHelpButton, "standardbutton-help", square(16, 32, 128), {"help-contents"}},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel", square(16, 32, 128), {"dialog-cancel", "process-stop"}},
    {QStyle::SP_FileDialogListView, "viewlist", square(16, 32, 128), {"view-list-icons"}},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed", square(16, 32, 128), {"view-list-details"}},
    {QStyle::SP_FileDialogContentsView, "filecontents", square(16, 32, 128), {}},
    {QStyle::SP_FileDialogInfoView, "fileinfo", square(16, 32, 128), {}},
    {QStyle::SP_FileDialogNewFolder, "newdirectory", square(16, 32, 128), {"folder-new"}},
    {QStyle::SP_ArrowDown, "down", square(16, 32, 128), {"go-down"}},
    {QStyle::SP_ArrowLeft, "left", square(16, 32, 128), {"go-previous"}},
    {QStyle::SP_ArrowRight, "right", square(16, 32, 128), {"go-next"}},
    {QStyle::SP_ArrowBack, "left", square(16, 32, 128), {"go-previous"}},
    {QStyle::SP_ArrowForward, "right", square(16, 32, 128), {"go-next"}},
    {QStyle::SP_MediaPlay, "media-play", square(16, 32), {"media-playback-start"}},
    {QStyle::SP_MediaSeekForward, "media-seek-forward", square(16, 32), {"media-seek-forward"}},
    // Pictures the style makes of one file, as a pixmap.
    {QStyle::SP_DesktopIcon, "desktop", square(16, 0), {"user-desktop", "desktop"}},
    {QStyle::SP_ComputerIcon, "computer", square(16, 0), {"system", "computer"}},
    {QStyle::SP_DriveHDIcon, "harddrive", square(16, 0), {"drive-harddisk", "hdd_unmount"}},
    {QStyle::SP_DirOpenIcon, "diropen", square(16, 0), {"folder-open"}},
    {QStyle::SP_ToolBarHorizontalExtensionButton,
     "toolbar-ext-h",
     {QSize(8, 5), QSize(16, 10), QSize(32, 20)},
     {},
     false},
    {QStyle::SP_ToolBarVerticalExtensionButton,
     "toolbar-ext-v",
     {QSize(5, 8), QSize(10, 16), QSize(20, 32)},
     {},
     false},
};

struct Tentry {
  QString file;
  QSize size;   // what the file holds
  QSize given;  // what the style says when it adds the file (none: the file tells)
  QIcon::State state;
};

QString picture_file(const char* name, int width) {
  return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(width);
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
        add(entries_[i]);
        added_.push_back(i);
      }
    return icon_;
  }

  // As the style's icon adds the file, with Qt's own reader of the files' format: asking the
  // image plugins first, as the icon does, loads every one of them.
  void add(const Tentry& e) {
    QImageReader reader(e.file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull() && (e.given.isEmpty() || image.size() == e.given))
      icon_.addPixmap(QPixmap::fromImage(image), QIcon::Normal, e.state);
    else icon_.addFile(e.file, e.given, QIcon::Normal, e.state);
  }

  QList<Tentry> entries_;
  QList<bool> read_;
  QList<qsizetype> added_;
  QIcon icon_;
};

// As the style asks: the theme's picture under the name, or under the name cut short at a dash.
bool in_theme(const char* name) { return !QIcon::fromTheme(QLatin1String(name)).isNull(); }

QList<Tentry> files_of(QStyle::StandardPixmap picture) {
  if (QGuiApplication::isRightToLeft() || qApp->devicePixelRatio() > 1.0) return {};
  const bool themed = QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty();
  if (picture == QStyle::SP_DirIcon) {
    if (themed && in_theme("folder")) return {};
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
      if (name && themed && in_theme(name)) return {};
    QList<Tentry> entries;
    for (const QSize& size : p.sizes)
      if (!size.isEmpty())
        entries.push_back({picture_file(p.file, size.width()), size, p.sized ? size : QSize(), QIcon::Off});
    return entries;
  }
  return {};
}

}  // namespace

QIcon picture_read_when_drawn(QStyle::StandardPixmap picture) {
  QList<Tentry> entries = files_of(picture);
  const auto there = [](const Tentry& e) { return QFile::exists(e.file); };
  if (entries.isEmpty() || !std::all_of(entries.begin(), entries.end(), there)) return {};
  return QIcon(new Tread_when_drawn(std::move(entries)));
}

}  // namespace pqt
