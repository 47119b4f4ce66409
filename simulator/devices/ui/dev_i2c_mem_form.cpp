#include "dev_i2c_mem_form.h"

#include "sim_file.h"
#include "dev_i2c_mem.h"
#include "device_file_guard.h"
#include "device_forms.h"
#include "pin_levels.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
bool run_save_dialog(QString& path) {
  const QString chosen = QFileDialog::getSaveFileName(nullptr, "Memory file", path);
  if (chosen.isEmpty()) return false;
  path = chosen;
  return true;
}
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
}  // namespace

std::function<bool(QString& path)> TForm_dev_I2Cmem::choose_file = run_save_dialog;

TForm_dev_I2Cmem::TForm_dev_I2Cmem(Tdevice_I2C_mem& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_I2Cmem") {
  // Building the controls resizes the window; the stored size comes last.
  const int width = device.window_width, height = device.window_height;
  pagecontrol = new QTabWidget(this);
  pagecontrol->setObjectName("pagecontrol");
  auto* Tab_display = new QWidget;
  Tab_display->setObjectName("Tab_display");
  auto* Tab_memory = new QWidget;
  Tab_memory->setObjectName("Tab_memory");
  auto* tab_codes = new QWidget;
  tab_codes->setObjectName("tab_codes");
  pagecontrol->addTab(Tab_display, "Setting");
  pagecontrol->addTab(Tab_memory, "Memory");
  pagecontrol->addTab(tab_codes, "Commands");
  connect(pagecontrol, &QTabWidget::currentChanged, this, [this](int i) { guarded([&] { pagecontrolChange(i); }); });

  // Setting page.
  auto* data_label = new QLabel("Data", Tab_display);
  data_label->setGeometry(16, 4, 40, 14);
  add_marker(Tab_display, "Shape_IO0", Tdevice_I2C_mem::pin_sda, Tmarker_role::input)->move(2, 6);
  // The data pin's output side: red, a click acts as one on Shape_IO0.
  auto* out = add_marker(Tab_display, "ShapeIOa0", Tdevice_I2C_mem::pin_sda, Tmarker_role::output);
  out->set_brush_colour(255);
  out->move(56, 6);
  connect(out, &TShapemore::mouse_down, this, [this](TShapemore* m, QMouseEvent*) { input_marker_mouse_down(m); });
  auto* clock_label = new QLabel("clock", Tab_display);
  clock_label->setGeometry(16, 24, 40, 14);
  add_marker(Tab_display, "Shape_IO1", Tdevice_I2C_mem::pin_scl, Tmarker_role::input)->move(2, 26);
  combo_device = new QComboBox(Tab_display);
  combo_device->setObjectName("combo_device");
  for (const char* n : Tdevice_I2C_mem::device_names) combo_device->addItem(n);
  combo_device->setCurrentIndex(device.device_choice);
  combo_device->setGeometry(80, 4, 130, 20);
  connect(combo_device, &QComboBox::currentIndexChanged, this,
          [this](int i) { guarded([&] { combo_deviceChange(i); }); });
  auto* file_label = new QLabel("filename", Tab_display);
  file_label->setGeometry(80, 28, 60, 14);
  Edit_filnam = new QLineEdit(QString::fromStdString(device.file_name), Tab_display);
  Edit_filnam->setObjectName("Edit_filnam");
  Edit_filnam->setGeometry(80, 44, 130, 20);
  connect(Edit_filnam, &QLineEdit::textEdited, this, [this](const QString& t) {
    guarded([&] {
      if (memory()) memory()->file_name = t.toStdString();
    });
  });
  auto* browse = new QPushButton("Browse", Tab_display);
  browse->setObjectName("knop_browse_prog_doc");
  browse->setGeometry(80, 66, 60, 20);
  connect(browse, &QPushButton::clicked, this, [this] { guarded([&] { knop_browse_prog_docClick(); }); });
  auto* rg = new QGroupBox("Write Delay", Tab_display);
  rg->setObjectName("rg_write_delay");
  rg->setGeometry(216, 0, 130, 86);
  auto* rg_layout = new QVBoxLayout(rg);
  rg_layout->setContentsMargins(6, 2, 6, 2);
  rg_layout->setSpacing(0);
  for (int k = 0; k < 3; ++k) {
    auto* r = new QRadioButton(Tdevice_I2C_mem::delay_names[k], rg);
    r->setChecked(k == device.delay_choice);
    connect(r, &QRadioButton::toggled, this, [this, k](bool on) {
      guarded([&] {
        if (on && memory()) memory()->delay_choice = k;
      });
    });
    rg_layout->addWidget(r);
    delays_[size_t(k)] = r;
  }
  auto* Panel_address = new QWidget(Tab_display);
  Panel_address->setObjectName("Panel_address");
  Panel_address->setGeometry(2, 48, 70, 36);
  auto* address_label = new QLabel("A2  A1  A0", Panel_address);
  address_label->setGeometry(0, 0, 70, 14);
  for (int k = 0; k < 3; ++k) {
    TShapemore* m = add_marker(Panel_address, QString("Shape_IO%1").arg(4 - k), 4 - k, Tmarker_role::input);
    m->SetShape(sttriangle_up);
    m->move(2 + 20 * k, 18);
  }
  // Memory and Commands pages.
  for (auto [page, name] : {std::pair{Tab_memory, "lb_mem"}, std::pair{tab_codes, "lb"}}) {
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    if (page == Tab_memory) list->setFont(mono);
    l->addWidget(list);
    (page == Tab_memory ? lb_mem : lb) = list;
  }
  lb->setFlow(QListView::TopToBottom);
  lb->setWrapping(true);
  lb->setResizeMode(QListView::Adjust);
  // Outside the pages.
  auto* bottom = new QWidget(this);
  auto* bottom_layout = new QHBoxLayout(bottom);
  bottom_layout->setContentsMargins(2, 0, 2, 2);
  knop_clear = new QPushButton("Clear", bottom);
  knop_clear->setObjectName("knop_clear");
  connect(knop_clear, &QPushButton::clicked, this, [this] { guarded([&] { knop_clearClick(); }); });
  Panel_format = new QWidget(bottom);
  Panel_format->setObjectName("Panel_format");
  auto* format_layout = new QHBoxLayout(Panel_format);
  format_layout->setContentsMargins(0, 0, 0, 0);
  rb_ASCII = new QRadioButton("ASCII", Panel_format);
  rb_ASCII->setObjectName("rb_ASCII");
  RB_hex = new QRadioButton("HEX", Panel_format);
  RB_hex->setObjectName("RB_hex");
  (device.ascii_view ? rb_ASCII : RB_hex)->setChecked(true);
  format_layout->addWidget(rb_ASCII);
  format_layout->addWidget(RB_hex);
  connect(rb_ASCII, &QRadioButton::toggled, this, [this] { guarded([&] { rb_ASCIIClick(); }); });
  // Shown with the page Setting, where the address inputs are.
  label_answers = new QLabel(bottom);
  label_answers->setObjectName("label_answers");
  // A narrow window cuts the line; the hint holds it whole.
  label_answers->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* help = new QPushButton("?", bottom);
  help->setObjectName("knop_help");
  connect(help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  bottom_layout->addWidget(knop_clear);
  bottom_layout->addWidget(Panel_format);
  bottom_layout->addWidget(label_answers, 1);
  bottom_layout->addStretch();
  bottom_layout->addWidget(help);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pagecontrol, 1);
  outer->addWidget(bottom);
  pagecontrolChange(0);
  set_caption(device.caption());
  finish_create();
  sub_window()->resize(width, height);
}

Tdevice_I2C_mem* TForm_dev_I2Cmem::memory() const { return static_cast<Tdevice_I2C_mem*>(device_); }

void TForm_dev_I2Cmem::combo_deviceChange(int index) {
  if (memory()) memory()->set_device_choice(index);
}

void TForm_dev_I2Cmem::rb_ASCIIClick() {
  if (memory()) memory()->set_ascii_view(rb_ASCII->isChecked());
}

void TForm_dev_I2Cmem::pagecontrolChange(int index) {
  Panel_format->setVisible(index == 1);
  label_answers->setVisible(index == 0);
  knop_clear->setVisible(index == 1 || index == 2);
}

void TForm_dev_I2Cmem::knop_clearClick() {
  Tdevice_I2C_mem* d = memory();
  if (!d) return;
  if (pagecontrol->currentIndex() == 2) d->clear_log();
  else if (pagecontrol->currentIndex() == 1) d->clear_memory();
}

void TForm_dev_I2Cmem::knop_browse_prog_docClick() {
  Tdevice_I2C_mem* d = memory();
  if (!d) return;
  QString path;
  const QString current = QString::fromStdString(absolute_path(d->file_name));
  if (!d->file_name.empty() && QFileInfo::exists(current)) path = current;
  if (!choose_file(path) || !file_name_fits_parameters(path.toStdString())) return;
  // The dialog's answer is the user's: the device may write it wherever it is.
  note_user_choice(path.toStdString());
  d->file_name = relative_path(path.toStdString());
  Edit_filnam->setText(QString::fromStdString(d->file_name));
}

void TForm_dev_I2Cmem::knop_helpClick() { show_help_page("Benchora_devices_I2C_memory.htm"); }

void TForm_dev_I2Cmem::resizeEvent(QResizeEvent* event) {
  TForm_device::resizeEvent(event);
  if (!memory() || !sub_window()) return;
  memory()->window_width = sub_window()->width();
  memory()->window_height = sub_window()->height();
  // The log shows as many columns as the window width holds 40 pixels.
  lb->setGridSize(QSize(std::max(40, width() / std::max(1, width() / 40)), QFontMetrics(lb->font()).height() + 2));
}

void TForm_dev_I2Cmem::refresh() {
  Tdevice_I2C_mem* d = memory();
  if (!d) return;
  {
    const QSignalBlocker b1(combo_device), b2(rb_ASCII), b3(RB_hex);
    combo_device->setCurrentIndex(d->device_choice);
    (d->ascii_view ? rb_ASCII : RB_hex)->setChecked(true);
    for (int k = 0; k < 3; ++k) {
      const QSignalBlocker b(delays_[size_t(k)]);
      delays_[size_t(k)]->setChecked(k == d->delay_choice);
    }
  }
  if (!Edit_filnam->hasFocus() && Edit_filnam->text().toStdString() != d->file_name)
    Edit_filnam->setText(QString::fromStdString(d->file_name));
  if (const QString answers = QString::fromStdString(d->address_text()); label_answers->text() != answers) {
    label_answers->setText(answers);
    label_answers->setToolTip(answers +
                              ". Wire A0, A1 and A2 to Ground or Vpos of the Power Supply, as the data "
                              "sheet asks; an input left unwired reads as 1.");
  }
  if (shown_listing_ != d->listing) {
    shown_listing_ = d->listing;
    lb_mem->clear();
    for (const std::string& line : shown_listing_) lb_mem->addItem(latin1(line));
  }
  if (d->log.size() < logged_) {
    lb->clear();
    logged_ = 0;
  }
  for (; logged_ < d->log.size(); ++logged_) lb->addItem(QString::fromStdString(d->log[logged_]));
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_I2C_mem, TForm_dev_I2Cmem>);
}  // namespace
