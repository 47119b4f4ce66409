#include "editor_factory.h"

#include "editor_document.h"
#include "editor_form.h"
#include "editor_tab_sheet.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include <algorithm>

std::shared_ptr<IEditor> ActiveEditor;
std::shared_ptr<IEditCommandSet> ActiveEditCommands;
std::shared_ptr<IFileCommandSet> ActiveFileCommands;
std::shared_ptr<ISearchCommandSet> ActiveSearchCommands;
std::unique_ptr<IEditorCollection> EditorCollection;
QString gsSearchText;

bool TEditorFactory::CanCloseAll() {
  // Copy: answering a question runs the event loop of the dialog.
  const auto editors = editors_;
  for (auto it = editors.rbegin(); it != editors.rend(); ++it)
    if (!(*it)->AskSaveChanges()) return false;
  return true;
}

void TEditorFactory::CloseAll() {
  const auto editors = editors_;
  for (auto it = editors.rbegin(); it != editors.rend(); ++it) (*it)->Close();
}

std::shared_ptr<IEditor> TEditorFactory::attach(TfrmEditor* form) {
  auto editor = std::make_shared<TEditor>(form);
  form->fEditor = editor.get();
  editors_.push_back(editor);
  return editor;
}

std::shared_ptr<IEditor> TEditorFactory::CreateBorderless(QWidget* parent) {
  auto* form = new TfrmEditor(parent, TfrmEditor::ekBorderless);
  if (parent && parent->layout()) parent->layout()->addWidget(form);
  form->show();
  return attach(form);
}

std::shared_ptr<IEditor> TEditorFactory::CreateMDIChild(QWidget* owner) {
  auto* form = new TfrmEditor(nullptr, TfrmEditor::ekMDIChild);
  if (auto* area = qobject_cast<QMdiArea*>(owner)) area->addSubWindow(form);
  else form->setParent(owner, Qt::Window);
  form->show();
  return attach(form);
}

std::shared_ptr<IEditor> TEditorFactory::CreateTabSheet(QTabWidget* page_control) {
  if (!page_control) return nullptr;
  const bool first = editors_.empty();
  auto* sheet = new TEditorTabSheet(page_control);
  auto* form = new TfrmEditor(sheet, TfrmEditor::ekInTabSheet);
  sheet->layout()->addWidget(form);
  auto editor = attach(form);
  page_control->setCurrentWidget(sheet);
  form->SynEditor->setFocus();
  // Focus events only reach an active window; the new document is current either way.
  std::static_pointer_cast<TEditor>(editor)->MakeActive();
  if (first) sheet->SetHighlighted(true);
  return editor;
}

std::shared_ptr<IEditor> TEditorFactory::GetEditor(int index) {
  if (index < 0 || index >= int(editors_.size())) return nullptr;
  return editors_[size_t(index)];
}

void TEditorFactory::RemoveEditor(const IEditor* editor) {
  auto it = std::find_if(editors_.begin(), editors_.end(), [editor](const std::shared_ptr<TEditor>& e) {
    return static_cast<const IEditor*>(e.get()) == editor;
  });
  if (it != editors_.end()) editors_.erase(it);
}
