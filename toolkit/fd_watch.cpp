#include "toolkit/fd_watch.h"

#include <QSocketNotifier>

namespace tk {

struct FdWatch::Impl {
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> callback;
};

FdWatch::FdWatch(int fd, std::function<void()> onReadable) : impl_(std::make_unique<Impl>()) {
  impl_->callback = std::move(onReadable);
  if (fd < 0) return;
  impl_->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  Impl* impl = impl_.get();
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [impl] {
    if (impl->callback) impl->callback();
  });
}

FdWatch::~FdWatch() {
  if (impl_->notifier) impl_->notifier->setEnabled(false);
}

void FdWatch::setEnabled(bool enabled) {
  if (impl_->notifier) impl_->notifier->setEnabled(enabled);
}

}  // namespace tk
