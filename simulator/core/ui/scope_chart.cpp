// The chart of the scope window: its header, the image and the position
// bar, and the pixels of the samples, painted whole or a run's new rows.
#include "scope_form.h"

#include "base/numbers.h"
#include "qt/qt_colour.h"
#include "sim_values.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

enum { colour_background, colour_high, colour_low, colour_analog, colour_baseline, colour_left, colour_right };

int32_t round_int(double v) { return base::round_half_even_32(v); }

// The x step before bit i (most significant first) of a signal of `bits`
// bits: a wider gap starts each group of four.
int bit_step(int bits, int i) { return (bits - i) % 4 == 0 ? 8 : 4; }

// Width of a signal's column: its bits (or the analog trace) and the gap.
int column_width(const tsignals& s) {
  if (s.analog()) return 61;
  const int bits = s.draw_bits();
  int x = 0;
  for (int i = 0; i < bits; ++i) x += bit_step(bits, i);
  return x + 10;
}

// A mark from row y0 to y1; one pixel when they are the same row.
void mark(QPainter& p, int x, int y0, int y1) {
  if (y0 == y1) p.drawPoint(x, y0);
  else p.drawLine(x, y0, x, y1);
}

}  // namespace

// Header

Tscope_header::Tscope_header(TForm_scope& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFixedHeight(fontMetrics().height() + 6);
}

int Tscope_header::section_at(int x) const {
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].left < x && sections[i].left + sections[i].width > x) return int(i);
  return -1;
}

void Tscope_header::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  for (const Tsection& s : sections) {
    const QRect r(s.left, 0, s.width, height());
    if (s.owner_drawn) p.fillRect(r, QColor(0, 255, 255));
    p.setPen(palette().windowText().color());
    p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, s.text);
    p.setPen(palette().mid().color());
    p.drawLine(r.right(), 0, r.right(), height());
  }
}

void Tscope_header::mousePressEvent(QMouseEvent* e) {
  const int x = int(e->position().x());
  if (e->button() == Qt::RightButton) {
    form_.header_popup(section_at(x), e->globalPosition().toPoint());
    return;
  }
  drag_from_ = section_at(x);
}

void Tscope_header::mouseReleaseEvent(QMouseEvent* e) {
  const int to = section_at(int(e->position().x()));
  if (e->button() == Qt::LeftButton && drag_from_ >= 0 && to >= 0 && to != drag_from_)
    form_.header_drag(drag_from_, to);
  drag_from_ = -1;
}

// Images

Tscope_image::Tscope_image(TForm_scope& form, bool position_bar, QWidget* parent)
    : QWidget(parent), form_(form), position_bar_(position_bar) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (position_bar) setFixedWidth(10);
  else setMinimumSize(60, 60);
}

void Tscope_image::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (position_bar_) {
    p.drawImage(0, 0, form_.position_image_);
    return;
  }
  if (form_.image_.isNull()) return;
  // Only what the update asked for: during a run, the rows it added.
  const QRect r = e->rect() & form_.image_.rect();
  const Tscope& s = form_.scope_;
  if (s.view.left_marker < 0 && s.view.right_marker < 0) {
    p.drawImage(r.topLeft(), form_.image_, r);
    return;
  }
  // The markers invert what lies under them, as an XOR pen does.
  QImage shown = form_.image_.copy(r);
  QPainter q(&shown);
  q.translate(-r.topLeft());
  q.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (s.view.left_marker >= 0) {
    q.setPen(pqt::to_qcolor(s.table.colours[colour_left]));
    q.drawLine(0, s.view.left_marker, form_.image_.width(), s.view.left_marker);
  }
  if (s.view.right_marker >= 0) {
    q.setPen(pqt::to_qcolor(s.table.colours[colour_right]));
    q.drawLine(0, s.view.right_marker, form_.image_.width(), s.view.right_marker);
  }
  q.end();
  p.drawImage(r.topLeft(), shown);
}

void Tscope_image::mousePressEvent(QMouseEvent* e) {
  const int y = int(e->position().y());
  if (position_bar_) form_.position_bar_click(y);
  else form_.image_mouse_down(e->button(), y);
}

void Tscope_image::mouseMoveEvent(QMouseEvent* e) {
  if (!position_bar_) form_.image_mouse_move(int(e->position().y()));
}

void Tscope_image::mouseReleaseEvent(QMouseEvent*) {
  if (!position_bar_) form_.image_mouse_up();
}

void Tscope_image::resizeEvent(QResizeEvent*) {
  if (position_bar_) {
    form_.position_image_ = QImage(size(), QImage::Format_RGB32);
    form_.draw_position_bar();
  } else {
    form_.image_resized(size());
  }
}

// Drawing

void TForm_scope::fill_background() {
  if (!image_.isNull()) image_.fill(pqt::to_qcolor(scope_.table.colours[colour_background]));
}

void TForm_scope::draw_position_bar() {
  scope_.view.clamp_view();
  if (position_image_.isNull()) return;
  position_image_.fill(Qt::black);
  QPainter p(&position_image_);
  const int length = std::max(scope_.view.position_bar_length(), 1);
  p.fillRect(0, scope_.view.view_position, position_image_.width(), length, QColor(0, 255, 255));
  p.end();
  Image_pos->update();
}

TForm_scope::Tpens TForm_scope::pens() const {
  const auto& c = scope_.table.colours;
  Tpens p{pqt::to_qcolor(c[colour_background]), pqt::to_qcolor(c[colour_high]), pqt::to_qcolor(c[colour_low]),
          pqt::to_qcolor(c[colour_analog]), pqt::to_qcolor(c[colour_baseline])};
  p.background_rgb = p.background.rgb();
  p.high_rgb = p.high.rgb();
  p.low_rgb = p.low.rgb();
  return p;
}

void TForm_scope::paint_sample(const Tpens& c, int32_t sample, int from_y, int y0, int y1,
                               std::array<int32_t, scope_max_signals>& last_analog, Tlog_hints& hints) {
  // A bit's mark is a pixel in each of the rows y0 to y1, written straight
  // into them. An analog trace is a line: a painter draws it, begun for it
  // and ended before the next mark is written.
  const int width = image_.width(), top = std::max(y0, 0), bottom = std::min(y1, image_.height() - 1);
  uchar* const pixels = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  std::optional<QPainter> painter;
  auto column = [&](int x, QRgb colour) {
    if (x < 0 || x >= width) return;
    for (int y = top; y <= bottom; ++y) reinterpret_cast<QRgb*>(pixels + y * stride)[x] = colour;
  };
  int x = 0;
  for (int32_t n = 0; n < scope_.table.count; ++n) {
    const tsignals& s = scope_.table.records[size_t(n)];
    // A column right of the image shows nothing; an analog trace there
    // still moves on, for the rows after a wider image.
    if (x >= width && !s.analog()) {
      x += column_width(s);
      continue;
    }
    const int32_t v = scope_.recorder.sample_at(n, sample, hints[size_t(n)]);
    if (s.analog()) {
      if (!painter) painter.emplace(&image_);
      const int32_t to = v / 20;
      painter->setPen(c.analog);
      painter->drawLine(x + last_analog[size_t(n)], from_y, x + to, y1);
      last_analog[size_t(n)] = to;
      painter->setPen(c.baseline);
      mark(*painter, x + 25, y0, y1);
      x += 61;
      continue;
    }
    painter.reset();
    const int bits = s.draw_bits();
    const uint32_t mask = s.draw_mask();
    const uint32_t value = uint16_t(v);
    for (int i = 0; i < bits; ++i) {
      x += bit_step(bits, i);
      column(x, (value << i) & mask ? c.high_rgb : c.low_rgb);
    }
    x += 10;
  }
}

void TForm_scope::redraw() {
  if (!simulation_running) live_timer_->stop();
  draw_position_bar();
  if (image_.isNull()) return;
  fill_background();
  const int h = scope_.view.live.image_height;
  int32_t m = scope_.view.first_sample_of_view();
  int step = 1, rows = h, per_row = 1;
  if (scope_.view.zoom_value >= 1) {
    per_row = std::max(round_int(scope_.view.zoom_value), 1);
  } else {
    step = std::max(round_int(1 / scope_.view.zoom_value), 1);
    rows = h / step;
  }
  std::array<int32_t, scope_max_signals> last = scope_.view.last_analog;
  const Tpens c = pens();
  Tlog_hints hints{};
  for (int row = 0; row < rows; ++row) {
    paint_sample(c, m, row * step, row * step, row * step + step, last, hints);
    m = (m + per_row) % scope_history;
  }
  scope_.view.last_analog = last;
  Label1->setText(QString::number(ms_count));
  label_compression->setText(QString::fromStdString(scope_.view.compression_caption()));
  Image->update();
}

void TForm_scope::paint_live_rows() {
  Label1->setText(QString::number(ms_count));
  const uint64_t fresh = scope_.view.live.rows_drawn - rows_painted_;
  rows_painted_ = scope_.view.live.rows_drawn;
  if (fresh == 0 || image_.isNull()) return;
  const int h = scope_.view.live.image_height;
  const int n = int(std::min<uint64_t>(fresh, uint64_t(h)));
  const int live_row = scope_.view.live.live_row;
  const Tpens c = pens();
  Tlog_hints hints{};
  for (int i = n - 1; i >= 0; --i) {
    const int row = ((live_row - 1 - i) % h + h) % h;
    const int32_t sample = scope_.view.live.row_sample[size_t(row) % scope_.view.live.row_sample.size()];
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(row));
    std::fill(line, line + image_.width(), c.background_rgb);
    paint_sample(c, sample, row - 1, row, row, scope_.view.last_analog, hints);
  }
  // The widget repaints these rows alone, and the row above each run of
  // them, where the first one's analog traces start.
  const int first = live_row - n - 1;
  const int w = image_.width();
  if (n + 1 >= h) {
    Image->update();
  } else if (first >= 0) {
    Image->update(0, first, w, n + 1);
  } else {
    Image->update(QRegion(0, 0, w, live_row) + QRegion(0, first + h, w, -first));
  }
}

void TForm_scope::image_resized(const QSize& size) {
  image_ = QImage(size, QImage::Format_RGB32);
  // The live rows remember their samples for at most this many rows.
  scope_.view.live.image_height = std::clamp(size.height(), 1, int(scope_.view.live.row_sample.size()));
  scope_.view.forget_markers();
  update_labels();
  fill_background();
  if (!simulation_running) redraw();
}

void TForm_scope::header_changed() {
  HeaderControl1->sections.clear();
  int x = 0;
  for (int32_t n = 1; n <= scope_.table.count; ++n) {
    const tsignals& s = scope_.table.records[size_t(n - 1)];
    Tscope_header::Tsection section;
    section.text = QString::fromStdString(scope_.table.section_text(n));
    section.left = x;
    section.width = column_width(s);
    section.owner_drawn = s.d2a;
    x += section.width;
    HeaderControl1->sections.push_back(section);
  }
  // The header starts where the chart does.
  HeaderControl1->setContentsMargins(0, 0, 0, 0);
  HeaderControl1->update();
  Label_names->setText(QString::fromStdString(scope_.table.names_line()));
  if (page_ == 1) fill_breakpoint_grid();
}
