#include "ascii_chart_form.h"

#include "form_placement.h"

#include "logic/ascii_chart_rules.h"
#include "logic/form_storage.h"
#include "logic/program_folder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString section = QStringLiteral("frmAsciiChart");
}

// The grid of cells; y = 0 is the grid's top (25 pixels below the window's).
class TAsciiGrid : public QWidget {
public:
  explicit TAsciiGrid(TfrmAsciiChart& chart) : QWidget(&chart), chart_(chart) {
    setMouseTracking(true);
    setMinimumSize(400, 16 * 18);
  }
  TChartGeometry Geometry() const { return chart_geometry(width(), height() + chart_top, chart_top, 0); }
  int CodeAt(const QPoint& p) const { return chart_code_at(Geometry(), chart_.offset_, p.x(), p.y() + chart_top); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TChartGeometry g = Geometry();
    p.translate(0, -chart_top);  // cell rectangles count from the top of the window
    const QFont label_font(QStringLiteral("Sans Serif"), 8);
    QFont chart_font(chart_.font_name_, chart_.font_size_);
    for (int i = 0; i < 128; ++i) {
      const int code = chart_.offset_ + i;
      const int x = chart_column_of(i) * g.cell_width;
      const int y = chart_row_of(i) * g.cell_height + 25;
      p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
      p.setFont(label_font);
      p.drawText(QPoint(x + 2, y + 12), ascii_code_label(code, chart_.hex_));
      p.setPen(palette().color(QPalette::WindowText));
      const QRect r = chart_text_rect(g, i);
      if (code < 32) {
        p.setFont(label_font);
        p.drawText(r, Qt::AlignCenter, ascii_cell_name(code));
      } else {
        p.setFont(chart_font);
        p.drawText(r, Qt::AlignCenter, QString(QChar(code)));
      }
      const QRect cell(x, y, g.cell_width - 1, g.cell_height - 1);
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(cell.topLeft(), cell.topRight());
      p.drawLine(cell.topLeft(), cell.bottomLeft());
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(cell.topRight(), cell.bottomRight());
      p.drawLine(cell.bottomLeft(), cell.bottomRight());
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      QMenu menu(this);
      for (QAction* a : {chart_.actLow, chart_.actHigh, chart_.actDecimal, chart_.actHex}) menu.addAction(a);
      for (int size : {8, 10, 12}) {
        QAction* a = menu.addAction(QStringLiteral("Font Size := %1").arg(size));
        a->setCheckable(true);
        a->setChecked(chart_.font_size_ == size);
        connect(a, &QAction::triggered, &chart_, [this, size] { chart_.edFontSize->setValue(size); });
      }
      menu.addAction(chart_.actShowHints);
      menu.exec(e->globalPosition().toPoint());
      return;
    }
    const int code = CodeAt(e->position().toPoint());
    if (code >= 0) chart_.CellClicked(code);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int code = CodeAt(e->position().toPoint());
    if (code < 0 || code == chart_.hint_code_ || !chart_.isActiveWindow()) return;
    const QString text = chart_.HoverCell(code);
    if (text.isEmpty()) return;
    const TChartGeometry g = Geometry();
    const int i = code - chart_.offset_;
    const QPoint corner((chart_column_of(i) + 1) * g.cell_width, (chart_row_of(i) + 1) * g.cell_height);
    chart_.HintWindow->move(mapToGlobal(corner));
    chart_.HintWindow->show();
  }
  void resizeEvent(QResizeEvent*) override { update(); }

private:
  TfrmAsciiChart& chart_;
};

TfrmAsciiChart::TfrmAsciiChart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAsciiChart"));
  setWindowTitle(QStringLiteral("ASCII Chart"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ToolBar = new QToolBar(this);
  layout->addWidget(ToolBar);
  const auto action = [&](const char* caption, QActionGroup* group) {
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setCheckable(true);
    group->addAction(a);
    ToolBar->addAction(a);
    return a;
  };
  auto* ranges = new QActionGroup(this);
  actLow = action("Show Characters &0-127", ranges);
  actHigh = action("Show Characters &128-255", ranges);
  auto* bases = new QActionGroup(this);
  actDecimal = action("Character Values as &Decimal", bases);
  actHex = action("Character Values as &Hexadecimal", bases);
  actLow->setChecked(true);
  actDecimal->setChecked(true);
  actShowHints = new QAction(QStringLiteral("Show Hi&nts"), this);
  actShowHints->setObjectName(QStringLiteral("actShowHints"));
  actShowHints->setCheckable(true);
  actShowHints->setChecked(true);
  connect(actLow, &QAction::triggered, this, [this] { SetOffset(0); });
  connect(actHigh, &QAction::triggered, this, [this] { SetOffset(128); });
  connect(actDecimal, &QAction::triggered, this, [this] { SetHexadecimal(false); });
  connect(actHex, &QAction::triggered, this, [this] { SetHexadecimal(true); });
  connect(actShowHints, &QAction::toggled, this, [this](bool on) { show_hints_ = on; });

  cbxFontName = new QComboBox(this);
  cbxFontName->setObjectName(QStringLiteral("cbxFontName"));
  cbxFontName->setToolTip(QStringLiteral("Character Font"));
  QStringList families = QFontDatabase::families();
  families.removeDuplicates();
  families.sort(Qt::CaseInsensitive);
  cbxFontName->addItems(families);
  cbxFontName->view()->setMinimumWidth(175);
  connect(cbxFontName, &QComboBox::currentTextChanged, this, &TfrmAsciiChart::SetChartFont);
  ToolBar->addWidget(cbxFontName);
  edFontSize = new QSpinBox(this);
  edFontSize->setObjectName(QStringLiteral("edFontSize"));
  edFontSize->setRange(6, 20);
  edFontSize->setValue(10);
  connect(edFontSize, &QSpinBox::valueChanged, this, [this](int v) { SetFontSizeText(QString::number(v)); });
  ToolBar->addWidget(edFontSize);
  eChars = new QLineEdit(this);
  eChars->setObjectName(QStringLiteral("eChars"));
  ToolBar->addWidget(eChars);

  Grid = new TAsciiGrid(*this);
  layout->addWidget(Grid, 1);
  auto* bottom = new QHBoxLayout;
  lblInfo = new QLabel(QStringLiteral("Click a character to copy it into the box above."), this);
  cbCopyNum = new QCheckBox(QStringLiteral("Copy ASCII code on click"), this);
  cbCopyNum->setObjectName(QStringLiteral("cbCopyNum"));
  bottom->addWidget(lblInfo, 1);
  bottom->addWidget(cbCopyNum);
  layout->addLayout(bottom);

  HintWindow = new QLabel(this, Qt::ToolTip);
  HintWindow->setObjectName(QStringLiteral("HintWindow"));
  HintWindow->setAutoFillBackground(true);
  HintWindow->setBackgroundRole(QPalette::ToolTipBase);
  HintTimer = new QTimer(this);
  HintTimer->setObjectName(QStringLiteral("HintTimer"));
  HintTimer->setSingleShot(true);
  HintTimer->setInterval(3000);
  connect(HintTimer, &QTimer::timeout, this, &TfrmAsciiChart::HideHint);
  connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) HideHint();
  });
  setMinimumSize(400, 331);
  SetChartFont(QStringLiteral("Terminal"));
}

void TfrmAsciiChart::SetOffset(int offset) {
  offset_ = offset == 128 ? 128 : 0;
  (offset_ ? actHigh : actLow)->setChecked(true);
  Grid->update();
}

void TfrmAsciiChart::SetHexadecimal(bool hex) {
  hex_ = hex;
  (hex ? actHex : actDecimal)->setChecked(true);
  Grid->update();
}

void TfrmAsciiChart::SetChartFont(const QString& name) {
  if (name.isEmpty()) return;
  // The default "Terminal" is a Windows font; where there is none, the
  // system's fixed-width font stands in, under its real name.
  font_name_ = name == QLatin1String("Terminal") && !QFontDatabase::hasFamily(name)
                   ? QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()
                   : name;
  if (const int found = cbxFontName->findText(font_name_, Qt::MatchFixedString);
      found >= 0 && found != cbxFontName->currentIndex()) {
    const QSignalBlocker b(cbxFontName);
    cbxFontName->setCurrentIndex(found);
  }
  eChars->setFont(QFont(font_name_, eChars->font().pointSize()));
  Grid->update();
}

void TfrmAsciiChart::SetFontSizeText(const QString& text) {
  int size = font_size_;
  if (!valid_chart_font_size(text, size)) return;
  font_size_ = size;
  if (edFontSize->value() != size) edFontSize->setValue(size);
  Grid->update();
}

void TfrmAsciiChart::CellClicked(int code) {
  last_code_ = code;
  if (cbCopyNum->isChecked()) eChars->setText(QString::number(code));
  else eChars->setText(eChars->text() + QChar(code));
}

QString TfrmAsciiChart::HoverCell(int code) {
  HideHint();
  hint_code_ = code;
  HintTimer->start();
  if (!show_hints_) return {};
  const QString text = ascii_hover_text(code, font_name_);
  HintWindow->setText(text);
  // The character itself shows in the chart font; the table's texts in the usual one.
  HintWindow->setFont(code > 31 || font_name_ == QLatin1String("Terminal") ? QFont(font_name_, font_size_) : font());
  HintWindow->adjustSize();
  return text;
}

void TfrmAsciiChart::HideHint() {
  HintWindow->hide();
  hint_code_ = -1;
}

void TfrmAsciiChart::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmAsciiChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) HideHint();
  QDialog::changeEvent(event);
}

void TfrmAsciiChart::hideEvent(QHideEvent* event) {
  HideHint();
  try {
    SaveSettings();
  } catch (const std::exception&) {
    // The chart's placement is not worth a message on closing.
  }
  QDialog::hideEvent(event);
}

void TfrmAsciiChart::LoadSettings() {
  const base::Tini_document ini = base::Tini_file(settings_file_path().toStdString()).load();
  const int index = read_form_integer(ini, section, QStringLiteral("cmboItemIndex"), -1);
  if (index >= 0 && index < cbxFontName->count()) cbxFontName->setCurrentIndex(index);
  const QString name = index >= 0 && index < cbxFontName->count() ? cbxFontName->currentText()
                                                                  : QStringLiteral("Terminal");
  SetChartFont(name);
  int size = 10;
  const QString size_text = read_form_string(ini, section, QStringLiteral("edFontSize_Text"), QStringLiteral("10"));
  bool ok = false;
  size = size_text.trimmed().toInt(&ok);
  font_size_ = ok ? qBound(6, size, 20) : 10;
  edFontSize->setValue(font_size_);
  eChars->setText(read_form_string(ini, section, QStringLiteral("eChars_Text"), QString()));
  cbCopyNum->setChecked(read_form_bool(ini, section, QStringLiteral("cbCopyNum_Checked"), false));
  actShowHints->setChecked(read_form_bool(ini, section, QStringLiteral("actShowHints_Checked"), true));
  show_hints_ = actShowHints->isChecked();
  restore_placement(*this, ini, section, false);
}

void TfrmAsciiChart::SaveSettings() {
  TFormStorage(settings_file_path()).update([&](base::Tini_document& ini) {
    store_placement(*this, ini, section, false);
    write_form_string(ini, section, QStringLiteral("edFontSize_Text"), QString::number(font_size_));
    write_form_string(ini, section, QStringLiteral("eChars_Text"), eChars->text());
    write_form_bool(ini, section, QStringLiteral("cbCopyNum_Checked"), cbCopyNum->isChecked());
    write_form_bool(ini, section, QStringLiteral("actShowHints_Checked"), actShowHints->isChecked());
    write_form_string(ini, section, QStringLiteral("cbxFontName_Text"), cbxFontName->currentText());
    const int index = cbxFontName->findText(font_name_, Qt::MatchFixedString);
    write_form_integer(ini, section, QStringLiteral("cmboItemIndex"), index);
  });
}
