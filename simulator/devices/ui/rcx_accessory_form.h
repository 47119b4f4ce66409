#pragma once
// The shared frame of the two small RCX sensor devices' windows: an MDI
// sub-window without border icons that keeps the device's place, pin
// markers painted from the connections, the source picker on a click, and
// a refresh from the device on a GUI timer. The device is borrowed and may
// go first (device_destroyed).

#include "device_window.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TForm_Benchora;
class TShapemore;
class Tdevice;

class Trcx_accessory_form : public QWidget, public Idevice_window {
  Q_OBJECT
public:
  Trcx_accessory_form(Tdevice& device, QMdiArea& area, const QString& form_name);
  ~Trcx_accessory_form() override;

  Tdevice* device() const { return device_; }
  QMdiSubWindow* sub_window() const { return sub_; }
  TShapemore* marker(int32_t pin) const;
  void refresh_now();

  bool exists() const override { return device_ != nullptr; }
  void changed() override { dirty_ = true; }
  void set_caption(const std::string& caption) override;
  void device_destroyed() override;

  void FormActivate();
  // The marker click of an input: the source picker, then the main window.
  void Shape_IO0MouseDown(TShapemore* marker);

protected:
  struct Tmarker_colours {
    int32_t unconnected, connected;
    bool follows_connection;
  };
  TShapemore* add_marker(int32_t pin, int shape, Tmarker_colours colours, bool clickable);
  // Call once the controls are built.
  void finish_create(const std::string& caption, int width);
  virtual void refresh();
  void guarded(const std::function<void()>& work);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Tdevice* device_;
  TForm_Benchora* main_ = nullptr;
  QMdiSubWindow* sub_ = nullptr;

private:
  std::array<TShapemore*, 2> markers_{};
  std::array<Tmarker_colours, 2> colours_{};
  QTimer* timer_ = nullptr;
  bool dirty_ = true;
};
