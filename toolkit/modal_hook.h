#pragma once
// Lets tests answer modal windows: the hook is told when a window starts its
// modal run (after initWindow, inside the run's event loop) and may act on
// it, usually by clicking a control or closing it with a code.

namespace tk {

class WindowImplBase;

class ModalHook {
 public:
  virtual ~ModalHook() = default;
  virtual void onModalStart(WindowImplBase& window) = 0;
};

// nullptr removes the hook.
void setModalHook(ModalHook* hook);
ModalHook* modalHook();

}  // namespace tk
