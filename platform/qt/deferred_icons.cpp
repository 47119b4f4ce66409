#include "qt/deferred_icons.h"

#include "qt/style_pictures.h"
#include "qt/theme_icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace pqt {

namespace {

// The style's picture, asked for when it is first needed, with the option
// and widget it was asked for with; without a style, the application's
// style of that moment.
class Tdeferred_icon : public QIconEngine {
public:
  Tdeferred_icon(const QStyle* style, QStyle::StandardPixmap picture, const QStyleOption* option, const QWidget* widget)
      : style_(style), picture_(picture), has_option_(option), widget_(const_cast<QWidget*>(widget)) {
    if (option) option_ = *option;
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // The styles this is used with always have these pictures.
  bool isNull() override { return made_ && icon_.isNull(); }
  QIconEngine* clone() const override { return new Tdeferred_icon(*this); }

private:
  const QIcon& icon() {
    if (!made_) {
      made_ = true;
      const QStyle* style = style_ ? style_ : QApplication::style();
      icon_ = style->standardIcon(picture_, has_option_ ? &option_ : nullptr, widget_.data());
    }
    return icon_;
  }

  const QStyle* style_;
  QStyle::StandardPixmap picture_;
  bool has_option_;
  QStyleOption option_;
  QPointer<QWidget> widget_;
  bool made_ = false;
  QIcon icon_;
};

// Longest run of pixels drawn in one go along a long bar: the raster engine
// blends a cosmetic line pixel by pixel and a filled shape row by row, and
// from about 96 of them on splits the blending over its own thread pool. Its
// six threads cost a bar's paint more than they save (a scroll bar's: three
// times the processor time and longer), and the first paint of a main
// window's tool bar would start them.
constexpr int bar_piece = 64;

// Calls draw with each piece of `whole`, bar_piece long along it.
template <class Draw>
void in_pieces(const QRect& whole, bool along_x, Draw draw) {
  const int end = along_x ? whole.right() : whole.bottom();
  for (int from = along_x ? whole.left() : whole.top(); from <= end; from += bar_piece) {
    const int length = std::min(bar_piece, end - from + 1);
    draw(along_x ? QRect(from, whole.top(), length, whole.height()) : QRect(whole.left(), from, whole.width(), length));
  }
}

// The pieces of `shown` (device pixels) that a shape is drawn in, each with a piece as its clip:
// each rectangle of the region cut into pieces at most bar_piece rows tall. With a rectangle as
// its clip the raster engine draws a line pixel by pixel and fills a rectangle without spans,
// and a shape's upright lines and fill give it at most that many rows at a time. Empty where
// there would be more than `most`.
std::vector<QRect> clip_pieces(const QRegion& shown, size_t most) {
  std::vector<QRect> pieces;
  for (const QRect& part : shown) {
    in_pieces(part, false, [&](const QRect& piece) { pieces.push_back(piece); });
    if (pieces.size() > most) return {};
  }
  return pieces;
}

// Whether pieces drawn apart and put on `painter` as they are give its pixels
// what drawing there directly gives: a plain painter on one-to-one pixels of
// the raster engine (a printer or a PDF file gets the style's own drawing).
bool draws_pieces_as_they_are(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  const QPaintEngine* engine = painter.paintEngine();
  return device && engine && engine->type() == QPaintEngine::Raster && device->devicePixelRatio() == 1.0 &&
         painter.deviceTransform().type() <= QTransform::TxTranslate && painter.opacity() == 1.0 &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

class Tdeferring_style : public QProxyStyle {
public:
  explicit Tdeferring_style(const QString& name)
      : QProxyStyle(name), fusion_(name.compare("fusion", Qt::CaseInsensitive) == 0) {}

  // Fusion's tool bar picture is the same all along the bar (a gradient
  // across it, lines along it), so it is drawn in pieces across the bar.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    if (element != CE_ToolBar || !fusion_ || !bar) return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionToolBar piece = *bar;
    in_pieces(bar->rect, bar->state & State_Horizontal, [&](const QRect& rect) {
      piece.rect = rect;
      QProxyStyle::drawControl(element, &piece, painter, widget);
    });
  }

  // Fusion's vertical scroll bar is drawn whole into a picture of each piece
  // and the pieces put in place: it covers its area with opaque pixels and
  // each row is drawn alike wherever it is drawn, so the pixels stay the
  // style's own. (The style sets clips of its own, and pieces of a
  // horizontal bar are blended a little apart at the slider's ends.)
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Only a scroll bar's own paint, which nothing outside its rectangle can show.
    if (control != CC_ScrollBar || !fusion_ || !bar || bar->orientation != Qt::Vertical || !painter ||
        !qobject_cast<const QScrollBar*>(widget) || bar->rect != widget->rect() || bar->rect.height() <= bar_piece ||
        !draws_pieces_as_they_are(*painter))
      return QProxyStyle::drawComplexControl(control, option, painter, widget);
    in_pieces(bar->rect, false, [&](const QRect& rect) {
      if (piece_.size() != rect.size()) piece_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
      piece_.fill(Qt::transparent);
      {
        QPainter on_piece(&piece_);
        on_piece.setRenderHints(painter->renderHints());
        on_piece.translate(-rect.topLeft());
        QProxyStyle::drawComplexControl(control, option, &on_piece, widget);
      }
      painter->drawImage(rect.topLeft(), piece_);
    });
  }

  // Fusion's tab widget frame is drawn once for each piece of what the paint shows (see
  // clip_pieces), its shape as it is and the piece its clip: every pixel gets the style's own
  // drawing once. Drawn whole, its upright lines and its fill went to the painting threads at
  // each paint of a window that holds one (the chip's, the scope's) and under a page's widget
  // that repaints.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameTabWidget || !fusion_ || !option || !painter || option->rect.height() <= bar_piece ||
        !draws_pieces_as_they_are(*painter))
      return QProxyStyle::drawPrimitive(element, option, painter, widget);
    const QTransform to_device = painter->deviceTransform();
    QRegion shown(to_device.mapRect(option->rect));
    if (const QRegion system = painter->paintEngine()->systemClip(); !system.isEmpty()) shown &= system;
    // The clip's bounds: each piece keeps the clip itself, whatever its shape.
    if (painter->hasClipping()) shown &= to_device.mapRect(painter->clipBoundingRect()).toAlignedRect();
    // Each piece costs a whole drawing of the frame: a paint of many scattered parts is left whole.
    const std::vector<QRect> pieces = clip_pieces(shown, 48);
    if (pieces.empty()) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    const QTransform to_logical = to_device.inverted();
    for (const QRect& piece : pieces) {
      painter->save();
      painter->setClipRect(to_logical.mapRect(piece), Qt::IntersectClip);
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      painter->restore();
    }
  }

  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    switch (picture) {
      case SP_ToolBarHorizontalExtensionButton:
      case SP_ToolBarVerticalExtensionButton:
        // Only the file at the size drawn is read.
        if (QIcon files = picture_read_when_drawn(picture); !files.isNull()) return files;
        [[fallthrough]];
      case SP_TitleBarNormalButton:
      case SP_TitleBarCloseButton: return QIcon(new Tdeferred_icon(baseStyle(), picture, option, widget));
      case SP_MessageBoxInformation:
        // The style looks in the icon theme first and draws its own picture where the theme has
        // none: where the theme surely has none, its own picture, asked for without the theme.
        if (surely_not_in_theme(QStringLiteral("dialog-information"))) {
          const bool aware = QGuiApplication::desktopSettingsAware();
          QGuiApplication::setDesktopSettingsAware(false);
          QIcon own = QProxyStyle::standardIcon(picture, option, widget);
          QGuiApplication::setDesktopSettingsAware(aware);
          return own;
        }
        return QProxyStyle::standardIcon(picture, option, widget);
      default: return QProxyStyle::standardIcon(picture, option, widget);
    }
  }

private:
  bool fusion_;
  mutable QImage piece_;  // a scroll bar's piece, kept for the next one
};

}  // namespace

QIcon standard_icon_when_needed(QStyle::StandardPixmap picture) {
  return QIcon(new Tdeferred_icon(nullptr, picture, nullptr, nullptr));
}

void defer_standard_icons() {
  QStyle* style = QApplication::style();
  // Qt's own styles, whose pictures of these come from Qt's own files.
  const QString name = style ? style->name() : QString();
  if (name.compare("fusion", Qt::CaseInsensitive) != 0 && name.compare("windows", Qt::CaseInsensitive) != 0) return;
  QApplication::setStyle(new Tdeferring_style(name));
}

const QStyle& drawing_style(const QStyle& style) {
  const auto* deferring = dynamic_cast<const Tdeferring_style*>(&style);
  return deferring ? *deferring->baseStyle() : style;
}

}  // namespace pqt
