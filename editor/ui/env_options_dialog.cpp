#include "env_options_dialog.h"

#include "logic/compile_run.h"
#include "logic/env_options.h"
#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString& section() { return keys::Compiler; }

QWidget* field_row(QWidget* parent, QLineEdit* edit, QToolButton* button) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(edit);
  h->addWidget(button);
  return row;
}

QString ask_file_name(QWidget* parent, const QString& title, const QString& start, const QString& filter, bool folder) {
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(title);
    return a.confirmed ? a.text : QString();
  }
  if (folder) return QFileDialog::getExistingDirectory(parent, title, start);
  return QFileDialog::getOpenFileName(parent, title, start, filter);
}

}  // namespace

TfrmEnvOptions::TfrmEnvOptions(QWidget* owner, const QString& settings_file) : QDialog(owner), storage_(settings_file) {
  setObjectName(QStringLiteral("frmEnvOptions"));
  setWindowTitle(QStringLiteral("Environment Options"));
  PageControl = new QTabWidget(this);

  // General
  auto* general = new QWidget(PageControl);
  auto* gl = new QVBoxLayout(general);
  auto* dirs = new QGroupBox(QStringLiteral("Directory Selection"), general);
  auto* dl = new QVBoxLayout(dirs);
  deLibPath = new QLineEdit(dirs);
  deLibPath->setObjectName(QStringLiteral("deLibPath"));
  feJALExe = new QLineEdit(dirs);
  feJALExe->setObjectName(QStringLiteral("feJALExe"));
  eJALExeParam = new QLineEdit(dirs);
  eJALExeParam->setObjectName(QStringLiteral("eJALExeParam"));
  cbAutoSrcFolder = new QCheckBox(QStringLiteral("Include Source Folder as first item in Library search Path"), dirs);
  cbAutoSrcFolder->setObjectName(QStringLiteral("cbAutoSrcFolder"));
  dl->addWidget(
      new QLabel(QStringLiteral("Path of JAL Lib folder (multiple folders can be separated by semicolon)"), dirs));
  QToolButton* lib_browse = browse_button(dirs, "deLibPathButton");
  dl->addWidget(field_row(dirs, deLibPath, lib_browse));
  dl->addWidget(new QLabel(QStringLiteral("Path to pJAL.exe"), dirs));
  QToolButton* jal_browse = browse_button(dirs, "feJALExeButton");
  dl->addWidget(field_row(dirs, feJALExe, jal_browse));
  dl->addWidget(
      new QLabel(QStringLiteral("Additional Command Line Params to pJAL.exe (for new options if added)"), dirs));
  dl->addWidget(eJALExeParam);
  dl->addWidget(cbAutoSrcFolder);
  auto* display = new QGroupBox(QStringLiteral("Display Options"), general);
  auto* vl = new QVBoxLayout(display);
  cbShowLog = new QCheckBox(QStringLiteral("Show Log File after Compilation"), display);
  cbShowLog->setObjectName(QStringLiteral("cbShowLog"));
  vl->addWidget(cbShowLog);
  gl->addWidget(dirs);
  gl->addWidget(display);
  gl->addStretch();
  PageControl->addTab(general, QStringLiteral("General"));

  // JAL: the switches in the order of the page.
  auto* jal = new QWidget(PageControl);
  auto* jl = new QVBoxLayout(jal);
  auto* group = new QGroupBox(QStringLiteral("pJAL"), jal);
  auto* sl = new QVBoxLayout(group);
  for (const char* name :
       {"cbdebug", "cbNoStatus", "cbShowPcode", "cbNoexprRedn", "cbNoCexprRedn", "cbForcelongJump", "cbNoFuse",
        "cbTovapic", "cbTruncWarn", "cbConvWarn", "cbNoWarn", "cbNocodegen", "cbWarnOnCompDirective"}) {
    for (const TCompilerSwitch& s : compiler_switches()) {
      if (qstrcmp(s.control, name) != 0) continue;
      auto* box = new QCheckBox(QString::fromLatin1(s.caption), group);
      box->setObjectName(QString::fromLatin1(s.control));
      sl->addWidget(box);
      switches[box->objectName()] = box;
    }
  }
  jl->addWidget(group);
  jl->addStretch();
  PageControl->addTab(jal, QStringLiteral("JAL"));

  // Programmer
  auto* prog = new QWidget(PageControl);
  auto* pl = new QVBoxLayout(prog);
  pl->addWidget(new QLabel(
      QStringLiteral("Programmer Executable Path   (right clik for list of previously selected programmers)"), prog));
  feProgrammer = new QLineEdit(prog);
  feProgrammer->setObjectName(QStringLiteral("feProgrammer"));
  feProgrammer->setContextMenuPolicy(Qt::CustomContextMenu);
  ppmnu = new QMenu(this);
  ppmnu->setObjectName(QStringLiteral("ppmnu"));
  mnuProgrammer = ppmnu->addMenu(QStringLiteral("Programmer List"));
  mnuProgrammer->setObjectName(QStringLiteral("mnuProgrammer"));
  mnuProgrammer->setEnabled(false);
  connect(feProgrammer, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmnu->popup(feProgrammer->mapToGlobal(at)); });
  QToolButton* prog_browse = browse_button(prog, "feProgrammerButton");
  pl->addWidget(field_row(prog, feProgrammer, prog_browse));
  auto* lblcmdLineparams = new QLabel(
      QStringLiteral("Commandline Parameters \n[ %F = long HEX-filename with quotes]\n[ %f = short (8.3 format) "
                     "HEX-filename without quotes]\n%D = device name (Device name is based on the include file "
                     "name)\n[ %N = long HEX-filename with quotes without path]\n[ %n = short HEX-filename without "
                     "quotes and full path]"),
      prog);
  lblcmdLineparams->setObjectName(QStringLiteral("lblcmdLineparams"));
  pl->addWidget(lblcmdLineparams);
  eParams = new QLineEdit(prog);
  eParams->setObjectName(QStringLiteral("eParams"));
  pl->addWidget(eParams);
  cbPromptProgram = new QCheckBox(QStringLiteral("Prompt before Programming"), prog);
  cbPromptProgram->setObjectName(QStringLiteral("cbPromptProgram"));
  pl->addWidget(cbPromptProgram);
  pl->addStretch();
  PageControl->addTab(prog, QStringLiteral("Programmer"));

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Enter cancels.
  btnOK->setAutoDefault(false);
  btnCancel->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(PageControl);
  main->addLayout(buttons);

  connect(jal_browse, &QToolButton::clicked, this, &TfrmEnvOptions::BrowseCompiler);
  connect(lib_browse, &QToolButton::clicked, this, &TfrmEnvOptions::BrowseLibrary);
  connect(prog_browse, &QToolButton::clicked, this, &TfrmEnvOptions::BrowseProgrammer);

  Restore();
}

TfrmEnvOptions::~TfrmEnvOptions() {
  try {
    Store();
  } catch (const std::exception& e) {
    pqt::show_error(nullptr, application_title(), QString::fromLocal8Bit(e.what()));
  }
}

QToolButton* TfrmEnvOptions::browse_button(QWidget* parent, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QStringLiteral("..."));
  return b;
}

void TfrmEnvOptions::Restore() {
  const base::Tini_document ini = storage_.load();
  deLibPath->setText(read_form_string(ini, section(), keys::deLibPath_Text, env_default_library_path()));
  feJALExe->setText(read_form_string(ini, section(), keys::feJALExe_Text, env_default_compiler()));
  eJALExeParam->setText(read_form_string(ini, section(), keys::eJALExeParam_Text, {}));
  cbAutoSrcFolder->setChecked(read_form_bool(ini, section(), keys::cbAutoSrcFolder_Checked, false));
  cbShowLog->setChecked(read_form_bool(ini, section(), keys::cbShowLog_Checked, false));
  for (const TCompilerSwitch& s : compiler_switches())
    switches.at(QString::fromLatin1(s.control))
        ->setChecked(read_form_bool(ini, section(), QString::fromLatin1(s.key), false));
  feProgrammer->setText(read_form_string(ini, section(), keys::feProgrammer_Text, {}));
  eParams->setText(read_form_string(ini, section(), keys::eParams_Text, env_default_programmer_params()));
  cbPromptProgram->setChecked(read_form_bool(ini, section(), keys::cbPromptProgram_Checked, false));
  recent_programmers_.clear();
  for (int i = 1; i <= programmer_mru_size; ++i) {
    const QString f = read_form_string(ini, section(), programmer_mru_key(i), {});
    if (!f.isEmpty() && !recent_programmers_.contains(f)) recent_programmers_ << f;
  }
  RebuildProgrammerList();
}

void TfrmEnvOptions::Store() {
  storage_.update([&](base::Tini_document& ini) {
    write_form_string(ini, section(), keys::deLibPath_Text, deLibPath->text());
    write_form_string(ini, section(), keys::feJALExe_Text, feJALExe->text());
    write_form_string(ini, section(), keys::eJALExeParam_Text, eJALExeParam->text());
    write_form_bool(ini, section(), keys::cbAutoSrcFolder_Checked, cbAutoSrcFolder->isChecked());
    write_form_bool(ini, section(), keys::cbShowLog_Checked, cbShowLog->isChecked());
    for (const TCompilerSwitch& s : compiler_switches())
      write_form_bool(ini, section(), QString::fromLatin1(s.key),
                      switches.at(QString::fromLatin1(s.control))->isChecked());
    write_form_string(ini, section(), keys::feProgrammer_Text, feProgrammer->text());
    write_form_string(ini, section(), keys::eParams_Text, eParams->text());
    write_form_bool(ini, section(), keys::cbPromptProgram_Checked, cbPromptProgram->isChecked());
    for (int i = 1; i <= programmer_mru_size; ++i)
      write_form_string(ini, section(), programmer_mru_key(i), recent_programmers_.value(i - 1));
  });
}

void TfrmEnvOptions::done(int result) {
  if (result == QDialog::Accepted) {
    const QStringList messages = env_options_close_messages(feJALExe->text(), deLibPath->text());
    for (const QString& m : messages) pqt::show_information(this, application_title(), m);
    if (!messages.isEmpty()) return;
  } else {
    // Every change is discarded; the same values are written when the window goes.
    Restore();
  }
  QDialog::done(result);
}

void TfrmEnvOptions::BrowseCompiler() {
  const QString f = ask_file_name(this, QStringLiteral("Browse for JAL.exe"),
                                  QFileInfo(feJALExe->text()).absolutePath(),
                                  QStringLiteral("jal executable (jalv2*);;Any File (*)"), false);
  if (!f.isEmpty()) feJALExe->setText(f);
}

void TfrmEnvOptions::BrowseLibrary() {
  const QString f = ask_file_name(this, QStringLiteral("Library folder"), env_library_browse_start(), {}, true);
  if (f.isEmpty()) return;
  // A further folder is added to the list.
  const QString now = deLibPath->text().trimmed();
  deLibPath->setText(now.isEmpty() ? f : now + QLatin1Char(';') + f);
}

void TfrmEnvOptions::BrowseProgrammer() {
  add_recent_programmer(recent_programmers_, feProgrammer->text());
  const QString f = ask_file_name(this, QStringLiteral("Programmer"), QFileInfo(feProgrammer->text()).absolutePath(),
                                  QStringLiteral("Any File (*)"), false);
  if (!f.isEmpty()) feProgrammer->setText(f);
  add_recent_programmer(recent_programmers_, feProgrammer->text());
  RebuildProgrammerList();
}

void TfrmEnvOptions::RebuildProgrammerList() {
  mnuProgrammer->clear();
  for (const QString& f : recent_programmers_) {
    QAction* item = mnuProgrammer->addAction(f);
    connect(item, &QAction::triggered, this, [this, f] { feProgrammer->setText(f); });
  }
  mnuProgrammer->setEnabled(!recent_programmers_.isEmpty());
}
