#include "dev_rs232_form.h"

#include "dev_rs232.h"
#include "device_forms.h"
#include "serial_port_qt.h"
#include "shapemore.h"

#include "qt/combo_completion.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

QToolButton* speed_button(QWidget* parent, const char* name, const char* caption, bool down) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(true);
  b->setChecked(down);
  return b;
}
}  // namespace

TForm_dev_RS232::TForm_dev_RS232(Tdevice_RS232& device, QMdiArea& area) : TForm_device(device, area, "Form_dev_RS232") {
  // Building the controls resizes the window; the stored size comes last.
  const int width = device.window_width, height = device.window_height;
  CommPortDriver = new Tserial_port_qt(this);
  CommPortDriver->setObjectName("CommPortDriver");
  CommPortDriver->on_received = [this](const QByteArray& data) {
    guarded([&] {
      if (terminal())
        terminal()->port_received(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    });
  };
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  auto* TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  auto* TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  auto* TabSheet3 = new QWidget;
  TabSheet3->setObjectName("TabSheet3");
  PageControl->addTab(TabSheet1, "Terminal");
  PageControl->addTab(TabSheet2, "Settings");
  PageControl->addTab(TabSheet3, "Real");

  // Terminal.
  auto* Panel1 = new QWidget(TabSheet1);
  Panel1->setObjectName("Panel1");
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(2, 2, 2, 2);
  TShapemore* rxd = add_marker(Panel1, "Shape_IO0", Tdevice_RS232::pin_rxd, Tmarker_role::input);
  TShapemore* txd = add_marker(Panel1, "Shape_IO1", Tdevice_RS232::pin_txd, Tmarker_role::output);
  txd->set_brush_colour(255);
  Edit_Baudrate2 = new QLineEdit(Panel1);
  Edit_Baudrate2->setObjectName("Edit_Baudrate2");
  Edit_Baudrate2->setReadOnly(true);
  Edit_Baudrate2->setEnabled(false);
  Edit_Baudrate2->setFrame(false);
  auto* help = new QPushButton("?", Panel1);
  help->setObjectName("knop_help");
  help->setFixedWidth(22);
  connect(help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  top->addWidget(rxd);
  top->addWidget(Edit_Baudrate2, 1);
  top->addWidget(help);
  top->addWidget(txd);
  Splitter = new QSplitter(Qt::Vertical, TabSheet1);
  Splitter->setObjectName("Splitter");
  Memo_transmit = new QPlainTextEdit(Splitter);
  Memo_transmit->setObjectName("Memo_transmit");
  Memo_transmit->setMinimumHeight(30);
  Memo_transmit->installEventFilter(this);
  Memo_receive = new QPlainTextEdit(Splitter);
  Memo_receive->setObjectName("Memo_receive");
  Memo_receive->setReadOnly(true);
  Memo_receive->setMinimumHeight(30);
  Splitter->addWidget(Memo_transmit);
  Splitter->addWidget(Memo_receive);
  Splitter->setSizes({100, device.receive_height});
  connect(Splitter, &QSplitter::splitterMoved, this, [this] {
    if (terminal()) terminal()->receive_height = Memo_receive->height();
  });
  auto* t1 = new QVBoxLayout(TabSheet1);
  t1->setContentsMargins(0, 0, 0, 0);
  t1->addWidget(Panel1);
  t1->addWidget(Splitter, 1);

  // Settings.
  auto* s = new QGridLayout(TabSheet2);
  auto* tx_group = new QButtonGroup(this);
  sb_transmit_ascii = speed_button(TabSheet2, "sb_transmit_ascii", "ASCII", !device.transmit_hex);
  sb_transmit_hex = speed_button(TabSheet2, "sb_transmit_hex", "hex", device.transmit_hex);
  tx_group->addButton(sb_transmit_ascii);
  tx_group->addButton(sb_transmit_hex);
  sb_transmit_invert = speed_button(TabSheet2, "sb_transmit_invert", "invert", device.transmit_inverted);
  auto* rx_group = new QButtonGroup(this);
  sb_receive_ascii = speed_button(TabSheet2, "sb_receive_ascii", "ASCII", !device.receive_hex);
  sb_receive_hex = speed_button(TabSheet2, "sb_receive_hex", "hex", device.receive_hex);
  rx_group->addButton(sb_receive_ascii);
  rx_group->addButton(sb_receive_hex);
  sb_receive_invert = speed_button(TabSheet2, "sb_receive_invert", "invert", device.receive_inverted);
  for (QToolButton* b : {sb_transmit_ascii, sb_transmit_hex})
    connect(b, &QToolButton::clicked, this, [this] { guarded([&] { sb_transmit_asciiClick(); }); });
  s->addWidget(new QLabel("transmit", TabSheet2), 0, 0);
  s->addWidget(sb_transmit_ascii, 0, 1);
  s->addWidget(sb_transmit_hex, 0, 2);
  s->addWidget(sb_transmit_invert, 0, 3);
  s->addWidget(new QLabel("receive", TabSheet2), 1, 0);
  s->addWidget(sb_receive_ascii, 1, 1);
  s->addWidget(sb_receive_hex, 1, 2);
  s->addWidget(sb_receive_invert, 1, 3);
  auto radio_group = [&](const char* name, std::initializer_list<const char*> items, QRadioButton** out, int selected) {
    auto* g = new QGroupBox("Send", TabSheet2);
    g->setObjectName(name);
    auto* l = new QVBoxLayout(g);
    int k = 0;
    for (const char* item : items) {
      auto* r = new QRadioButton(item, g);
      r->setChecked(k == selected);
      l->addWidget(r);
      out[k++] = r;
    }
    return g;
  };
  s->addWidget(radio_group("rg_send_direct", {"Direct", "after CR"}, send_direct_.data(), device.send_mode), 2, 0, 1,
               2);
  rg_send_CRLF = radio_group("rg_send_CRLF", {"no CR, LF", "CR", "CR + LF"}, send_crlf_.data(), device.send_crlf);
  s->addWidget(rg_send_CRLF, 2, 2, 1, 2);
  s->addWidget(new QLabel("baudrate", TabSheet2), 3, 0);
  Edit_Baudrate = new QLineEdit(QString::fromStdString(device.baud_text), TabSheet2);
  Edit_Baudrate->setObjectName("Edit_Baudrate");
  connect(Edit_Baudrate, &QLineEdit::returnPressed, this, [this] { guarded([&] { Edit_Baudrate2KeyDown(); }); });
  s->addWidget(Edit_Baudrate, 3, 1, 1, 2);
  s->addWidget(new QLabel("deviation", TabSheet2), 4, 0);
  Edit_deviation = new QLineEdit(QString::fromStdString(device.deviation_text), TabSheet2);
  Edit_deviation->setObjectName("Edit_deviation");
  connect(Edit_deviation, &QLineEdit::returnPressed, this, [this] { guarded([&] { Edit_deviationKeyDown(); }); });
  s->addWidget(Edit_deviation, 4, 1, 1, 2);
  UpDown_error = new QSpinBox(TabSheet2);
  UpDown_error->setObjectName("UpDown_error");
  UpDown_error->setRange(-1, 1);
  UpDown_error->setValue(0);
  UpDown_error->setFixedWidth(18);  // arrows only
  connect(UpDown_error, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown_errorClick(v); }); });
  s->addWidget(UpDown_error, 4, 3);
  auto* SpeedButton1 = new QPushButton("?", TabSheet2);
  SpeedButton1->setObjectName("SpeedButton1");
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  s->addWidget(SpeedButton1, 5, 0);
  auto* Label3 = new QLabel("V0.4", TabSheet2);
  Label3->setObjectName("Label3");
  s->addWidget(Label3, 5, 3);

  // Real.
  auto* r = new QGridLayout(TabSheet3);
  auto* GroupBox_commport = new QGroupBox("RS232 port", TabSheet3);
  GroupBox_commport->setObjectName("GroupBox_commport");
  auto* ports = new QGridLayout(GroupBox_commport);
  for (int n = 0; n <= 8; ++n) {
    auto* b = new QRadioButton(n == 0 ? QString("Not Connected") : QString("Comm %1").arg(n), GroupBox_commport);
    b->setObjectName(n == 0 ? QString("RB_comm0") : QString("rb_comm%1").arg(n));
    b->setChecked(n == 0);
    connect(b, &QRadioButton::clicked, this, [this, b] { guarded([&] { rb_comm1Click(b); }); });
    ports->addWidget(b, n == 0 ? 0 : (n + 1) / 2, n == 0 ? 0 : (n + 1) % 2);
    comm_[size_t(n)] = b;
  }
  r->addWidget(GroupBox_commport, 0, 0, 1, 2);
  r->addWidget(new QLabel("Baudrate", TabSheet3), 1, 0);
  combo_baudrate = new QComboBox(TabSheet3);
  combo_baudrate->setObjectName("combo_baudrate");
  combo_baudrate->setEditable(true);
  pqt::offer_completion(*combo_baudrate);
  for (const char* item : Tdevice_RS232::port_baud_items) combo_baudrate->addItem(item);
  connect(combo_baudrate, &QComboBox::activated, this, [this] { guarded([&] { combo_baudrateClick(); }); });
  connect(combo_baudrate->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { guarded([&] { combo_baudrateClick(); }); });
  r->addWidget(combo_baudrate, 1, 1);
  r->addWidget(new QLabel("Edit custom values", TabSheet3), 2, 1);
  r->addWidget(new QLabel("Then Press Enter", TabSheet3), 3, 1);

  auto* StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  status_[0] = new QLabel("Transmit", StatusBar);
  status_[1] = new QLabel("Receive", StatusBar);
  StatusBar->addWidget(status_[0], 1);
  StatusBar->addWidget(status_[1], 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(PageControl, 1);
  outer->addWidget(StatusBar);
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    guarded([&] {
      if (last_page_ == settings_page_) PageControlChanging();
      last_page_ = page;
    });
  });

  // Ports that cannot be opened now keep their buttons disabled.
  for (int n = 1; n <= 8; ++n) comm_[size_t(n)]->setEnabled(CommPortDriver->can_open(n));
  device.set_port(CommPortDriver);
  // The settings are applied again now that the bridge exists, so that a
  // port stored in the circuit file opens.
  device.apply_settings();
  PageControl->setCurrentIndex(0);
  set_caption(device.caption());
  finish_create();
  sub_window()->resize(width, height);
}

TForm_dev_RS232::~TForm_dev_RS232() {
  if (terminal()) terminal()->set_port(nullptr);
}

Tdevice_RS232* TForm_dev_RS232::terminal() const { return static_cast<Tdevice_RS232*>(device_); }

void TForm_dev_RS232::read_settings_page() {
  Tdevice_RS232* d = terminal();
  d->transmit_hex = sb_transmit_hex->isChecked();
  d->transmit_inverted = sb_transmit_invert->isChecked();
  d->receive_hex = sb_receive_hex->isChecked();
  d->receive_inverted = sb_receive_invert->isChecked();
  d->send_mode = send_direct_[1]->isChecked() ? 1 : 0;
  d->send_crlf = send_crlf_[2]->isChecked() ? 2 : send_crlf_[1]->isChecked() ? 1 : 0;
  d->baud_text = Edit_Baudrate->text().toStdString();
  d->deviation_text = Edit_deviation->text().toStdString();
}

void TForm_dev_RS232::PageControlChanging() {
  if (!terminal()) return;
  read_settings_page();
  terminal()->apply_settings();
}

void TForm_dev_RS232::Edit_Baudrate2KeyDown() {
  if (!terminal()) return;
  terminal()->baud_text = Edit_Baudrate->text().toStdString();
  terminal()->baud_entered();
  Edit_Baudrate->setText(QString::fromStdString(terminal()->baud_text));
}

void TForm_dev_RS232::Edit_deviationKeyDown() {
  if (!terminal()) return;
  terminal()->deviation_text = Edit_deviation->text().toStdString();
  terminal()->deviation_entered();
  Edit_deviation->setText(QString::fromStdString(terminal()->deviation_text));
}

void TForm_dev_RS232::UpDown_errorClick(int position) {
  if (!terminal() || position == 0) return;
  terminal()->deviation_step(position > 0);
  const QSignalBlocker b(UpDown_error);
  UpDown_error->setValue(0);
  Edit_deviation->setText(QString::fromStdString(terminal()->deviation_text));
}

void TForm_dev_RS232::sb_transmit_asciiClick() { rg_send_CRLF->setEnabled(sb_transmit_ascii->isChecked()); }

void TForm_dev_RS232::rb_comm1Click(QRadioButton* button) {
  if (!terminal()) return;
  // The port number is the eighth character of the button's name.
  const QString n = button->objectName().mid(7, 1);
  terminal()->choose_port(n.toInt());
}

void TForm_dev_RS232::combo_baudrateClick() {
  if (terminal()) terminal()->port_baud_chosen(combo_baudrate->currentText().toStdString());
}

void TForm_dev_RS232::knop_helpClick() { show_help_page("Benchora_devices_communication.htm"); }

bool TForm_dev_RS232::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo_transmit && event->type() == QEvent::KeyPress && terminal()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter || (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 256)) {
      const std::string last_line = Memo_transmit->document()->lastBlock().text().toLatin1().toStdString();
      guarded([&] { terminal()->key_typed(enter ? '\r' : char(text[0].unicode()), last_line); });
    }
  }
  return TForm_device::eventFilter(watched, event);
}

void TForm_dev_RS232::resizeEvent(QResizeEvent* event) {
  TForm_device::resizeEvent(event);
  FormResize();
}

void TForm_dev_RS232::FormResize() {
  Tdevice_RS232* d = terminal();
  if (!d) return;
  const int m = std::max(1, Memo_receive->fontMetrics().horizontalAdvance('M'));
  d->chars_per_line = std::max(1, Memo_receive->viewport()->width() / m);
  // At least 90 pixels stay above the received text.
  if (height() - Memo_receive->height() < 90) {
    const int receive = std::max(30, height() - 90);
    Splitter->setSizes({std::max(30, Splitter->height() - receive), receive});
  }
  if (sub_window()) {
    d->window_width = sub_window()->width();
    d->window_height = sub_window()->height();
  }
}

void TForm_dev_RS232::show_receive() {
  Tdevice_RS232* d = terminal();
  const auto& lines = d->receive_lines;
  if (lines.size() < shown_lines_ || shown_lines_ == 0) {
    QStringList all;
    for (const std::string& l : lines) all << latin1(l);
    Memo_receive->setPlainText(all.join('\n'));
  } else {
    // The last shown line may have grown; later lines are new.
    QTextCursor c(Memo_receive->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(latin1(lines[shown_lines_ - 1]));
    for (size_t i = shown_lines_; i < lines.size(); ++i) c.insertText("\n" + latin1(lines[i]));
  }
  shown_lines_ = lines.size();
  Memo_receive->verticalScrollBar()->setValue(Memo_receive->verticalScrollBar()->maximum());
}

void TForm_dev_RS232::refresh() {
  Tdevice_RS232* d = terminal();
  if (!d) return;
  Edit_Baudrate2->setText(QString::fromStdString(d->baud_text));
  if (!Edit_deviation->hasFocus()) Edit_deviation->setText(QString::fromStdString(d->deviation_text));
  if (!Edit_Baudrate->hasFocus()) Edit_Baudrate->setText(QString::fromStdString(d->baud_text));
  status_[0]->setText(QString::fromStdString(d->status_transmit));
  status_[1]->setText(QString::fromStdString(d->status_receive));
  {
    const QSignalBlocker b1(sb_transmit_ascii), b2(sb_transmit_hex), b3(sb_receive_ascii), b4(sb_receive_hex);
    sb_transmit_hex->setChecked(d->transmit_hex);
    sb_transmit_ascii->setChecked(!d->transmit_hex);
    sb_transmit_invert->setChecked(d->transmit_inverted);
    sb_receive_hex->setChecked(d->receive_hex);
    sb_receive_ascii->setChecked(!d->receive_hex);
    sb_receive_invert->setChecked(d->receive_inverted);
    send_direct_[size_t(d->send_mode == 1)]->setChecked(true);
    send_crlf_[size_t(std::clamp(d->send_crlf, 0, 2))]->setChecked(true);
    rg_send_CRLF->setEnabled(!d->transmit_hex);
  }
  const int port = d->real_port_number >= 0 && d->real_port_number <= 8 ? d->real_port_number : 0;
  if (!comm_[size_t(port)]->isChecked()) comm_[size_t(port)]->setChecked(true);
  if (combo_baudrate->currentText().toStdString() != d->real_port_baud_text && !combo_baudrate->hasFocus())
    combo_baudrate->setEditText(QString::fromStdString(d->real_port_baud_text));
  if (d->splitter_colour != splitter_shown_) {
    splitter_shown_ = d->splitter_colour;
    Splitter->setStyleSheet(
        QString("QSplitter::handle { background-color: %1; }").arg(device_colour(splitter_shown_).name()));
  }
  if (!d->transmit_echo.empty()) {
    Memo_transmit->moveCursor(QTextCursor::End);
    Memo_transmit->insertPlainText(latin1(d->transmit_echo));
    d->transmit_echo.clear();
  }
  show_receive();
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_RS232, TForm_dev_RS232>);
}  // namespace
