// The desktop's own file chooser, reached through the XDG desktop portal
// (libportal) over the session bus, for picking pictures to make a deck of.
// The answer comes later over D-Bus: Pump() runs whatever has arrived and
// never waits. Nothing of GLib shows here, so the window code stays plain.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Local file names for the chooser's URIs, in order: file:// URIs (on this
// machine) with their escapes undone; anything else is left out.
std::vector<std::string> PathsFromUris(const std::vector<std::string>& uris);

class FileChooser {
public:
    using Chosen = std::function<void(std::vector<std::string> paths)>;
    using Unavailable = std::function<void()>;

    // `chosen` gets the picked files' paths; `unavailable` is called where
    // no chooser can be shown (no session bus, no portal, a failed request)
    // or nothing usable came back. Cancelling calls neither. Both run from
    // Pump only: never from inside the ask, never from another thread.
    FileChooser(Chosen chosen, Unavailable unavailable);
    // An open chooser is closed; its answer is never delivered.
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // Asks for one or more pictures. While a request is open, another ask
    // does nothing: the chooser is already on the screen.
    void AskForPictures(const std::string& title);
    bool Pending() const;
    // Delivers the answers that have arrived; cheap when nothing is open.
    // With `wait` it blocks until something happens (tests only).
    void Pump(bool wait = false);

    // Shared with the requests in flight, which may outlive the chooser.
    struct State;

private:
    std::shared_ptr<State> state_;
};
