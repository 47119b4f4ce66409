#include "changed_on_disk_box.h"

#include "qt_host.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

std::optional<Tdisk_change_choice> ask_changed_on_disk(QWidget* parent, const QString& file, bool closing,
                                                       const std::function<QString()>& choose_name) {
  if (Tqt_host::noninteractive()) return std::nullopt;
  for (;;) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    "The simulation file \"" + file +
                        "\" was changed by another program since this window read or last wrote it.\n" +
                        (closing ? "Save this circuit under another name, overwrite the file with it, or leave the "
                                   "file as the other program wrote it (this circuit's changes are lost)?"
                                 : "Save this circuit under another name, overwrite the file with it, or reload "
                                   "the file (this circuit's changes are lost)?"),
                    QMessageBox::NoButton, parent);
    box.setObjectName("Box_changed_on_disk");
    QPushButton* save_as = box.addButton("Save As...", QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton("Overwrite", QMessageBox::DestructiveRole);
    QPushButton* reload = box.addButton(closing ? "Leave It" : "Reload", QMessageBox::DestructiveRole);
    // Cancel writes nothing now; at the close there is no later.
    QPushButton* cancel = closing ? nullptr : box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save_as);
    box.setEscapeButton(closing ? reload : cancel);
    box.exec();
    if (box.clickedButton() == overwrite) return Tdisk_change_choice{Tdisk_change_choice::overwrite, {}};
    if (box.clickedButton() == reload) return Tdisk_change_choice{Tdisk_change_choice::reload, {}};
    if (box.clickedButton() != save_as) return Tdisk_change_choice{Tdisk_change_choice::leave, {}};
    const QString name = choose_name();
    if (!name.isEmpty()) return Tdisk_change_choice{Tdisk_change_choice::save_as, name.toStdString()};
  }
}
