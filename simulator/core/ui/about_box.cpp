/*
 * Builds the about dialog in its constructor: icon, product name, read-only description and an OK
 * button that closes it. Each widget is a child of the dialog and is freed with it.
 */
#include "about_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About Corvix");
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  // windowIcon() falls back to the application's icon; the style's computer icon serves when
  // neither is set.
  icon->setPixmap(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32)
                                        : windowIcon().pixmap(32));
  layout->addWidget(icon);
  auto* product = new QLabel("<b>Benchora</b>", this);
  product->setObjectName("ProductName");
  layout->addWidget(product);
  auto* text = new QPlainTextEdit(this);
  text->setObjectName("Comments");
  text->setReadOnly(true);
  text->setPlainText(
      "Simple Simulator for logical circuits, \n"
      "specialy designed for PICs (+JAL), \n"
      "with limited support of analog signals.\n"
      "\n"
      "Circuits are kept in simulation files (*.jss);\n"
      "PIC programs are read from Intel HEX files.");
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OKButton");
  // The button's AcceptRole makes the box emit accepted, so OK needs no click handler of its own.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(360, 260);
}
