#pragma once
// The collection of open documents, in order of creation. It holds one
// reference to each document until the document's window is destroyed.

#include "edit_app_intfs.h"

#include <vector>

class TEditor;
class TfrmEditor;

class TEditorFactory final : public IEditorCollection {
public:
  bool CanCloseAll() override;
  void CloseAll() override;
  std::shared_ptr<IEditor> CreateBorderless(QWidget* parent) override;
  std::shared_ptr<IEditor> CreateMDIChild(QWidget* owner) override;
  std::shared_ptr<IEditor> CreateTabSheet(QTabWidget* page_control) override;
  int GetEditorCount() override { return int(editors_.size()); }
  std::shared_ptr<IEditor> GetEditor(int index) override;
  void RemoveEditor(const IEditor* editor) override;

private:
  std::shared_ptr<IEditor> attach(TfrmEditor* form);
  std::vector<std::shared_ptr<TEditor>> editors_;
};
