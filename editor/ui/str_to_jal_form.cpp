#include "str_to_jal_form.h"

#include "form_placement.h"

#include "logic/form_storage.h"
#include "logic/line_utils.h"
#include "logic/program_folder.h"
#include "logic/str_to_jal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString section = QStringLiteral("frmStrToJAL");

QPlainTextEdit* memo(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  m->setFont(f);
  return m;
}
}  // namespace

TfrmStrToJAL::TfrmStrToJAL(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStrToJAL"));
  setWindowTitle(QStringLiteral("String To JAL Statements"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Input String"), this), 0, 0);
  mString = memo(this, "mString");
  grid->addWidget(mString, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Output String"), this), 2, 0);
  mOutput = memo(this, "mOutput");
  grid->addWidget(mOutput, 3, 0);

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Procedure /Function Name"), this));
  eProc = new QLineEdit(this);
  eProc->setObjectName(QStringLiteral("eProc"));
  side->addWidget(eProc);
  sbADD = new QPushButton(QStringLiteral("+"), this);
  sbADD->setObjectName(QStringLiteral("sbADD"));
  sbADD->setToolTip(QStringLiteral("Insert to list"));
  side->addWidget(sbADD);
  lbSaved = new QListWidget(this);
  lbSaved->setObjectName(QStringLiteral("lbSaved"));
  lbSaved->setSortingEnabled(true);
  for (const QString& n : default_procedure_names()) AddName(n);
  side->addWidget(lbSaved);
  btnDelete = new QPushButton(QStringLiteral("Delete"), this);
  btnClearList = new QPushButton(QStringLiteral("Clear List"), this);
  side->addWidget(btnDelete);
  side->addWidget(btnClearList);
  side->addWidget(new QLabel(
      QStringLiteral(
          "Note:\nClicking on Convert button adds \nfunction or procedure name \nautomatically to the list."),
      this));
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* ol = new QVBoxLayout(options);
  cbNewLine = new QCheckBox(QStringLiteral("Separate each character by newline"), options);
  cbNewLine->setObjectName(QStringLiteral("cbNewLine"));
  cbNewLine->setChecked(true);
  ol->addWidget(cbNewLine);
  auto* format = new QGroupBox(QStringLiteral("Format"), options);
  format->setObjectName(QStringLiteral("rgSep"));
  auto* fl = new QVBoxLayout(format);
  rbAssign = new QRadioButton(QStringLiteral("HD44780 = \"c\""), format);
  rbCall = new QRadioButton(QStringLiteral("HD44780(\"c\")"), format);
  rbAssign->setChecked(true);
  fl->addWidget(rbAssign);
  fl->addWidget(rbCall);
  ol->addWidget(format);
  side->addWidget(options);
  grid->addLayout(side, 0, 1, 4, 1);

  auto* buttons = new QHBoxLayout;
  BtnConvert = new QPushButton(QStringLiteral("Convert"), this);
  BtnConvert->setObjectName(QStringLiteral("BtnConvert"));
  btnCopy = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
  btnClearOutput = new QPushButton(QStringLiteral("Clear Output"), this);
  buttons->addWidget(BtnConvert);
  buttons->addWidget(btnCopy);
  buttons->addWidget(btnClearOutput);
  grid->addLayout(buttons, 4, 0, 1, 2);

  connect(BtnConvert, &QPushButton::clicked, this, &TfrmStrToJAL::BtnConvertClick);
  connect(sbADD, &QPushButton::clicked, this, &TfrmStrToJAL::sbADDClick);
  connect(lbSaved, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { eProc->setText(item->text()); });
  connect(lbSaved, &QListWidget::currentTextChanged, this, [this](const QString& t) {
    if (!t.isNull()) eProc->setText(t);
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] { delete lbSaved->currentItem(); });
  connect(btnClearList, &QPushButton::clicked, lbSaved, &QListWidget::clear);
  connect(btnCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(mOutput->toPlainText()); });
  connect(btnClearOutput, &QPushButton::clicked, mOutput, &QPlainTextEdit::clear);

  const base::Tini_document ini = base::Tini_file(SettingsFile().toStdString()).load();
  resize(640, 480);
  restore_placement(*this, ini, section, true);
  resize(size().expandedTo(QSize(200, 150)));
  if (read_form_integer(ini, section, QStringLiteral("WindowState"), 0) == 2) setWindowState(Qt::WindowMaximized);
}

TfrmStrToJAL::~TfrmStrToJAL() {
  try {
    TFormStorage(SettingsFile()).update([&](base::Tini_document& ini) {
      write_form_integer(ini, section, QStringLiteral("Width"), width());
      write_form_integer(ini, section, QStringLiteral("Height"), height());
      write_form_integer(ini, section, QStringLiteral("WindowState"), isMaximized() ? 2 : 0);
    });
  } catch (const std::exception&) {
    // Losing the dialog's size is not worth a message.
  }
}

QString TfrmStrToJAL::SettingsFile() const { return writable_file_path(program_name() + QStringLiteral(".str")); }

void TfrmStrToJAL::AddName(const QString& name) {
  if (name.isEmpty()) return;
  if (!lbSaved->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) return;
  lbSaved->addItem(name);
}

QStringList TfrmStrToJAL::SavedNames() const {
  QStringList out;
  for (int i = 0; i < lbSaved->count(); ++i) out << lbSaved->item(i)->text();
  return out;
}

void TfrmStrToJAL::sbADDClick() {
  eProc->setText(trim_blanks(eProc->text()));
  AddName(eProc->text());
}

void TfrmStrToJAL::BtnConvertClick() {
  sbADDClick();
  const QStringList lines = convert_text_to_jal(mString->toPlainText(), eProc->text(),
                                                rbCall->isChecked() ? TStrToJALFormat::Call
                                                                    : TStrToJALFormat::Assignment,
                                                cbNewLine->isChecked());
  mOutput->setPlainText(lines.join('\n'));
}
