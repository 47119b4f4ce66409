// The brick's speaker as a module of its own: loaded with the first brick's window, so that
// the program starts without Qt Multimedia and the sound libraries below it.

#include "rcx_device.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <deque>
#include <mutex>

namespace {

constexpr int sample_rate = 22050;

// Pull source of the audio sink: the queued tones as 8-bit square waves.
class Ttone_source : public QIODevice {
public:
  struct Ttone {
    int32_t frequency;  // 0: pause
    int64_t samples;
  };
  void add(int32_t frequency, int32_t ms) {
    if (ms <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() > 1000) return;  // a runaway program does not fill memory
    queue_.push_back({frequency, int64_t(ms) * sample_rate / 1000});
  }
  qint64 readData(char* data, qint64 max) override {
    std::lock_guard<std::mutex> lock(mutex_);
    qint64 n = 0;
    while (n < max) {
      if (queue_.empty()) {
        data[n++] = char(128);  // silence keeps the sink running
        continue;
      }
      Ttone& t = queue_.front();
      uint8_t v = 128;
      if (t.frequency > 0) {
        const int64_t period = sample_rate / t.frequency > 1 ? sample_rate / t.frequency : 2;
        v = (phase_++ % period) < period / 2 ? 160 : 96;
      }
      data[n++] = char(v);
      if (--t.samples <= 0) {
        queue_.pop_front();
        phase_ = 0;
      }
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
  qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }
  bool isSequential() const override { return true; }

private:
  std::mutex mutex_;
  std::deque<Ttone> queue_;
  int64_t phase_ = 0;
};

class Tqt_beeper : public Ircx_beeper {
public:
  Tqt_beeper() {
    const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
    if (dev.isNull()) return;
    QAudioFormat f;
    f.setSampleRate(sample_rate);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::UInt8);
    if (!dev.isFormatSupported(f)) return;
    source_.open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(dev, f, QCoreApplication::instance());
    sink_->start(&source_);
  }
  void tone(int32_t frequency, int32_t ms) override {
    if (sink_) source_.add(frequency, ms);
  }
  void pause(int32_t ms) override {
    if (sink_) source_.add(0, ms);
  }

private:
  Ttone_source source_;
  QAudioSink* sink_ = nullptr;
};

}  // namespace

// A new player for the bricks (the caller keeps it).
extern "C" Q_DECL_EXPORT Ircx_beeper* benchora_rcx_beeper() { return new Tqt_beeper; }
