#pragma once
// A printer of the simulator's windows. Qt's printers and print dialog live
// in a module beside the program (Qt Print Support), loaded at the first
// printer, so that the program starts without them; a window paints its
// pages on the printer's device.

#include <QPagedPaintDevice>
#include <QString>

#include <memory>

class QWidget;

class Iprinter {
public:
  virtual ~Iprinter() = default;
  // The pages of the printer chosen last (the system's default at first).
  virtual QPagedPaintDevice& device() = 0;
  // The print dialog for this printer; true when the user chose to print.
  // `name` is the dialog's object name.
  virtual bool choose(QWidget* parent, const QString& name) = 0;
};

// A new printer (high resolution, or the screen's), or null with the reason
// in `problem` when the print module cannot be loaded.
std::unique_ptr<Iprinter> make_printer(bool high_resolution, QString* problem = nullptr);
