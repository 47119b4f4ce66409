#include "circuit_memo.h"

#include "printer.h"

#include "guarded.h"
#include "host.h"
#include "qt_host.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPagedPaintDevice>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

bool print_plain_text(QPagedPaintDevice& printer, const QStringList& lines) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  painter.setFont(font);
  const QFontMetrics metrics(font, &printer);
  const int line_height = metrics.lineSpacing();
  const int page_height = painter.viewport().height();
  int y = metrics.ascent();
  for (const QString& line : lines) {
    if (y > page_height) {
      printer.newPage();
      y = metrics.ascent();
    }
    painter.drawText(0, y, "       " + line);
    y += line_height;
  }
  return painter.end();
}

TForm_memo::TForm_memo(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_memo");
  setWindowTitle("Simulation Circuit Overview");
  auto* layout = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(false);
  layout->addWidget(Memo1, 1);
  auto* row = new QHBoxLayout;
  auto* print = new QPushButton("Print", this);
  print->setObjectName("knop_print");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Knop_close");
  row->addStretch();
  row->addWidget(print);
  row->addWidget(close);
  layout->addLayout(row);
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar1");
  layout->addWidget(status_);
  connect(print, &QPushButton::clicked, this, [this] { run_guarded([&] { knop_printClick(); }); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(600, 450);
}

void TForm_memo::set_lines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& l : lines) text << QString::fromStdString(l);
  Memo1->setPlainText(text.join('\n'));
}

QStringList TForm_memo::lines() const { return Memo1->toPlainText().split('\n'); }

void TForm_memo::knop_printClick() {
  if (!printer_) return;
  Iprinter* printer = printer_();
  if (!printer || !print_plain_text(printer->device(), lines())) host().show_message("The printer could not be opened");
}

void TForm_memo::show_modal() {
  if (Tqt_host::noninteractive()) {
    show();
    return;
  }
  exec();
}
