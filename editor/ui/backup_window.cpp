#include "backup_window.h"

#include "logic/backup.h"
#include "logic/include_resolution.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString prefs = QStringLiteral("frmEditorPrefs");

bool flag(const base::Tini_document& ini, const QString& key) {
  return ini.read_bool(prefs.toStdString(), key.toStdString(), false);
}

void success(QWidget* w) {
  pqt::message_box(w, application_title(), QStringLiteral("File Backup Success"), QMessageBox::Information,
                   QMessageBox::Ok, QMessageBox::Ok);
}

// What went wrong, each part a heading and its lines: files not found, not copied (each with
// the reason), left out.
using Tparts = QStringList;

void add_part(Tparts& parts, const QString& heading, const QStringList& lines) {
  if (!lines.isEmpty()) parts << heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

void failure(QWidget* w, const Tparts& parts) {
  pqt::show_error(w, application_title(), (QStringList{QStringLiteral("File Backup Failed")} + parts).join("\n\n"));
}

// Success only when every listed include was found and every found file copied.
void report(QWidget* w, const QStringList& not_found, const Tparts& problems) {
  Tparts parts;
  add_part(parts, QStringLiteral("Include files not found:"), not_found);
  parts << problems;
  if (parts.isEmpty()) success(w);
  else pqt::show_error(w, application_title(), parts.join(QStringLiteral("\n\n")));
}

QString not_copied(const QString& file, const QString& why) { return file + QStringLiteral(": ") + why; }

const QString left_out_heading = QStringLiteral("Left out, outside the folders of the project and its libraries:");

QString ask_folder(QWidget* parent, const QString& start) {
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(QStringLiteral("Destination folder"));
    if (!a.confirmed || a.text.isEmpty()) return {};
    QDir().mkpath(a.text);
    return a.text;
  }
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Destination folder"), start);
}

QString ask_zip_name(QWidget* parent, const QString& proposed) {
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(QStringLiteral("Zip file"));
    return a.confirmed ? (a.text.isEmpty() ? proposed : a.text) : QString();
  }
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Zip Files (*.zip)"), QStringLiteral("All Files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("zip"));
  dialog.setDirectory(QFileInfo(proposed).absolutePath());
  dialog.selectFile(QFileInfo(proposed).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

TfrmBackUp::TfrmBackUp(QWidget* owner, const QString& settings_file, const QString& main_file)
    : QDialog(owner), storage_(settings_file), main_file_(main_file) {
  setObjectName(QStringLiteral("frmBackUp"));
  setWindowTitle(QStringLiteral("BackUp/Zip Files "));
  auto* group = new QGroupBox(QStringLiteral("Files To BackUp"), this);
  mFiles = new QPlainTextEdit(group);
  mFiles->setObjectName(QStringLiteral("mFiles"));
  mFiles->setReadOnly(true);
  mFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* gl = new QVBoxLayout(group);
  gl->addWidget(mFiles);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  cbIncludePath = new QCheckBox(QStringLiteral("Include &Path information in zip file"), this);
  cbIncludePath->setObjectName(QStringLiteral("cbIncludePath"));
  cbUseBackupPrefs = new QCheckBox(QStringLiteral("Use Backup Preferences for &Default Destination Folder"), this);
  cbUseBackupPrefs->setObjectName(QStringLiteral("cbUseBackupPrefs"));
  BtnBackUp = new QPushButton(QStringLiteral("BackUp To &Folder"), this);
  BtnBackUp->setObjectName(QStringLiteral("BtnBackUp"));
  BtnBackUpZip = new QPushButton(QStringLiteral("BackUp To &Zip File"), this);
  BtnBackUpZip->setObjectName(QStringLiteral("BtnBackUpZip"));
  BtnBackUpZip->setDefault(true);
  BtnClose = new QPushButton(QStringLiteral("&Close"), this);
  BtnClose->setObjectName(QStringLiteral("BtnClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnBackUp);
  buttons->addWidget(BtnBackUpZip);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  auto* main = new QVBoxLayout(this);
  main->addWidget(group);
  main->addWidget(ProgressBar);
  main->addWidget(cbIncludePath);
  main->addWidget(cbUseBackupPrefs);
  main->addLayout(buttons);
  connect(BtnBackUp, &QPushButton::clicked, this, &TfrmBackUp::BtnBackUpClick);
  connect(BtnBackUpZip, &QPushButton::clicked, this, &TfrmBackUp::BtnBackUpZipClick);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 360);

  const base::Tini_document ini = storage_.load();
  cbUseBackupPrefs->setChecked(flag(ini, keys::cbUseBackupPrefs));
  cbIncludePath->setChecked(flag(ini, keys::cbIncludePathinZip));
}

TfrmBackUp::~TfrmBackUp() {
  try {
    storage_.update([&](base::Tini_document& ini) {
      ini.write_bool(prefs.toStdString(), keys::cbUseBackupPrefs.toStdString(), cbUseBackupPrefs->isChecked());
      ini.write_bool(prefs.toStdString(), keys::cbIncludePathinZip.toStdString(), cbIncludePath->isChecked());
    });
  } catch (const std::exception& e) {
    pqt::show_error(nullptr, application_title(), QString::fromLocal8Bit(e.what()));
  }
}

QStringList TfrmBackUp::Files() const {
  QStringList out;
  for (const QString& l : split_lines(mFiles->toPlainText()))
    if (!l.isEmpty()) out << l;
  return out;
}

void TfrmBackUp::SetFiles(const QStringList& files) { mFiles->setPlainText(files.join(QLatin1Char('\n'))); }

QStringList TfrmBackUp::FilesInProject(QStringList& left_out) {
  QStringList files = Files();
  for (const Toutside_file& o : files_outside_project(files, main_file_, library_paths_of(storage_.file_name()))) {
    const QString where = o.real == QDir::cleanPath(QFileInfo(o.file).absoluteFilePath())
                              ? QStringLiteral("\"%1\" is").arg(o.file)
                              : QStringLiteral("\"%1\" leads to \"%2\",").arg(o.file, o.real);
    const QString question = where + QStringLiteral(
                                         " outside the folders of the project and its libraries.\n\nBack it up too?");
    if (pqt::message_box(this, application_title(), question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes)
      continue;
    files.removeAll(o.file);
    left_out << (o.file + QStringLiteral(" -> ") + o.real);
  }
  return files;
}

void TfrmBackUp::BtnBackUpClick() {
  if (cbUseBackupPrefs->isChecked()) {
    try {
      const base::Tini_document ini = storage_.load();
      QStringList left_out;
      const QStringList files = FilesInProject(left_out);
      // Success only when every file that exists was copied: "No Backup"
      // or a copy that failed is not a backup.
      bool all = true;
      QStringList failed;
      for (const QString& f : files) {
        QString why;
        if (BackupBeforeSave(f, ini, QDateTime::currentDateTime(), &why) || !QFileInfo(f).isFile()) continue;
        all = false;
        if (!why.isEmpty()) failed << not_copied(f, why);
      }
      Tparts parts;
      add_part(parts, QStringLiteral("Could not copy:"), failed);
      add_part(parts, left_out_heading, left_out);
      if (!all) failure(this, parts);
      else report(this, unresolved_includes(files), parts);
    } catch (const std::exception& e) {
      pqt::show_error(this, application_title(), QString::fromLocal8Bit(e.what()));
    }
    accept();
    return;
  }
  const QString start = storage_.ReadString(prefs, keys::deBackup_Text, {});
  const QString folder = ask_folder(this, start.isEmpty() ? QFileInfo(main_file_).absolutePath() : start);
  if (!folder.isEmpty()) {
    QStringList left_out;
    const QStringList files = FilesInProject(left_out);
    QStringList failed;
    QSet<QString> written;
    for (const QString& f : files) {
      const QFileInfo info(f);
      if (!info.isFile()) continue;  // a name found nowhere has nothing to copy
      const QString target = QDir(folder).filePath(info.fileName());
      // Two files of one name from different folders: the copy of the first
      // stays, the second is reported as not copied.
      if (written.contains(target)) {
        failed << not_copied(f, QStringLiteral("a file of the same name from another folder is copied there"));
        continue;
      }
      if (QFileInfo::exists(target) &&
          pqt::message_box(this, application_title(), QStringLiteral("Replace \"%1\"?").arg(target),
                           QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes) != QMessageBox::Yes)
        continue;
      QString why;
      if (copy_file_safely(f, target, &why)) written.insert(target);
      else failed << not_copied(f, why);
    }
    Tparts parts;
    add_part(parts, QStringLiteral("Could not copy:"), failed);
    add_part(parts, left_out_heading, left_out);
    report(this, unresolved_includes(files), parts);
  }
  accept();
}

void TfrmBackUp::BtnBackUpZipClick() {
  const QFileInfo main(main_file_);
  QString zip_name = main.fileName();
  const int dot = int(zip_name.lastIndexOf(QLatin1Char('.')));
  zip_name = (dot < 0 ? zip_name : zip_name.left(dot)) + QStringLiteral(".zip");
  QString archive;
  try {
    if (cbUseBackupPrefs->isChecked()) {
      archive = GetBackupFolder(main_file_, storage_.load()) + zip_name;
    } else {
      archive = ask_zip_name(this, main.absolutePath() + QLatin1Char('/') + zip_name);
      if (archive.isEmpty()) return;
    }
    QStringList left_out;
    const QStringList files = FilesInProject(left_out);
    write_backup_zip(archive, files, [this](int done, int total) {
      ProgressBar->setMaximum(total);
      ProgressBar->setValue(done);
    });
    Tparts parts;
    add_part(parts, left_out_heading, left_out);
    report(this, unresolved_includes(files), parts);
  } catch (const std::exception& e) {
    failure(this, {QString::fromLocal8Bit(e.what())});
  }
  accept();
}
