#pragma once
// The inter-program link: registered messages between top-level windows of
// programs of one user. Every window that takes part owns one endpoint, a
// local socket named after its handle in a private per-user folder. A message
// is four numbers: its id (from the name-to-id table), the sender's handle,
// the word parameter and the long parameter.
//
// post: queued, and delivered in the order posted to one target.
// send: waits (up to a timeout) until the target has handled it.
// broadcast: sends to every endpoint of the folder, this one included; the
// wait is shared, so a dead or hung endpoint delays it by the timeout at most.
//
// Frames come from other programs: only peers of the same user are accepted
// or spoken to, frames have one fixed size and a bad frame ends the
// connection. Each partner's frames are taken in turn, a bounded share at a
// time, so a flooding partner neither fills the memory nor keeps the others
// and the window waiting. An endpoint that stops listening (accept failed for want of
// descriptors) listens again under its name as soon as it can.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace pqt {

struct Tlink_message {
  uint32_t message = 0;
  uint32_t sender = 0;
  uint32_t wparam = 0;
  int32_t lparam = 0;
};

// The per-user folder of the endpoints and the name table:
// $BENCHORA_LINK_DIR when set, else a private folder in the runtime folder
// (or, when that one is not usable, one of this process). A folder is used
// only when it is a real directory of this user with mode 0700; a missing
// one is made so. Empty when none is usable: `problem` then says why, and
// this program links with nobody.
QString link_folder(QString* problem = nullptr);
// The id of a message name: the same name gives the same id in every program
// (0xC000 upwards, kept in the folder's table).
uint32_t register_link_message(const QString& name);

// One window's endpoint. The sockets' one is Tlink_endpoint
// (link_endpoint.h).
class Ilink_endpoint {
public:
  virtual ~Ilink_endpoint() = default;

  // This endpoint's window handle (never 0); 0 when it could not listen.
  virtual uint32_t handle() const = 0;
  // Why it could not listen ("" when it could).
  virtual QString problem() const = 0;

  // False when no endpoint has that handle.
  virtual bool post(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam) = 0;
  // True when the target handled the message within the timeout.
  virtual bool send(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 1000) = 0;
  // Returns the number of endpoints that handled it in time.
  virtual int broadcast(uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 500) = 0;

  // Called on the GUI thread for every message received, in arrival order,
  // from the event loop (never inside a socket's signal). A handler may run a
  // nested loop (a modal window): later messages are handled inside it.
  std::function<void(const Tlink_message&)> on_message;
};

// A new endpoint: the sockets' one where it is linked into the program
// (it installs itself), else the one of the link's module beside the
// program, loaded at the first call, so that a program starts without the
// network library. When that cannot be loaded either, an endpoint that links
// with nobody and says why in its problem.
std::unique_ptr<Ilink_endpoint> make_link_endpoint();
using Tlink_endpoint_maker = Ilink_endpoint* (*)();
void set_link_endpoint_maker(Tlink_endpoint_maker maker);

}  // namespace pqt
