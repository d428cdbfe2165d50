#pragma once
// Platform calls the game makes of the system: opening a web page and quitting.
//
// OpenUrl only ever opens https addresses, through SDL (never a shell), because the
// address may come from a settings file that someone else can edit. Anything else is
// refused with the error line "refusing to open '<url>': only https addresses are
// allowed" (control characters in the quoted address are escaped so the line stays one
// line).
//
// A browser is launched only while a windowed Display is open; otherwise (headless
// runs, tests) OpenUrl logs "open url: <url>" and returns true for an allowed address.

#include <string>
#include <string_view>

namespace platform {

// True when `url` is an https address this game may open: the scheme "https" (any
// case), "://", a host name of letters, digits, '-' and '.', an optional port, then an
// optional path / query / fragment; printable ASCII only, no spaces, no backslashes, no
// user name before the host.
bool IsAllowedUrl(std::string_view url);

// Opens `url` in the user's browser; false (with an error line) when it is refused or
// the system cannot open it.
bool OpenUrl(std::string_view url);

// Enables launching a real browser (the windowed Display does this while it is open).
void SetBrowserEnabled(bool enabled);

// Asks the application to end after the current frame. The app's loop reads the flag.
void RequestQuit();
bool QuitRequested();
// Forgets a request (tests, or an app that asked the user to confirm).
void ClearQuitRequest();
// Whether a quit request can end the application: true unless the launch says otherwise
// (a browser tab cannot close itself), so that the game offers no Quit where it does
// nothing.
void SetQuitSupported(bool supported);
bool QuitSupported();

}  // namespace platform
