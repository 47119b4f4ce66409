#include "about_box.h"

#include "logic/program_version.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString program_file_version() {
  const QString v = QCoreApplication::applicationVersion();
  return v.isEmpty() ? QString::fromLatin1(quillbay_version) : v;
}

QString program_last_compiled() { return QStringLiteral(__DATE__ " " __TIME__); }

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Inkmoor"));
  lblProgram = new QLabel(QStringLiteral("Quillbay - Inkmoor "), this);
  lblProgram->setObjectName(QStringLiteral("lblProgram"));
  QFont f = lblProgram->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.4);
  lblProgram->setFont(f);
  lblVersion = new QLabel(QStringLiteral("Version: %1 ").arg(program_file_version()), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  const QString built = program_last_compiled();
  lblLastCompiled = new QLabel(built.isEmpty() ? QString() : QStringLiteral("Last Compiled :") + built, this);
  lblLastCompiled->setObjectName(QStringLiteral("lblLastCompiled"));
  lblCredits = new QLabel(QStringLiteral("A tabbed editor for JAL programs of PIC microcontrollers.\n\n"
                                         "Editing control: QScintilla. Windows: Qt.\n"
                                         "Zip archives: libzip."),
                          this);
  lblCredits->setObjectName(QStringLiteral("lblCredits"));
  lblCredits->setWordWrap(true);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblProgram);
  layout->addWidget(lblVersion);
  layout->addWidget(lblLastCompiled);
  layout->addWidget(lblCredits);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
