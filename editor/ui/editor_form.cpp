#include "editor_form.h"

#include "edit_app_intfs.h"
#include "editor_document.h"
#include "editor_keys.h"
#include "editor_tab_sheet.h"
#include "replace_spans.h"

#include "commands_module.h"
#include "document_options.h"
#include "jal_lexer.h"
#include "print_component.h"

#include "logic/main_window_rules.h"
#include "logic/text_file.h"
#include "qt/message_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

bool TfrmEditor::AppDestroying = false;

QWidget* FindMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmSecMain")) return w;
  return nullptr;
}

TSynEdit::TSynEdit(QWidget* parent)
    : QsciScintilla(parent), Keys(new TEditorKeys(*this)), Replacer(new Treplace_spans(*this)) {
  setAcceptDrops(true);
}

void TSynEdit::keyPressEvent(QKeyEvent* e) {
  if (Keys->key_pressed(*e)) {
    e->accept();
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

void TSynEdit::focusInEvent(QFocusEvent* e) {
  QsciScintilla::focusInEvent(e);
  emit FocusEntered();
}

void TSynEdit::focusOutEvent(QFocusEvent* e) {
  QsciScintilla::focusOutEvent(e);
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit FocusLeftToControl();
}

void TSynEdit::contextMenuEvent(QContextMenuEvent* e) { emit ContextMenuWanted(e->globalPos()); }

void TSynEdit::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  else QsciScintilla::dragEnterEvent(e);
}

void TSynEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  else QsciScintilla::dragMoveEvent(e);
}

void TSynEdit::dropEvent(QDropEvent* e) {
  if (!e->mimeData()->hasUrls()) {
    QsciScintilla::dropEvent(e);
    return;
  }
  QStringList files;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  e->acceptProposedAction();
  if (!files.isEmpty()) emit FilesDropped(files);
}

TfrmEditor::TfrmEditor(QWidget* parent, TEditorKind kind) : QWidget(parent), fKind(kind) {
  setObjectName(QStringLiteral("frmEditor"));
  setWindowTitle(QStringLiteral("Editor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SynEditor = new TSynEdit(this);
  SynEditor->setObjectName(QStringLiteral("SynEditor"));
  layout->addWidget(SynEditor);

  SynEditor->setUtf8(true);
  SynEditor->setEolMode(QsciScintilla::EolUnix);
  SynEditor->setMarginType(0, QsciScintilla::NumberMargin);
  SynEditor->setMarginLineNumbers(0, true);
  SynEditor->setMarginWidth(1, 0);
  SynEditor->setAutoIndent(true);
  SynEditor->setIndentationsUseTabs(false);
  SynEditor->setTabIndents(true);
  SynEditor->setBackspaceUnindents(true);
  SynEditor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0L);
  SynEditor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                           long(QsciScintillaBase::SCVS_RECTANGULARSELECTION | QsciScintillaBase::SCVS_USERACCESSIBLE));
  SynEditor->setCaretLineVisible(false);
  Aids = new TTypingAids(*SynEditor);
  SynEditPrint = new TSynEditPrint(this);
  SetViewOptions(ViewOptions);

  connect(SynEditor, &QsciScintilla::linesChanged, this, &TfrmEditor::UpdateGutterWidth);
  connect(SynEditor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { ApplyGutterTexts(*SynEditor, ShownGutter()); });
  connect(SynEditor, &TSynEdit::FocusEntered, this, &TfrmEditor::MakeActive);
  connect(SynEditor, &TSynEdit::FocusLeftToControl, this, &TfrmEditor::ClearActive);
  connect(SynEditor, &TSynEdit::FilesDropped, this, &TfrmEditor::OnFilesDropped);
  BuildContextMenu();
  connect(SynEditor, &TSynEdit::ContextMenuWanted, this, [this](const QPoint& at) {
    MakeActive();
    pmnuEditor->popup(at);
  });
  connect(SynEditor, &QsciScintilla::textChanged, this, [this] {
    if (fEditor) fEditor->TextChanged();
  });
  // Save is enabled the moment there is something to save, not at the next
  // idle update: Ctrl+S right after a keystroke must find it enabled.
  connect(SynEditor, &QsciScintilla::modificationChanged, this, [] {
    if (CommandsDataModule) CommandsDataModule->UpdateActions();
  });
}

TfrmEditor::~TfrmEditor() {
  if (fEditor) {
    TEditor* doc = fEditor;
    fEditor = nullptr;
    doc->Detach();
    if (EditorCollection) EditorCollection->RemoveEditor(doc);
  }
}

TEditorTabSheet* TfrmEditor::Sheet() const { return qobject_cast<TEditorTabSheet*>(parentWidget()); }

void TfrmEditor::MakeActive() {
  if (fEditor) fEditor->MakeActive();
}

void TfrmEditor::ClearActive() {
  if (fEditor) fEditor->ClearActive();
}

bool TfrmEditor::CloseWindow() {
  if (closing_) return true;
  if (!AppDestroying && fEditor && !fEditor->AskSaveChanges()) return false;
  closing_ = true;
  if (fKind == ekInTabSheet) {
    if (TEditorTabSheet* sheet = Sheet()) {
      QMetaObject::invokeMethod(sheet, "Release", Qt::QueuedConnection);
      return true;
    }
  }
  deleteLater();
  return true;
}

void TfrmEditor::DoUpdateCaption() {
  if (!fEditor) return;
  switch (fKind) {
    case ekInTabSheet:
      if (TEditorTabSheet* sheet = Sheet()) {
        sheet->SetCaption(fEditor->GetFileTitle());
        sheet->SetHint(fEditor->GetFileName());
      }
      break;
    case ekMDIChild:
      setWindowTitle(fEditor->GetFileTitle() + " - " + "Editor" + (fEditor->GetModified() ? " *" : ""));
      break;
    case ekBorderless: break;
  }
}

void TfrmEditor::ShowGutter(bool visible) {
  gutter_visible_ = visible;
  UpdateGutterWidth();
}

TGutterOptions TfrmEditor::ShownGutter() const {
  TGutterOptions g = ViewOptions.Gutter;
  g.Visible = gutter_visible_;
  return g;
}

void TfrmEditor::UpdateGutterWidth() { ApplyGutter(*SynEditor, ShownGutter()); }

void TfrmEditor::SetViewOptions(const TEditorViewOptions& o) {
  ViewOptions = o;
  gutter_visible_ = o.Gutter.Visible;
  ApplyViewOptions(*SynEditor, o);
  Aids->SmartTabs = o.SmartTabs;
  UpdateGutterWidth();
}

void TfrmEditor::BuildContextMenu() {
  pmnuEditor = new QMenu(this);
  pmnuEditor->setObjectName(QStringLiteral("pmnuEditor"));
  if (TCommandsDataModule* c = CommandsDataModule) {
    pmnuEditor->addActions({c->actEditUndo, c->actEditRedo});
    pmnuEditor->addSeparator();
    pmnuEditor->addActions(
        {c->actEditCut, c->actEditCopy, c->actEditPaste, c->actEditDelete, c->actComment, c->actUncomment});
    pmnuEditor->addSeparator();
    pmnuEditor->addAction(c->actEditSelectAll);
    pmnuEditor->addSeparator();
    pmnuEditor->addAction(c->actOpenFileAtCursor);
    // The shared actions' states follow the document the menu is for.
    connect(pmnuEditor, &QMenu::aboutToShow, c, &TCommandsDataModule::UpdateActions);
  }
  pmnuEditor->addAction(QStringLiteral("New Edit Window"), this, &TfrmEditor::NewEditWindow);
  pmnuEditor->addAction(QStringLiteral("Close"), this, [this] {
    if (fEditor) fEditor->Close();
  });
}

void TfrmEditor::NewEditWindow() {
  if (!fEditor) return;
  const QString name = fEditor->GetFileName();
  QDialog window(this);
  window.setWindowTitle(name);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new QsciScintilla(&window);
  view->setUtf8(true);
  layout->addWidget(view);
  if (CommandsDataModule)
    if (TSynJALSyn* h = CommandsDataModule->HighlighterForFileName(name)) view->setLexer(new TJALLexer(*h, view));
  // The file as it is on disk, not the document's current text.
  std::optional<QByteArray> bytes;
  if (const QString problem = name.isEmpty() ? QString() : document_problem(name, bytes); !problem.isEmpty()) {
    pqt::show_error(this, application_title(), problem);
    return;
  }
  if (bytes) view->setText(decode_text(*bytes).text);
  view->setModified(false);
  window.resize(700, 500);
  window.exec();
}

void TfrmEditor::OnFilesDropped(const QStringList& files) {
  const QString name = QFileInfo(files.first()).absoluteFilePath();
  if (!is_dropped_jal_file(name)) return;
  if (QWidget* main = FindMainWindow())
    QMetaObject::invokeMethod(main, "WMOpenIncludeFile", Qt::DirectConnection, Q_ARG(QString, name));
}
