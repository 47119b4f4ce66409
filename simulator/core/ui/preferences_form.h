#pragma once
// The preferences dialog: general options and the paths of the outside
// programs. Created at program start, when it loads its sections and fixes
// the documentation folder; shown modally; every close (OK or Cancel)
// writes its sections again. The project manager is borrowed.

#include "preferences.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class Tform_include_tree;

class Tform_preferences : public QDialog {
  Q_OBJECT
public:
  Tform_preferences(const QString& settings_path, Tform_include_tree* project_manager, QWidget* parent = nullptr);

  // The values the edits hold now.
  Tpreferences values() const;
  void set_values(const Tpreferences& p);

  // The options of the page "General", kept by the main window's section.
  bool stay_on_top() const;
  bool short_names() const;
  int32_t outlook() const;
  void set_general(bool stay_on_top, bool short_names, int32_t outlook);

  // Shows the dialog on its first page.
  void show_modal();

  enum Tbrowse { browse_doc, browse_datasheets, browse_bricxcc, browse_corvix, browse_progrun };
  void browse(Tbrowse which);

  void done(int result) override;

private:
  QString settings_path_;
  Tform_include_tree* project_manager_;
  QTabWidget* pagecontrol1 = nullptr;
  QCheckBox* cb_projectmanager_stay_on_top = nullptr;
  QCheckBox* cb_projectmanager_shortnames = nullptr;
  QRadioButton* rg_outlook[2] = {};
  QLineEdit* Edit_prog_doc = nullptr;
  QLineEdit* Edit_Benchora = nullptr;
  QLineEdit* Edit_datasheets = nullptr;
  QLineEdit* edit_bricxcc = nullptr;
  QLineEdit* edit_bricxCC_pars = nullptr;
  QLineEdit* Edit_progrun = nullptr;
  QLineEdit* Edit_parsrun = nullptr;
  QCheckBox* cb_wait_until_runned = nullptr;
  QLineEdit* Edit_Corvix = nullptr;
};
