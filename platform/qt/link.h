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

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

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

class Tlink_endpoint : public QObject {
  Q_OBJECT
public:
  explicit Tlink_endpoint(QObject* parent = nullptr);
  ~Tlink_endpoint() override;

  // This endpoint's window handle (never 0); 0 when it could not listen.
  uint32_t handle() const { return handle_; }
  // Why it could not listen ("" when it could).
  QString problem() const { return problem_; }

  // False when no endpoint has that handle.
  bool post(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam);
  // True when the target handled the message within the timeout.
  bool send(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 1000);
  // Returns the number of endpoints that handled it in time.
  int broadcast(uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 500);

  // Called on the GUI thread for every message received, in arrival order,
  // from the event loop (never inside a socket's signal). A handler may run a
  // nested loop (a modal window): later messages are handled inside it.
  std::function<void(const Tlink_message&)> on_message;

private:
  // A partner's connection and how many of its frames wait in the queue.
  struct Tsource {
    QPointer<QLocalSocket> socket;
    int queued = 0;
  };
  struct Tincoming {
    Tlink_message m;
    QPointer<QLocalSocket> reply_to;  // set when the sender waits
    std::shared_ptr<Tsource> source;
  };
  bool listen();
  void keep_listening();
  void accept();
  // Moves the frames a partner has sent into the queue, up to its share.
  void take_frames(const std::shared_ptr<Tsource>& source);
  void read_frames(const std::shared_ptr<Tsource>& source);
  void post_dispatch();
  void dispatch();
  // Lets go of the connections that have gone and whose frames are handled.
  void retire_sources();
  void deliver(const Tlink_message& m);
  QString socket_path(uint32_t handle) const;
  QLocalSocket* connection_to(uint32_t target);
  // A connected socket to the endpoint `target`, or null.
  std::unique_ptr<QLocalSocket> connect_to(uint32_t target, int timeout_ms);

  QString folder_;
  QString problem_;
  uint32_t handle_ = 0;
  QLocalServer* server_ = nullptr;
  bool listen_lost_ = false;
  std::map<uint32_t, QLocalSocket*> outgoing_;
  std::vector<std::shared_ptr<Tsource>> sources_;
  std::deque<Tincoming> queue_;
  bool dispatch_posted_ = false;
};

}  // namespace pqt
