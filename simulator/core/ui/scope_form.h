#pragma once
// The scope window: the strip chart of the recorded samples with its header,
// position bar, zoom and markers, the break-set page and the colour dialog.
// Everything it shows lives in the scope model; the window draws it and
// hands the user's actions back.

#include "scope.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QAbstractItemDelegate;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPainter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QSpinBox;
class TShapemore;
class TForm_Benchora;

// Run buttons and the help page, provided by the main window.
struct Tscope_actions {
  std::function<void()> run, single_step, loop, stop;
  std::function<void()> pick_signal;
};

class TForm_scope;

// The header: one section per signal, as wide as its column of the chart.
class Tscope_header : public QWidget {
  Q_OBJECT
public:
  explicit Tscope_header(TForm_scope& form, QWidget* parent = nullptr);
  struct Tsection {
    QString text;
    int left = 0, width = 0;
    bool owner_drawn = false;
  };
  std::vector<Tsection> sections;
  // Index of the section under x, or -1.
  int section_at(int x) const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  TForm_scope& form_;
  int drag_from_ = -1;
};

// The chart image and the position bar draw the form's pictures.
class Tscope_image : public QWidget {
  Q_OBJECT
public:
  Tscope_image(TForm_scope& form, bool position_bar, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  TForm_scope& form_;
  bool position_bar_;
};

class TForm_scope_colors : public QDialog {
  Q_OBJECT
public:
  explicit TForm_scope_colors(QWidget* parent = nullptr);
  // background, high, low, analog, ana_baseline, left_marker, right_marker
  void set_colours(const std::array<int32_t, 7>& colours);
  std::array<int32_t, 7> colours() const;
  // A click on panel i: the colour chooser; on OK the panel takes the choice.
  void Panel_logical_highClick(int i);
  // The chooser; replaced by tests.
  std::function<bool(QColor& colour)> choose_colour;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::array<QFrame*, 7> panels_{};
};

class TForm_scope : public QWidget, public Iscope_view {
  Q_OBJECT
public:
  TForm_scope(Tscope& scope, Tscope_actions actions, QWidget* parent = nullptr);
  ~TForm_scope() override;

  Tscope& scope() { return scope_; }
  const QImage& image() const { return image_; }

  // Iscope_view
  void run_starting() override;
  void run_started() override;
  void redraw() override;
  void markers_changed() override;
  void header_changed() override;
  void table_changing() override;
  void enable_sample_reduction(bool enabled) override;
  void result_shown() override;
  void commit_breakpoint_grid() override;
  void settings_loaded() override;
  void store_placement() override;

  void draw_position_bar();
  // The live timer's work: the rows the run drew since it last looked.
  void paint_live_rows();
  void show_scope_colors();
  // The dialog; replaced by tests so that nothing blocks.
  std::function<bool(TForm_scope_colors& dialog)> run_colour_dialog;

  // Break-set page.
  void fill_breakpoint_grid();
  void parse_break_conditions();
  void knop_addClick();
  void knop_deleteClick();
  // The edit mask of the condition cell of signal n (1-based), Qt syntax.
  static QString condition_mask(const tsignals& s);

  // Handlers the child widgets call.
  void image_mouse_down(Qt::MouseButton button, int y);
  void image_mouse_move(int y);
  void image_mouse_up();
  void position_bar_click(int y);
  void image_resized(const QSize& size);
  void header_popup(int section, const QPoint& global);
  void header_drag(int from, int to);
  void UpDown_buttonClick(bool up);
  // Keys of the key-capture edit; true when handled (every key is swallowed).
  void Edit_dummyKeyDown(int key);
  void sb_startClick();
  void sb_single_stepClick();
  void sb_loopClick();
  void sb_stopClick();
  void knop_helpClick();

  int marker_row(bool left) const { return left ? scope_.view.left_marker : scope_.view.right_marker; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void build();
  void build_scope_page(QWidget* page);
  void build_breakpoint_page(QWidget* page);
  // The enabled list's items, with the fired sets' bars.
  static QAbstractItemDelegate* break_list_delegate(QObject* parent);
  void fill_background();
  struct Tpens {
    QColor background, high, low, analog, baseline;
    QRgb background_rgb = 0, high_rgb = 0, low_rgb = 0;
  };
  Tpens pens() const;
  // One sample of every signal over rows y0..y1; each analog trace comes
  // from its last position at row `from_y`. Samples painted in their order
  // read on in the logs from the hints.
  using Tlog_hints = std::array<size_t, scope_max_signals>;
  void paint_sample(const Tpens& c, int32_t sample, int from_y, int y0, int y1,
                    std::array<int32_t, scope_max_signals>& last_analog, Tlog_hints& hints);
  void fill_break_list();
  void update_labels();
  void page_changed(int index);
  void tab_changed(int index);
  void commit_grid_set();
  void Delete1Click();
  void Analog1Click();
  void clb_break_enabledClickCheck(QListWidgetItem* item);

  Tscope& scope_;
  Tscope_actions actions_;
  QImage image_, position_image_;
  bool dragging_ = false;
  bool drag_left_ = true;
  int popup_signal_ = -1;
  int page_ = 0;
  int grid_set_ = 0;  // the set the grid shows, 0 for none
  uint64_t rows_painted_ = 0;
  bool filling_list_ = false;
  bool restoring_ = false;

  QTabWidget* PageControl = nullptr;
  QStatusBar* StatusBar = nullptr;
  std::array<QLabel*, 4> panels_{};
  Tscope_header* HeaderControl1 = nullptr;
  Tscope_image* Image = nullptr;
  Tscope_image* Image_pos = nullptr;
  QWidget* UpDown_button = nullptr;
  QLabel* label_compression = nullptr;
  QLabel* Label_names = nullptr;
  QLabel* label_left = nullptr;
  QLabel* Label_right = nullptr;
  TShapemore* shape_IO0 = nullptr;
  TShapemore* shape_IO1 = nullptr;
  TShapemore* Shape_left = nullptr;
  TShapemore* Shape_right = nullptr;
  QListWidget* clb_break_enabled = nullptr;
  QSpinBox* spin_sample_reduction = nullptr;
  QLabel* Label_sample_reduction = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit_dummy = nullptr;
  std::array<QToolButton*, 4> run_buttons_{};  // start, single step, loop, stop
  QTabBar* Tabs_breakpoints = nullptr;
  QTableWidget* sg_breakpoints = nullptr;
  QCheckBox* cb_breakpoint_toggle = nullptr;
  QCheckBox* cb_breakpoint_interrupt = nullptr;
  QLineEdit* Edit_compression_sampling = nullptr;
  QLineEdit* Edit_posttrigger = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Analog1 = nullptr;
  QTimer* live_timer_ = nullptr;

  friend class Tscope_image;
};

// The scope window of the program, wired to the main window's run actions.
TForm_scope* create_scope_window(TForm_Benchora& main_window);
