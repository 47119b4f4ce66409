#include "document_options.h"

#include "jal_lexer.h"

#include "qt/qt_colour.h"
#include "logic/form_storage.h"
#include "logic/program_folder.h"
#include "qt/message_box.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

namespace {

bool word_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Start of the word that ends at the caret, as a byte position.
long word_start_before(QsciScintilla& e, long caret) {
  return e.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
}

QString range_text(QsciScintilla& e, long start, long end) {
  if (end <= start) return {};
  const auto* bytes = reinterpret_cast<const char*>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return bytes ? QString::fromUtf8(bytes + start, int(end - start)) : QString();
}

}  // namespace

// Margin texts are kept for the lines in view and a screen on either side, and renewed as the
// view moves: one text per line of a big file would cost more than loading it, at every change
// of the line count. A text is set only where it differs, as setting one repaints the margin.
void ApplyGutterTexts(QsciScintilla& e, const TGutterOptions& g) {
  if (!g.Visible || !(g.ZeroStart || g.LeadingZeros)) return;
  const int lines = qMax(1, e.lines());
  const int screen = qMax(1, int(e.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)));
  const int first_visible = int(e.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  const int first = int(
      e.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(first_visible)));
  const int from = qMax(0, first - screen);
  const int to = qMin(lines, first + 2 * screen + 1);
  char shown[32];
  for (int i = from; i < to; ++i) {
    const QByteArray t = gutter_line_text(g, i).toLatin1();
    const long length = e.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(i));
    if (length == t.size() && length < long(sizeof shown)) {
      e.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(i), shown);
      if (QByteArray(shown, int(length)) == t) continue;
    }
    e.SendScintilla(QsciScintillaBase::SCI_MARGINSETTEXT, static_cast<unsigned long>(i), t.constData());
    e.SendScintilla(QsciScintillaBase::SCI_MARGINSETSTYLE, static_cast<unsigned long>(i),
                    long(QsciScintillaBase::STYLE_LINENUMBER));
  }
}

void ApplyGutter(QsciScintilla& e, const TGutterOptions& g) {
  if (!g.Visible) {
    e.setMarginWidth(0, 0);
    return;
  }
  // The gutter's colour and kind are set only when they change: setting either throws away the
  // control's measured fonts and laid-out lines, and this runs at every change of the line count.
  const QColor colour = pqt::to_qcolor(g.Color);
  // The control keeps a colour as the files do, red in the low byte.
  if (e.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, long(QsciScintillaBase::STYLE_LINENUMBER)) !=
      pqt::from_qcolor(colour))
    e.setMarginsBackgroundColor(colour);
  const int lines = qMax(1, e.lines());
  const bool own_texts = g.ZeroStart || g.LeadingZeros;
  if (own_texts) {
    if (e.marginType(0) != QsciScintilla::TextMarginRightJustified)
      e.setMarginType(0, QsciScintilla::TextMarginRightJustified);
    ApplyGutterTexts(e, g);
  } else if (e.marginType(0) != QsciScintilla::NumberMargin) {
    // Clearing visits every line and tells the document of each: a big file's open would pay for
    // it at every change of the line count. Texts are only ever set on a text margin.
    e.SendScintilla(QsciScintillaBase::SCI_MARGINTEXTCLEARALL);
    e.setMarginType(0, QsciScintilla::NumberMargin);
  }
  int width = g.Width;
  if (g.AutoSize) {
    const int digits = qMax(g.DigitCount, int(QString::number(lines).size()));
    const QByteArray nines(digits, '9');
    width = int(e.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, long(QsciScintillaBase::STYLE_LINENUMBER),
                                nines.constData())) +
            g.LeftOffset + g.RightOffset;
  }
  e.setMarginWidth(0, qMax(0, width));
}

void ApplyViewOptions(QsciScintilla& e, const TEditorViewOptions& o) {
  if (o.RightEdge > 0) {
    e.setEdgeMode(QsciScintilla::EdgeLine);
    e.setEdgeColumn(o.RightEdge);
    e.setEdgeColor(pqt::to_qcolor(o.RightEdgeColor));
  } else {
    e.setEdgeMode(QsciScintilla::EdgeNone);
  }
  e.setTabWidth(qMax(1, o.TabWidth));
  e.setAutoIndent(o.AutoIndent);
  const QFont font = document_font(o.FontName, o.FontSize);
  e.setFont(font);
  e.setMarginsFont(font);
  if (auto* lexer = qobject_cast<TJALLexer*>(e.lexer())) lexer->SetBaseFont(o.FontName, qMax(1, o.FontSize));
  ApplyGutter(e, o.Gutter);
}

TTypingAids::TTypingAids(QsciScintilla& editor) : QObject(&editor), editor_(editor) {
  setObjectName(QStringLiteral("AutoCorrect"));
  dot_timer_ = new QTimer(this);
  dot_timer_->setSingleShot(true);
  dot_timer_->setInterval(1000);
  connect(dot_timer_, &QTimer::timeout, this, &TTypingAids::ShowCompletion);
  editor.installEventFilter(this);
  connect(&editor, &QsciScintilla::userListActivated, this, [this](int id, const QString& entry) {
    if (id == 1) Complete(entry);
  });
}

TTypingAids::~TTypingAids() {
  // The file keeps the list of the last document closed.
  try {
    write_auto_correct_list(writable_file_path(auto_correct_file_name()), AutoCorrectItems);
  } catch (const std::exception&) {
    // A settings folder that cannot be written loses only this list.
  }
}

void TTypingAids::Reload() {
  const QString file = data_file_path(auto_correct_file_name());
  if (!QFileInfo::exists(file)) {
    AutoCorrectItems << default_auto_correct_items();
    try {
      write_auto_correct_list(writable_file_path(auto_correct_file_name()), AutoCorrectItems);
    } catch (const std::exception& ex) {
      pqt::show_error(&editor_, QString(), QString::fromLocal8Bit(ex.what()));
    }
  }
  const QString current = data_file_path(auto_correct_file_name());
  AutoCorrectItems = read_auto_correct_list(current);
  AutoCorrectFlags = read_auto_correct_flags(current, false);
  const base::Tini_document ini = base::Tini_file(settings_file_path().toStdString()).load();
  const auto list = read_completion_list(data_file_path(completion_file_name()));
  CompletionAttached = completion_enabled(ini) && list.has_value();
  CompletionList = CompletionAttached ? *list : QStringList();
}

bool TTypingAids::AutoCorrectWordBeforeCaret() {
  if (!AutoCorrectFlags.Enabled || editor_.isReadOnly()) return false;
  const long caret = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long start = word_start_before(editor_, caret);
  const QString typed = range_text(editor_, start, caret);
  const auto replacement = auto_correct_replacement(AutoCorrectItems, typed, AutoCorrectFlags.IgnoreCase,
                                                    AutoCorrectFlags.MaintainCase);
  if (!replacement) return false;
  if (AutoCorrectFlags.Prompt &&
      pqt::message_box(&editor_, QStringLiteral("Confirm"), auto_correct_question(typed, *replacement),
                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return false;
  const QByteArray bytes = replacement->toUtf8();
  editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(caret));
  editor_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                        bytes.constData());
  editor_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
  if (AutoCorrectFlags.Beep) QApplication::beep();
  return true;
}

void TTypingAids::ShowCompletion() {
  if (!CompletionAttached) return;
  const long caret = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const QString typed = range_text(editor_, word_start_before(editor_, caret), caret);
  const QStringList matches = completion_matches(CompletionList, typed);
  if (matches.isEmpty()) return;
  // Set at each showing: the control resets them when its lexer changes.
  editor_.SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, 8L);
  editor_.SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1L);
  editor_.SendScintilla(QsciScintillaBase::SCI_AUTOCSETFILLUPS, 0UL,
                        completion_end_of_token_chars().toLatin1().constData());
  // Entries may hold blanks; the separator must be a character they lack.
  editor_.SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, long('\x01'));
  editor_.SendScintilla(QsciScintillaBase::SCI_USERLISTSHOW, 1UL, matches.join(QChar(1)).toUtf8().constData());
}

void TTypingAids::Complete(const QString& entry) {
  const long caret = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long start = word_start_before(editor_, caret);
  const QByteArray bytes = completion_insert_text(entry).toUtf8();
  editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  editor_.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(caret));
  editor_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                        bytes.constData());
  editor_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
}

bool TTypingAids::SmartTab() {
  // To the start of the next word of the line above, past the caret's column.
  if (editor_.hasSelectedText()) return false;
  int line = 0, index = 0;
  editor_.getCursorPosition(&line, &index);
  for (int above = line - 1; above >= 0; --above) {
    QString text = editor_.text(above);
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    if (text.trimmed().isEmpty()) continue;
    int i = index;
    while (i < text.size() && !text[i].isSpace()) ++i;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i >= text.size() || i <= index) return false;
    editor_.insert(QString(i - index, QLatin1Char(' ')));
    editor_.setCursorPosition(line, i);
    return true;
  }
  return false;
}

bool TTypingAids::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &editor_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
    ShowCompletion();
    return true;
  }
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && SmartTabs && SmartTab()) return true;
  const QString text = key->text();
  const bool finishing = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                         (text.size() == 1 && !word_char(text[0]) && text[0].isPrint());
  if (finishing && !(key->modifiers() & Qt::ControlModifier)) {
    const bool list_open = editor_.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0;
    if (!list_open) AutoCorrectWordBeforeCaret();
  }
  if (CompletionAttached && text == QLatin1String(".")) dot_timer_->start();
  return false;
}
