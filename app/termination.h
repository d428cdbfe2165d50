#pragma once
// SIGTERM and SIGINT (a logout, `kill`, Ctrl+C in a terminal) as a request to quit,
// answered as a closed window is: the loop ends after its frame and the launch ends as it
// always does, keeping what it keeps (the settings are saved at every change; the run's
// summary line and its record are written on the way out). Then the process ends by the
// signal, so that whoever sent it sees that it did.
//
// A launch that has not ended kTerminationGraceSeconds after the signal (blocked in a
// system call, such as a write to a pipe nobody reads, or busy before its loop) ends by
// the signal all the same; a second signal ends it at once. System calls interrupted by
// the signal resume (SA_RESTART), so a save under way is not failed by it.
//
// SDL's own handlers are switched off (SDL_HINT_NO_SIGNAL_HANDLERS): they only post a quit
// event, which a blocked launch never reads, and they leave such calls failing with EINTR.
// A signal ignored when the launch began stays ignored (SIGINT of a job that a script put in
// the background). Desktop only: a browser tab gets no signals.

namespace app {

inline constexpr unsigned kTerminationGraceSeconds = 5;

// Installs the handlers. Call first in main, before SDL is initialised.
void InstallTerminationHandlers();

// The signal that asked the launch to quit, or 0. Safe to call from the main loop at any
// time; the handlers only set it.
int TerminationSignal();

// Ends the process by the signal that asked it to quit, with the signal's default action;
// returns at once when no signal asked. Call when the launch's work is done.
void EndByTerminationSignal();

}  // namespace app
