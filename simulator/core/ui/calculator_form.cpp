/*
 * Shows a calculator window over calc_, which holds the ten field texts and the memo lines and
 * does the evaluating. Before an evaluation pull() copies the widgets into calc_, and push()
 * writes the resulting lines back with a chosen caret. Evaluation starts from the Recalc button or
 * from key releases in Memo1, inside run_guarded because errors are rethrown. The constructor
 * loads the file and the destructor saves it.
 */
#include "calculator_form.h"

#include "guarded.h"
#include "host.h"
#include "qt/program_module.h"
#include "sim_values.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The evaluator from its module beside the program, loaded at the first
// evaluation.
Iexpression_engine* engine_from_module(double* const* variables, std::string* problem) {
  QString why;
  const auto make = pqt::module_function<Texpression_engine_maker>(EXPRESSION_MODULE, "benchora_expression_engine",
                                                                   &why);
  if (!make) {
    *problem = "The calculator's expression module could not be loaded: " + why.toStdString();
    return nullptr;
  }
  // Replaces this loader as the maker, so later requests go straight to the module's function.
  set_expression_engine_maker(make);
  return make(variables, problem);
}

}  // namespace

Tform_calculator::Tform_calculator(const QString& file, QWidget* parent) : QWidget(parent, Qt::Tool), file_(file) {
  // Where no evaluator is linked in.
  if (!expression_engine_maker()) set_expression_engine_maker(&engine_from_module);
  setObjectName("form_calculator");
  setWindowTitle("Corvix Calculator");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* grid = new QGridLayout;
  const struct {
    const char* name;
    const char* label;
  } edits[10] = {{"edit_a", "A="},
                 {"edit_b", "B="},
                 {"edit_c", "C="},
                 {"edit_d", "D="},
                 {"edit_e", "E="},
                 {"Edit_f", "F="},
                 {"edit_x", "X="},
                 {"edit_loop_start", "Start"},
                 {"Edit_loop_finish", "Finish"},
                 {"Edit_loop_increment", "Increment"}};
  // The table's order is the index order of calc_.edits, and Tcalculator::edit_x must fall on the
  // X entry; moving an entry would load and save texts under the wrong field.
  for (int i = 0; i < 10; ++i) {
    edits_[i] = new QLineEdit(this);
    edits_[i]->setObjectName(edits[i].name);
    // Row 7 is left free for X4: X (i = 6) stays in row 6, while Start (i = 7) goes to row 8.
    int row = i < 7 ? i : i + 1;
    grid->addWidget(new QLabel(edits[i].label, this), row, 0);
    grid->addWidget(edits_[i], row, 1);
  }
  grid->addWidget(new QLabel("Xtal", this), 6, 2);
  edit_x4 = new QLineEdit(this);
  edit_x4->setObjectName("edit_x4");
  edit_x4->setReadOnly(true);
  grid->addWidget(new QLabel("X4=", this), 7, 0);
  grid->addWidget(edit_x4, 7, 1);
  grid->addWidget(new QLabel("Xtal/4", this), 7, 2);
  left->addLayout(grid);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName("Memo2");
  Memo2->setReadOnly(true);
  Memo2->setPlainText(
      "Available Functions\n+, -, *, /\nmod, div\n^, sqrt, sqr, power, intpower\nexp, ln, log10, log2, logn\n"
      "sin, cos, tan, cot\narctan, arg\nsinh, cosh\nrnd, random\nheav, sign, zero, ph\nmax, min, ceil, floor\n"
      "abs, trunc, int\npi, loop");
  left->addWidget(Memo2, 1);
  auto* buttons = new QHBoxLayout;
  auto* recalc = new QPushButton("&Recalc", this);
  recalc->setObjectName("knop_recalc");
  auto* clear = new QPushButton("&Clear", this);
  clear->setObjectName("knop_clear");
  buttons->addWidget(recalc);
  buttons->addWidget(clear);
  left->addLayout(buttons);
  layout->addLayout(left);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->installEventFilter(this);
  layout->addWidget(Memo1, 1);
  connect(recalc, &QPushButton::clicked, this, [this] { run_guarded([&] { Recalc(); }); });
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(edits_[Tcalculator::edit_x], &QLineEdit::textChanged, this, [this] { update_x4(); });
  resize(520, 360);

  const std::string error = calc_.load(file_.toStdString());
  for (int i = 0; i < 10; ++i) edits_[i]->setText(QString::fromStdString(calc_.edits[size_t(i)]));
  push(0, 0);
  // Needed for an empty X: setText with unchanged text emits no textChanged, so the handler above
  // would not have run.
  update_x4();
  // A file that holds an expression the parser rejects still opens.
  if (!error.empty()) host().show_message(error);
}

Tform_calculator::~Tform_calculator() {
  // An exception leaving a destructor would end the program. The child widgets still exist here,
  // so pull() can read them.
  run_guarded([&] {
    pull();
    calc_.save(file_.toStdString());
  });
}

void Tform_calculator::pull() {
  for (int i = 0; i < 10; ++i) calc_.edits[size_t(i)] = edits_[i]->text().toStdString();
  calc_.lines.clear();
  const QString text = Memo1->toPlainText();
  // Splitting an empty text would give one empty line; an empty memo must give none.
  if (!text.isEmpty())
    for (const QString& l : text.split('\n')) calc_.lines.push_back(l.toStdString());
}

void Tform_calculator::push(int caret_line, int caret_column) {
  QStringList text;
  for (const std::string& l : calc_.lines) text << QString::fromStdString(l);
  Memo1->setPlainText(text.join('\n'));
  QTextBlock block = Memo1->document()->findBlockByNumber(caret_line);
  if (!block.isValid()) block = Memo1->document()->lastBlock();
  QTextCursor cursor(block);
  // A block's length counts its separator. For "1+2=3" it is 6, so length is 5: column 2 stays,
  // while -1 or 9 puts the caret at the end.
  const int length = block.length() - 1;
  cursor.setPosition(block.position() + (caret_column < 0 || caret_column > length ? length : caret_column));
  Memo1->setTextCursor(cursor);
}

void Tform_calculator::update_x4() {
  // Only X is copied, so typing there updates X4 without a full pull().
  calc_.edits[Tcalculator::edit_x] = edits_[Tcalculator::edit_x]->text().toStdString();
  edit_x4->setText(QString::fromStdString(calc_.x4()));
}

void Tform_calculator::evaluate_line(int line) { evaluate(line, line, -1); }

void Tform_calculator::evaluate(int line, int caret_line, int caret_column) {
  // Down released with the caret on the first line asks for line -1.
  if (line < 0) return;
  pull();
  const std::vector<std::string> before = calc_.lines;
  try {
    calc_.evaluate_line(size_t(line));
  } catch (...) {
    // The evaluation may have changed lines before it threw; they are shown before the error goes
    // on. Unchanged lines are not pushed, since setPlainText clears the undo history.
    if (calc_.lines != before) push(caret_line, caret_column);
    throw;
  }
  if (calc_.lines != before) push(caret_line, caret_column);
}

void Tform_calculator::Recalc() {
  pull();
  // The caret's line is taken before push() replaces the text, which would lose it.
  const int line = Memo1->textCursor().blockNumber();
  try {
    calc_.recalc();
  } catch (...) {
    push(line, 0);
    throw;
  }
  push(line, 0);
}

void Tform_calculator::Clear() {
  // The fields keep their texts, and calc_.lines keeps the old lines until the next pull().
  Memo1->clear();
  Memo1->setFocus();
}

bool Tform_calculator::eventFilter(QObject* watched, QEvent* event) {
  // On release the memo has already handled the press, so the "=" is in the text and the caret has
  // moved. The event is still passed on.
  if (watched == Memo1 && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QTextCursor caret = Memo1->textCursor();
    const int line = caret.blockNumber();
    // Shift is excluded because on many layouts it turns this key into "+".
    if (key->key() == Qt::Key_Equal && !(key->modifiers() & Qt::ShiftModifier))
      run_guarded([&] { evaluate_line(line); });
    // The line just left is evaluated; the caret stays where Down took it.
    else if (key->key() == Qt::Key_Down) run_guarded([&] { evaluate(line - 1, line, caret.positionInBlock()); });
  }
  return QWidget::eventFilter(watched, event);
}

void Tform_calculator::closeEvent(QCloseEvent* event) {
  // The program's end closes it for good; the user's close only hides it.
  if (closing_down) return QWidget::closeEvent(event);
  // Ignoring the event keeps the widget and its contents, so the file is written only at
  // destruction.
  event->ignore();
  hide();
  if (on_closed) on_closed();
}
