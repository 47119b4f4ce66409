#pragma once
// TForm_device: the base of every device window. It shows the device in the
// main window's MDI area without border icons (the window goes only with
// its device), keeps the window's place in the device's window_top and
// window_left, selects the device's tab when activated, paints the pin
// markers from the connections, connects an input by a click on its marker
// through the source picker, binds a byte input to a processor variable by
// a click through the variable picker, and opens help pages through the
// device.
//
// Everything shown lives in the device. The device calls changed() when its
// state moved; the window pulls it once the current event is done (or at
// once through refresh_now()). Owned by its MDI sub-window; the device is
// borrowed and may go first (device_destroyed).

#include "device_window.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class TForm_Benchora;
class TShapemore;
class Tdevice;
class tio_pin;

class TForm_device : public QWidget, public Idevice_window {
  Q_OBJECT
public:
  // `form_name` becomes the objectName ("Form_dev_LEDbar"). The derived
  // window builds its controls and then calls finish_create().
  TForm_device(Tdevice& device, QMdiArea& area, const QString& form_name);
  ~TForm_device() override;

  Tdevice* device() const { return device_; }
  QMdiSubWindow* sub_window() const { return sub_; }
  // A control by name, compared without regard to case ("shape_IO3" finds
  // "Shape_IO3"); null when missing.
  QWidget* control(const QString& name) const;
  TShapemore* marker(const QString& name) const;
  // The pin number in a marker's name: what follows its first eight
  // characters; -1 when that is not a number.
  static int32_t marker_pin(const QString& marker_name);
  // Pulls the device's state now.
  void refresh_now();

  // Idevice_window
  bool exists() const override { return device_ != nullptr; }
  void changed() override;
  void set_caption(const std::string& caption) override;
  void device_destroyed() override;

public slots:
  // FormActivate: selects the device's tab unless the program is closing.
  void FormActivate();
  // The shared handler of the input markers.
  void input_marker_mouse_down(TShapemore* marker);
  // The shared handler of the byte input markers (either of a pin's two).
  void byte_marker_mouse_down(TShapemore* marker);

protected:
  enum class Tmarker_role {
    input,       // colour and hint follow the pin's connection
    input_hint,  // only the hint follows the connection (the colour is fixed)
    byte_input,  // colour and hint follow the pin's name binding
    output,      // colour and hint are the window's own
  };
  // A marker of `pin` on `parent`, named `name`; input markers get the
  // click handler of their role.
  TShapemore* add_marker(QWidget* parent, const QString& name, int32_t pin, Tmarker_role role);
  // Forgets and frees a marker made by add_marker.
  void remove_marker(TShapemore* marker);
  // Shows the help page through the device.
  void show_help_page(const std::string& page);
  // Shows the sub-window at the device's place; call once the controls are built.
  void finish_create();
  // Fits the sub-window to the content (auto-size windows).
  void fit_to_content();
  // Pulls the device's state into the controls. The base paints the markers
  // of the input roles; derived windows add their own and call it.
  virtual void refresh();
  // Runs a handler's work; anything thrown goes to the host.
  void guarded(const std::function<void()>& work);

  bool eventFilter(QObject* watched, QEvent* event) override;

  Tdevice* device_;
  TForm_Benchora* main_ = nullptr;
  QMdiArea* area_ = nullptr;
  QMdiSubWindow* sub_ = nullptr;

private:
  struct Tmarker {
    TShapemore* shape;
    int32_t pin;
    Tmarker_role role;
  };
  void paint_marker(const Tmarker& m);
  void apply_placement();

  std::vector<Tmarker> markers_;
  bool refresh_queued_ = false;
  bool placing_ = false;
};

// The colour of a model (red in the low byte) as a QColor.
QColor device_colour(int32_t colour);
