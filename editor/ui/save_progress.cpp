#include "save_progress.h"

#include "logic/main_window_rules.h"

#include <QCoreApplication>
#include <QProgressDialog>

int TSaveProgress::show_after_ms = 500;

TSaveProgress::TSaveProgress(QWidget* parent, const QString& file_title) : parent_(parent), file_title_(file_title) {
  clock_.start();
}

TSaveProgress::~TSaveProgress() = default;

void TSaveProgress::step(double done) {
  if (!dialog_) {
    if (clock_.elapsed() < show_after_ms) return;
    // Not modal: a modal one would process every event at each step, the user's input too.
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Saving \"%1\" ...").arg(file_title_), QString(), 0,
                                                1000, parent_);
    dialog_->setObjectName(QStringLiteral("SaveProgress"));
    dialog_->setWindowTitle(application_title());
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  dialog_->setValue(int(done * 1000));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

std::function<void(double)> TSaveProgress::planning() {
  return [this](double done) { step(done * writing); };
}
