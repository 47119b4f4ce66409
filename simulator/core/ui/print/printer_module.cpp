// The print module: Qt's printer and print dialog behind the simulator's
// printer interface.

#include "printer.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class Tqt_printer : public Iprinter {
public:
  explicit Tqt_printer(bool high_resolution)
      : printer_(high_resolution ? QPrinter::HighResolution : QPrinter::ScreenResolution) {}
  QPagedPaintDevice& device() override { return printer_; }
  bool choose(QWidget* parent, const QString& name) override {
    QPrintDialog dialog(&printer_, parent);
    dialog.setObjectName(name);
    return dialog.exec() == QDialog::Accepted;
  }

private:
  QPrinter printer_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Iprinter* benchora_printer(bool high_resolution) {
  return new Tqt_printer(high_resolution);
}
