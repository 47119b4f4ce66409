#pragma once
// The link's endpoint over local sockets (link.h says how the link works).

#include "qt/link.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace pqt {

class Tlink_endpoint : public QObject, public Ilink_endpoint {
  Q_OBJECT
public:
  explicit Tlink_endpoint(QObject* parent = nullptr);
  ~Tlink_endpoint() override;

  uint32_t handle() const override { return handle_; }
  QString problem() const override { return problem_; }
  bool post(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam) override;
  bool send(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 1000) override;
  int broadcast(uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms = 500) override;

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
