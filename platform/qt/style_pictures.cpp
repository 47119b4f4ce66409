#include "qt/style_pictures.h"
#include "qt/theme_icons.h"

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
// under the style's theme names, and the sizes it gives them, which are what they hold but for
// the "apply" button's files (15 by 16 pixels and so on).
struct Tpicture_files {
  QStyle::StandardPixmap picture;
  const char* file;  // the files' names before "-<width>.png"
  Tsizes sizes;
  std::array<const char*, 2> theme_names;
};

constexpr Tpicture_files picture_files[] = {
    {QStyle::SP_FileIcon, "file", square(16, 32, 128), {"text-x-generic"}},
    {QStyle::SP_FileLinkIcon, "filelink", square(16, 32, 128), {"emblem-symbolic-link"}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open", square(16, 32, 128), {"folder-open"}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", square(16, 32, 128), {"document-save"}},
    {QStyle::SP_DialogCloseButton, "standardbutton-close", square(16, 32, 128), {"window-close"}},
    {QStyle::SP_DialogApplyButton, "standardbutton-apply", square(16, 32, 128), {"dialog-ok-apply"}},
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
    {QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h", {QSize(8, 5), QSize(16, 10), QSize(32, 20)}, {}},
    {QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v", {QSize(5, 8), QSize(10, 16), QSize(20, 32)}, {}},
};

struct Tentry {
  QString file;
  QSize size;  // what the style says the file holds; once read, what it holds
  QIcon::State state;
  QPixmap pixmap;  // once read
};

QString picture_file(const char* name, int width) {
  return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(width);
}

qint64 area(const QSize& s) { return qint64(s.width()) * s.height(); }

// A picture of image files at several sizes, each read when a size first asked for needs it, that
// answers as the style's icon of those files does: the style's icon reads a file at once where
// it holds the size the style gives it, and when it is first drawn where not; it takes a file's
// own size once it has read it.
class Tread_when_drawn : public QIconEngine {
public:
  explicit Tread_when_drawn(QList<Tentry> entries) : entries_(std::move(entries)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    for (;;) {
      Tentry* e = chosen(size, state);
      if (!e) return {};
      if (e->pixmap.isNull()) {
        e->pixmap = read(e->file);
        if (!e->pixmap.isNull()) e->size = e->pixmap.size();
      }
      // The style's icon gives up a file it cannot read and chooses again.
      if (e->pixmap.isNull()) {
        entries_.removeAt(e - entries_.data());
        continue;
      }
      // Scaled and made disabled, active or selected as the style's icon of that one file does.
      return QIcon(e->pixmap).pixmap(size, mode, state);
    }
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override {
    const Tentry* e = chosen(size, state);
    QSize actual = e ? e->size : QSize();
    if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
    return actual;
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
  // The style's choice for `size`: of the state's pictures (of the other state's where it has
  // none), the smallest at least as big, else the biggest; the sizes grow from file to file.
  Tentry* chosen(const QSize& size, QIcon::State state) {
    const bool has_state = std::any_of(entries_.begin(), entries_.end(),
                                       [state](const Tentry& e) { return e.state == state; });
    Tentry* best = nullptr;
    for (Tentry& e : entries_) {
      if (has_state && e.state != state) continue;
      best = &e;
      if (area(e.size) >= area(size)) break;
    }
    return best;
  }

  // With Qt's own reader of the files' format: asking the image plugins first, as the style's
  // icon does, loads every one of them.
  static QPixmap read(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
  }

  QList<Tentry> entries_;
};

// As the style asks: the theme's picture under the name, or under the name cut short at a dash.
bool in_theme(const char* name) { return !theme_icon(QLatin1String(name)).isNull(); }

QList<Tentry> files_of(QStyle::StandardPixmap picture) {
  if (QGuiApplication::isRightToLeft() || qApp->devicePixelRatio() > 1.0) return {};
  const bool themed = QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty();
  if (picture == QStyle::SP_DirIcon) {
    if (themed && in_theme("folder")) return {};
    QList<Tentry> entries;
    for (const int size : {16, 32, 128})
      for (const QIcon::State state : {QIcon::Off, QIcon::On})
        entries.push_back(
            {picture_file(state == QIcon::Off ? "dirclosed" : "diropen", size), QSize(size, size), state, {}});
    return entries;
  }
  for (const Tpicture_files& p : picture_files) {
    if (p.picture != picture) continue;
    for (const char* name : p.theme_names)
      if (name && themed && in_theme(name)) return {};
    QList<Tentry> entries;
    for (const QSize& size : p.sizes)
      if (!size.isEmpty()) entries.push_back({picture_file(p.file, size.width()), size, QIcon::Off, {}});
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
