#include "app/termination.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

namespace app {

namespace {

volatile sig_atomic_t g_signal = 0;

// Ends the process by `signal` with its default action (raise delivers it as soon as the
// handler running, if any, returns).
void EndBy(int signal) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  raise(signal);
}

// Only async-signal-safe calls here: the flag, alarm, sigaction and raise.
void OnTerminate(int signal) {
  if (g_signal != 0) {
    EndBy(signal);
    return;
  }
  g_signal = signal;
  alarm(kTerminationGraceSeconds);
}

void OnGraceOver(int) {
  EndBy(g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM);
}

// A signal ignored when the launch began (SIGINT of a job put in the background by a
// script) stays ignored, as the shell meant it.
void Install(int signal, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallTerminationHandlers() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Install(SIGTERM, OnTerminate);
  Install(SIGINT, OnTerminate);
  Install(SIGALRM, OnGraceOver);
}

int TerminationSignal() {
  return g_signal;
}

void EndByTerminationSignal() {
  if (g_signal != 0) EndBy(g_signal);
}

}  // namespace app
