#pragma once
// A device reaches its window only through this interface. The Qt form
// implements it; without windows the shared no-op object stands in.

#include <string>

class Tdevice;

class Idevice_window {
public:
  virtual ~Idevice_window() = default;
  // True for a real window (help pages and tabs need one).
  virtual bool exists() const { return false; }
  // The model changed; the window repaints from it on its own timer.
  virtual void changed() {}
  virtual void set_caption(const std::string& caption) { (void)caption; }
  // The device is being destroyed; the window must let go of it.
  virtual void device_destroyed() {}
};

inline Idevice_window no_window;

// Counts what the device asked of its window; for tests.
class Trecording_window : public Idevice_window {
public:
  bool exists() const override { return true; }
  void changed() override { ++changes; }
  void set_caption(const std::string& c) override { caption = c; }
  void device_destroyed() override { destroyed = true; }
  int changes = 0;
  std::string caption;
  bool destroyed = false;
};
