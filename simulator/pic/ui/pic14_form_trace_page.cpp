// Tform_PIC14's "Trace" page: the switch, the trace lines and their copy to
// the clipboard or a file.
#include "pic14_form.h"

#include "base/ini.h"
#include "host.h"
#include "pic14_form_internal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

using pic14_form::qs;
using pic14_form::set_tab_width;

// "Trace": the switch, the two copy buttons and the lines.
void Tform_PIC14::create_trace_page() {
  auto* trace = new QWidget;
  PageControl1->addTab(trace, "Trace");
  auto* trace_layout = new QVBoxLayout(trace);
  trace_layout->setContentsMargins(0, 0, 0, 0);
  auto* trace_row = new QHBoxLayout;
  cb_trace = new QCheckBox("Trace", trace);
  cb_trace->setObjectName("cb_trace");
  connect(cb_trace, &QCheckBox::clicked, this, [this] { guarded([&] { cb_traceClick(); }); });
  knop_trace_clipboard = new QPushButton("Clipboard", trace);
  knop_trace_clipboard->setObjectName("knop_trace_clipboard");
  connect(knop_trace_clipboard, &QPushButton::clicked, this, &Tform_PIC14::knop_trace_clipboardClick);
  knop_trace_save = new QPushButton("Save", trace);
  knop_trace_save->setObjectName("knop_trace_save");
  connect(knop_trace_save, &QPushButton::clicked, this, &Tform_PIC14::knop_trace_saveClick);
  trace_row->addWidget(cb_trace);
  trace_row->addWidget(knop_trace_clipboard);
  trace_row->addWidget(knop_trace_save);
  trace_layout->addLayout(trace_row);
  lb_trace = new QListWidget(trace);
  lb_trace->setObjectName("lb_trace");
  set_tab_width(lb_trace, 35);
  trace_layout->addWidget(lb_trace, 1);
  Memo_trace = new QPlainTextEdit(trace);
  Memo_trace->setObjectName("Memo_trace");
  Memo_trace->hide();
}

void Tform_PIC14::cb_traceClick() {
  if (!device_ || !cb_trace->isEnabled()) return;
  device_->set_trace(cb_trace->isChecked());
  trace_shown_ = UINT64_MAX;
  lb_trace->clear();
  lb_trace->addItem(qs(device_->trace_header()));
}

void Tform_PIC14::knop_trace_clipboardClick() {
  QStringList lines;
  for (int i = 0; i < lb_trace->count(); ++i) lines << lb_trace->item(i)->text();
  Memo_trace->setPlainText(lines.join('\n'));
  QApplication::clipboard()->setText(Memo_trace->toPlainText());
}

void Tform_PIC14::knop_trace_saveClick() {
  guarded([&] {
    const QString file = choose_save(QString(), {"Text Files (*.txt)", "All Files (*)"});
    if (file.isEmpty()) return;
    QStringList lines;
    for (int i = 0; i < lb_trace->count(); ++i) lines << lb_trace->item(i)->text();
    Memo_trace->setPlainText(lines.join('\n'));
    try {
      base::write_file_atomic(file.toStdString(), Memo_trace->toPlainText().toStdString() + "\n");
    } catch (const std::exception& e) {
      host().show_message("Cannot write " + file.toStdString() + ": " + e.what());
    }
  });
}
