// Tform_PIC14's views of the memories: the "Code" page with the listing,
// the current instruction and its print, and the "EE" page with the EEPROM.
#include "pic14_form.h"

#include "host.h"
#include "main_window.h"
#include "pic14_form_internal.h"
#include "pic_text.h"
#include "printer.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using pic14_form::noninteractive;
using pic14_form::qs;
using pic14_form::set_tab_width;

// "Code": the listing.
void Tform_PIC14::create_code_page() {
  auto* code = new QWidget;
  PageControl1->addTab(code, "Code");
  auto* code_layout = new QVBoxLayout(code);
  code_layout->setContentsMargins(0, 0, 0, 0);
  ListBox_code = new QListWidget(code);
  ListBox_code->setObjectName("ListBox_code");
  set_tab_width(ListBox_code, 40);
  ListBox_code->setContextMenuPolicy(Qt::CustomContextMenu);
  code_layout->addWidget(ListBox_code);
  Popup_code = new QMenu(this);
  Popup_code->setObjectName("Popup_code");
  QAction* print = Popup_code->addAction("Print");
  print->setObjectName("Print1");
  connect(print, &QAction::triggered, this, &Tform_PIC14::Print1Click);
  connect(ListBox_code, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Popup_code->popup(ListBox_code->mapToGlobal(p)); });
  // A click would leave the keyboard focus in the listing. Handing it back to the focus box keeps
  // Space working the run buttons.
  connect(ListBox_code, &QListWidget::itemClicked, this, [this] { focus_box(); });
}

// "EE": two header lines and the contents.
void Tform_PIC14::create_ee_page() {
  auto* ee = new QWidget;
  PageControl1->addTab(ee, "EE");
  auto* ee_layout = new QVBoxLayout(ee);
  ee_layout->setContentsMargins(0, 0, 0, 0);
  ee_layout->setSpacing(0);
  ListBox2 = new QListWidget(ee);
  ListBox2->setObjectName("ListBox2");
  set_tab_width(ListBox2, 15);
  // Two header lines because a line of contents holds eight bytes: the first names the offsets of
  // the even lines, the second those of the odd ones. Offset A is the third value on an odd line.
  ListBox2->addItems({"\t0\t1\t2\t3\t4\t5\t6\t7", "\t8\t9\tA\tB\tC\tD\tE\tF"});
  // Room for exactly the two header rows plus 6 pixels for the frame; the scroll bar is switched
  // off to match.
  ListBox2->setFixedHeight(ListBox2->sizeHintForRow(0) * 2 + 6);
  ListBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ee_layout->addWidget(ListBox2);
  lb_eeprom = new QListWidget(ee);
  lb_eeprom->setObjectName("lb_eeprom");
  set_tab_width(lb_eeprom, 15);
  ee_layout->addWidget(lb_eeprom, 1);
  connect(lb_eeprom, &QListWidget::itemClicked, this, [this] { focus_box(); });
}

// Selects the row of address a, which works because rebuild_lists adds one row per address from 0.
// An address outside the listing leaves the selection and the instruction text as they were.
void Tform_PIC14::show_code_location(int32_t a) {
  if (a < 0 || a >= ListBox_code->count()) return;
  // The lower limits of 1 keep the division defined and count at least one visible row, even while
  // the page has no useful height yet.
  const int row_height = std::max(1, ListBox_code->sizeHintForRow(0));
  const int visible = std::max(1, ListBox_code->viewport()->height() / row_height);
  const QModelIndex top_index = ListBox_code->indexAt(QPoint(2, 2));
  const int top = top_index.isValid() ? top_index.row() : 0;
  // The list scrolls only when the row is out of view, so stepping through nearby code does not
  // make it jump. With 20 visible rows from row 0, address 50 puts row 40 at the top and so lands
  // in the middle, while address 12 does not scroll.
  if (a < top || a >= top + visible) {
    const int new_top = std::max(0, a - visible / 2);
    ListBox_code->scrollToItem(ListBox_code->item(new_top), QAbstractItemView::PositionAtTop);
  }
  ListBox_code->setCurrentRow(a);
  QString text = ListBox_code->item(a)->text();
  // The part before the first tab is dropped and the rest goes to the instruction box on the
  // "Stack" page. A line without a tab empties the box.
  const int tab = text.indexOf('\t');
  text = tab >= 0 ? text.mid(tab + 1) : QString();
  Edit_code_at_PC->setText(text.replace("\t", "   "));
}

void Tform_PIC14::Print1Click() {
  guarded([&] {
    if (!device_ || noninteractive()) return;
    QString text = "       Disassembled code  " + (main_ ? qs(main_->session().current_file) : QString()) +
                   "\n       ==================\n\n";
    for (int i = 0; i < ListBox_code->count(); ++i) {
      const QString line = ListBox_code->item(i)->text();
      // The row number is the program address. A row beyond the end of the program prints the word
      // 0 instead of reading past the vector.
      const uint16_t word = i < int32_t(device_->program.size()) ? device_->program[size_t(i)] : 0;
      // The program word goes in after the sixth character of the line, so the printed columns
      // depend on the layout that disassemble_at gives its lines.
      text += line.left(6) + qs(hex_digits(word, 4)) + "\t" + line.mid(6) + "\n";
    }
    QString problem;
    const std::unique_ptr<Iprinter> printer = make_printer(false, &problem);
    // No printer: make_printer has put the reason into problem, which is shown to the user.
    if (!printer) {
      host().show_message(problem.toStdString());
      return;
    }
    if (!printer->choose(this, QString())) return;
    QTextDocument doc;
    doc.setPlainText(text);
    doc.print(&printer->device());
  });
}
