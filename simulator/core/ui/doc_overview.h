#pragma once
// The datasheets overview: the HTML and PDF documents of the preferences'
// datasheet folder with their descriptions, a viewer for the chosen one and
// a dialog to edit a description. Both dialogs exist only while shown.

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QHeaderView;
class QLineEdit;

// A list box that draws each item as tab-separated columns at its stops.
class Tcolumnedlistbox : public QListWidget {
  Q_OBJECT
public:
  explicit Tcolumnedlistbox(QWidget* owner = nullptr);

  // The stops as text, numbers parted by ";". Writing a piece that is no
  // integer throws std::runtime_error(piece + " is an invalid tab stop").
  QString TabStops() const;
  void setTabStops(const QString& text);
  const std::vector<int32_t>& stops() const { return stops_; }

  // Called when a click selected another item than the last notification.
  std::function<void()> OnChange;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::vector<int32_t> stops_;
  int last_index_ = -1;
};

class TForm_doc_overview : public QDialog {
  Q_OBJECT
public:
  // `settings_path`: the program's ini file; `sheet_folder`: the datasheet
  // folder of the preferences as shown there.
  TForm_doc_overview(const QString& settings_path, const std::string& sheet_folder, QWidget* parent = nullptr);

  QString folder;                 // carried through unchanged
  QLabel* Label_empty = nullptr;  // shown while the list is empty
  Tcolumnedlistbox* list() const { return clbox_files; }
  QHeaderView* header() const { return HeaderControl1; }

  void knop_viewClick();
  void knop_editClick();
  void HeaderControl1SectionResize();
  void done(int result) override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QString settings_path_;
  std::string sheet_folder_;  // expanded, with "/"
  QHeaderView* HeaderControl1 = nullptr;
  Tcolumnedlistbox* clbox_files = nullptr;
  bool closed_ = false;
};

// Shows the overview modally; on OK copies its folder back and returns true.
bool show_datasheets_overview(QString& folder, const QString& settings_path, const std::string& sheet_folder,
                              QWidget* parent);
// The description dialog on one item ("description<TAB>file name"); on OK
// the item gets the new description and the result is true.
bool edit_datasheet_description(QString& item, QWidget* parent);

// The overview of a test, while it is shown (null otherwise).
TForm_doc_overview* shown_doc_overview();
