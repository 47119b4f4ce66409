// The main window's other commands: the settings dialog, the printer and the
// circuit overview, help, data sheets, the home page, the calculator, the
// problem report by mail and the About box.
#include "main_window.h"

#include "about_box.h"
#include "base/paths.h"
#include "calculator_form.h"
#include "circuit_memo.h"
#include "circuit_overview.h"
#include "doc_overview.h"
#include "main_window_shared.h"
#include "pin_levels.h"
#include "preferences_form.h"
#include "printer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

void TForm_Benchora::SettingsGeneral1Click() {
  guarded([&] {
    if (preferences_) preferences_->show_modal();
  });
}

// Made at its first use: finding the printers loads the print system, which start-up need not wait for.
Iprinter* TForm_Benchora::printer() {
  if (!printer_tried_) {
    printer_tried_ = true;
    QString problem;
    printer_ = make_printer(true, &problem);
    if (!printer_) host().show_message(problem.toStdString());
  }
  return printer_.get();
}

void TForm_Benchora::PrinterSetup1Click() {
  guarded([&] {
    if (Tqt_host::noninteractive()) return;
    if (Iprinter* p = printer()) p->choose(this, "PrinterSetupDialog1");
  });
}

void TForm_Benchora::circuit_overview(bool show) {
  if (!memo_) return;
  memo_->set_lines(::circuit_overview(circuit()));
  if (show) memo_->show_modal();
}

void TForm_Benchora::PreviewBtnClick() {
  guarded([&] { circuit_overview(true); });
}

void TForm_Benchora::PrintBtnClick() {
  guarded([&] {
    circuit_overview(false);
    if (memo_) memo_->knop_printClick();
  });
}

void TForm_Benchora::Help_Program1Click() {
  guarded([&] { open_help_file(absolute_path(preferences().Edit_prog_doc)); });
}

void TForm_Benchora::help_DataSheets1Click() {
  guarded([&] {
    const std::string sheets = preferences().Edit_datasheets;
    QString folder = qs(base::folder_of(sheets));
    show_datasheets_overview(folder, settings_path(), sheets, this);
  });
}

void TForm_Benchora::help_CorvixHomepage1Click() {
  guarded([&] {
    const std::string address = QString::fromStdString(preferences().Edit_Benchora).trimmed().toStdString();
    if (address.empty())
      host().show_message(
          "No home page address is set. Enter one under File > Settings General ..., "
          "page Addresses, \"Benchora  Homepage\".");
    else host().open_url(address);
  });
}

void TForm_Benchora::knop_rekenmClick() {
  guarded([&] {
    if (calculator_) calculator_->setVisible(buttons_["knop_rekenm"]->isChecked());
  });
}

void TForm_Benchora::sb_emailClick() {
  guarded([&] {
    save_settings();
    session_.save_simulation();
    if (preferences_ && preferences_->outlook() < 0) {
      const Tanswer a = host().ask("Are you using OUTLOOK (not OUTLOOK EXPRESS) as your default email client ?", false,
                                   Tanswer::no);
      preferences_->set_general(preferences_->stay_on_top(), preferences_->short_names(), a == Tanswer::yes ? 0 : 1);
    }
    QStringList files;
    const QString settings = settings_path();
    if (QFileInfo::exists(settings)) files << settings;
    const QString current = qs(session_.current_file);
    if (!current.isEmpty() && QFileInfo::exists(current)) files << current;
    for (int32_t k = 1; k <= circuit().pic_count; ++k)
      if (const Iprogram_device* pic = circuit().pic_program(k)) files << qs(pic->program_file());
    // The attachments are gathered in a folder of their own, which stays
    // for the user whatever the mail program does.
    QTemporaryDir folder(QDir::tempPath() + "/benchora-report-XXXXXX");
    folder.setAutoRemove(false);
    QStringList arguments = {"--subject", "Benchora problems/questions/suggestions", "--body",
                             "(some files are automatically attached !)\n\nmy problem/remark is:"};
    for (const QString& f : files) {
      if (f.isEmpty() || !QFileInfo(f).isFile()) continue;
      const QString copy = folder.path() + "/" + QFileInfo(f).fileName();
      if (QFile::exists(copy) || !QFile::copy(f, copy)) continue;
      arguments << "--attach" << copy;
    }
    arguments << qs(support_address(base::Tini_file(settings.toStdString()).load()));
    const QString mailer = QStandardPaths::findExecutable("xdg-email");
    if (!folder.isValid() || mailer.isEmpty() || !QProcess::startDetached(mailer, arguments))
      host().show_message("Error sending mail");
  });
}

void TForm_Benchora::SpeedButton1Click() {
  guarded([&] {
    Panel1->show();
    QPixmap figure(220, 190);
    figure.fill(Qt::white);
    QPainter painter(&figure);
    painter.setPen(QPen(Qt::blue, 1));
    // Lines from the edges to each other: a curve drawn of straight lines.
    for (int k = 0; k <= 20; ++k) {
      painter.drawLine(10, 10 + k * 8, 10 + k * 10, 170);
      painter.drawLine(210, 170 - k * 8, 210 - k * 10, 10);
    }
    painter.end();
    Image1->setPixmap(figure);
  });
}

void TForm_Benchora::AboutClick() {
  guarded([&] {
    TAboutBox box(this);
    if (QScreen* s = screen()) box.move(s->availableGeometry().center() - box.rect().center());
    box.exec();
  });
}
