#pragma once
// Sharing a challenge (meta/challenge.h) with a friend, the platform's way: the browser
// makes an address holding it in its fragment and offers it (the system's share sheet where
// the browser has one, else the clipboard); the desktop writes it as a file in the data
// folder. The game hands over the record's text form and shows the line it gets back.
//
// Contract: Share never blocks (the browser's share sheet answers later, and the page
// tells its own outcome); it returns one short line for the screen: where the challenge
// went, or why it could not be shared. Single-threaded: the engine's main loop only.
#include <string>

namespace platform {

class Sharing {
 public:
  virtual ~Sharing() = default;
  // `text`: the record's text form; `title`: a line for whoever receives it
  // ("Beat my 123 in Nana Climb!").
  virtual std::string Share(const std::string& text, const std::string& title) = 0;

  // The sharing the game uses: one that shares nothing (and says so) until SetCurrent
  // installs another.
  static Sharing& Current() {
    Sharing* installed = Installed();
    return installed != nullptr ? *installed : Nowhere();
  }
  // Not owned; nullptr restores the one that shares nothing.
  static void SetCurrent(Sharing* sharing) { Installed() = sharing; }

 private:
  static Sharing*& Installed() {
    static Sharing* installed = nullptr;
    return installed;
  }
  static Sharing& Nowhere() {
    struct None final : Sharing {
      std::string Share(const std::string&, const std::string&) override {
        return "Challenges cannot be shared here";
      }
    };
    static None none;
    return none;
  }
};

}  // namespace platform
