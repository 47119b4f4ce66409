#pragma once
// What the X server and its window manager know of the windows: the
// stacking order, a window's state, type and transient parent, read over a
// connection of the test's own (xcb).
#include <xcb/xcb.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace test_support {

class Tx_display {
public:
  Tx_display() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Tx_display() { xcb_disconnect(c_); }
  Tx_display(const Tx_display&) = delete;
  Tx_display& operator=(const Tx_display&) = delete;

  bool usable() const { return root_ != 0; }

  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name),
                                                       nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
  }
  QString atom_name(xcb_atom_t a) const {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
    if (!r) return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
    free(r);
    return name;
  }
  // A property of 32-bit items (atoms, windows).
  QList<uint32_t> items(uint32_t window, const char* property, xcb_atom_t type) const {
    QList<uint32_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c_,
                                                         xcb_get_property(c_, 0, window, atom(property), type, 0, 4096),
                                                         nullptr);
    if (r && r->format == 32) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out << v[i];
    }
    free(r);
    return out;
  }
  QStringList atoms(uint32_t window, const char* property) const {
    QStringList names;
    for (uint32_t a : items(window, property, XCB_ATOM_ATOM)) names << atom_name(a);
    return names;
  }
  uint32_t transient_for(uint32_t window) const {
    const QList<uint32_t> w = items(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return w.isEmpty() ? 0 : w.front();
  }
  // The window manager's client windows, the lowest first; empty without a
  // window manager.
  QList<uint32_t> stacking() const { return items(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW); }
  bool window_manager_running() const { return !items(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty(); }

private:
  xcb_connection_t* c_;
  uint32_t root_ = 0;
};

}  // namespace test_support
