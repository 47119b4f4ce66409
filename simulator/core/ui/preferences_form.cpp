#include "preferences_form.h"

#include "sim_file.h"
#include "base/paths.h"
#include "guarded.h"
#include "pin_levels.h"
#include "project_manager.h"
#include "qt/message_box.h"
#include "qt_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

Tform_preferences::Tform_preferences(const QString& settings_path, Tform_include_tree* project_manager, QWidget* parent)
    : QDialog(parent), settings_path_(settings_path), project_manager_(project_manager) {
  setObjectName("form_preferences");
  setWindowTitle("Preferences");
  auto* layout = new QVBoxLayout(this);
  pagecontrol1 = new QTabWidget(this);
  pagecontrol1->setObjectName("pagecontrol1");
  layout->addWidget(pagecontrol1);

  auto edit = [this](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
  };
  auto with_browse = [this](QLineEdit* e, Tbrowse which) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(e, 1);
    auto* b = new QPushButton("Browse", row);
    b->setObjectName(e->objectName() + "_browse");
    connect(b, &QPushButton::clicked, this, [this, which] { run_guarded([&] { browse(which); }); });
    h->addWidget(b);
    return row;
  };

  auto* general = new QWidget;
  general->setObjectName("General");
  auto* g = new QVBoxLayout(general);
  // Kept in the settings. Ticked or not, the project manager is a tool window
  // of the main window: above Benchora's windows, never above other programs'.
  cb_projectmanager_stay_on_top = new QCheckBox("Projectmanager stay's on top");
  cb_projectmanager_stay_on_top->setObjectName("cb_projectmanager_stay_on_top");
  cb_projectmanager_shortnames = new QCheckBox("Projectmanager uses short Tabnames");
  cb_projectmanager_shortnames->setObjectName("cb_projectmanager_shortnames");
  auto* mail = new QGroupBox("Default Email Program");
  mail->setObjectName("rg_outlook");
  auto* m = new QVBoxLayout(mail);
  auto* mail_group = new QButtonGroup(this);
  const char* items[2] = {"Outlook", "all others (including Outlook Express)"};
  for (int i = 0; i < 2; ++i) {
    rg_outlook[i] = new QRadioButton(items[i]);
    rg_outlook[i]->setObjectName(QString("rg_outlook_%1").arg(i));
    mail_group->addButton(rg_outlook[i], i);
    m->addWidget(rg_outlook[i]);
  }
  g->addWidget(cb_projectmanager_stay_on_top);
  g->addWidget(cb_projectmanager_shortnames);
  g->addWidget(mail);
  g->addStretch();
  pagecontrol1->addTab(general, "General");
  connect(cb_projectmanager_shortnames, &QCheckBox::toggled, this, [this](bool on) {
    if (project_manager_) project_manager_->set_short_names(on);
  });

  auto* addresses = new QWidget;
  addresses->setObjectName("Addresses");
  auto* a = new QFormLayout(addresses);
  Edit_prog_doc = edit("Edit_prog_doc");
  Edit_Benchora = edit("Edit_Benchora");
  Edit_datasheets = edit("Edit_datasheets");
  a->addRow("Start of Program Documentation", with_browse(Edit_prog_doc, browse_doc));
  a->addRow("Benchora  Homepage", Edit_Benchora);
  a->addRow("Datasheet Directory", with_browse(Edit_datasheets, browse_datasheets));
  pagecontrol1->addTab(addresses, "Addresses");

  auto* rcx = new QWidget;
  rcx->setObjectName("RCX");
  auto* r = new QFormLayout(rcx);
  edit_bricxcc = edit("edit_bricxcc");
  edit_bricxCC_pars = edit("edit_bricxCC_pars");
  r->addRow("BricxCC (including full path)", with_browse(edit_bricxcc, browse_bricxcc));
  r->addRow("", edit_bricxCC_pars);
  pagecontrol1->addTab(rcx, "RCX");

  // The page "Run" is not shown: its settings are changed in the file only.
  auto* run = new QGroupBox("PC program to run and communicate with the programmed PIC");
  run->setObjectName("Run");
  auto* rl = new QFormLayout(run);
  Edit_progrun = edit("Edit_progrun");
  Edit_parsrun = edit("Edit_parsrun");
  cb_wait_until_runned = new QCheckBox("Wait until programmer closed");
  cb_wait_until_runned->setObjectName("cb_wait_until_runned");
  rl->addRow("Program (including full path)", with_browse(Edit_progrun, browse_progrun));
  rl->addRow("Commandline Parameters", Edit_parsrun);
  rl->addRow(cb_wait_until_runned);
  run->setParent(this);
  run->hide();

  auto* corvix = new QWidget;
  corvix->setObjectName("Corvix");
  auto* c = new QFormLayout(corvix);
  Edit_Corvix = edit("Edit_Corvix");
  c->addRow("Corvix (including full path)", with_browse(Edit_Corvix, browse_corvix));
  pagecontrol1->addTab(corvix, "Corvix");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  const Tpreferences p = read_preferences(base::Tini_file(settings_path_.toStdString()).load());
  set_values(p);
  doc_directory = documentation_folder(p);
}

Tpreferences Tform_preferences::values() const {
  Tpreferences p;
  p.Edit_prog_doc = ss(Edit_prog_doc);
  p.Edit_datasheets = ss(Edit_datasheets);
  p.Edit_Benchora = ss(Edit_Benchora);
  p.Edit_Corvix = ss(Edit_Corvix);
  p.edit_bricxcc = ss(edit_bricxcc);
  p.edit_bricxCC_pars = ss(edit_bricxCC_pars);
  p.Edit_progrun = ss(Edit_progrun);
  p.Edit_parsrun = ss(Edit_parsrun);
  p.cb_wait_until_runned = cb_wait_until_runned->isChecked();
  return p;
}

void Tform_preferences::set_values(const Tpreferences& p) {
  Edit_prog_doc->setText(qs(p.Edit_prog_doc));
  Edit_datasheets->setText(qs(p.Edit_datasheets));
  Edit_Benchora->setText(qs(p.Edit_Benchora));
  Edit_Corvix->setText(qs(p.Edit_Corvix));
  edit_bricxcc->setText(qs(p.edit_bricxcc));
  edit_bricxCC_pars->setText(qs(p.edit_bricxCC_pars));
  Edit_progrun->setText(qs(p.Edit_progrun));
  Edit_parsrun->setText(qs(p.Edit_parsrun));
  cb_wait_until_runned->setChecked(p.cb_wait_until_runned);
}

bool Tform_preferences::stay_on_top() const { return cb_projectmanager_stay_on_top->isChecked(); }
bool Tform_preferences::short_names() const { return cb_projectmanager_shortnames->isChecked(); }
int32_t Tform_preferences::outlook() const {
  return rg_outlook[0]->isChecked() ? 0 : rg_outlook[1]->isChecked() ? 1 : -1;
}

void Tform_preferences::set_general(bool stay_on_top, bool short_names, int32_t outlook) {
  cb_projectmanager_stay_on_top->setChecked(stay_on_top);
  // The designed state is unticked: the captions change only from there.
  if (short_names != cb_projectmanager_shortnames->isChecked()) cb_projectmanager_shortnames->setChecked(short_names);
  for (int i = 0; i < 2; ++i) {
    rg_outlook[i]->setAutoExclusive(false);
    rg_outlook[i]->setChecked(outlook == i);
    rg_outlook[i]->setAutoExclusive(true);
  }
}

void Tform_preferences::show_modal() {
  pagecontrol1->setCurrentIndex(0);
  if (Tqt_host::noninteractive()) {
    // Nobody can answer the dialog: it closes as Cancel would.
    done(QDialog::Rejected);
    return;
  }
  exec();
}

void Tform_preferences::done(int result) {
  run_guarded([&] {
    const Tpreferences p = values();
    base::Tini_file(settings_path_.toStdString()).update([&](base::Tini_document& doc) { write_preferences(doc, p); });
  });
  QDialog::done(result);
}

void Tform_preferences::browse(Tbrowse which) {
  QLineEdit* target = which == browse_doc          ? Edit_prog_doc
                      : which == browse_datasheets ? Edit_datasheets
                      : which == browse_bricxcc    ? edit_bricxcc
                      : which == browse_corvix     ? Edit_Corvix
                                                   : Edit_progrun;
  const std::string expanded = absolute_path(ss(target));
  QString folder, proposed, filter;
  switch (which) {
    case browse_doc:
      proposed = qs(base::file_name_of(expanded));
      folder = qs(base::folder_of(expanded));
      filter = "htm files (*.htm);;All Files (*.*)";
      break;
    case browse_datasheets:
      proposed = "dummy filename";
      folder = qs(base::folder_of(expanded));
      filter = "All Files (*.*)";
      break;
    default:
      folder = qs(expanded);
      // No ".exe" here: programs are files with the execute bit.
      filter = "All files (*)";
      break;
  }
  QString chosen;
  if (Tqt_host::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer("Browse " + target->objectName());
    if (!a.confirmed) return;
    chosen = a.text;
  } else {
    QFileDialog dialog(this, "Browse", folder);
    dialog.setNameFilter(filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    chosen = dialog.selectedFiles().front();
  }
  std::string name = chosen.toStdString();
  if (!file_name_fits_settings(name)) return;
  if (which == browse_datasheets) name = base::folder_of(name);
  std::string shown = name.empty() ? name : relative_path(name);
  if (which == browse_datasheets && !shown.empty() && shown.back() != '/') shown += '/';
  target->setText(qs(shown));
}
