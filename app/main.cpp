// Start-up of the desktop game: read the command line, find the data folder
// and the state file's place, open the window and the audio device, make
// the one game object and run the loop until the window is closed (or the
// process is asked to stop).
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../framework/desktop/desktop_platform.h"
#include "../framework/files/paths.h"
#include "../framework/loop.h"
#include "../decklib/import.h"
#include "../decklib/deck_zip.h"
#include "command_line.h"
#include "deck_commands.h"
#include "../core/myapp.h"
#include "../owndecks/own_decks.h"

#ifndef VELKIN_VERSION
#define VELKIN_VERSION "unknown"
#endif
// From the installed executable's folder to the installed data folder.
#ifndef VELKIN_INSTALLED_DATA
#define VELKIN_INSTALLED_DATA ""
#endif

namespace {
void StopOnSignal(int) { DesktopPlatform::RequestQuit(); }

// A folder as players see it written: their home as "~".
std::string HomeAsTilde(const std::string& folder) {
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    if (h.size() > 1 && folder.rfind(h, 0) == 0 && (folder.size() == h.size() || folder[h.size()] == '/'))
        return "~" + folder.substr(h.size());
    return folder;
}
}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(UsageText("velkin").c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::puts("velkin " VELKIN_VERSION);
        return 0;
    case CommandLine::Action::Usage:
        std::fprintf(stderr, "velkin: %s\n%s", line.problem.c_str(), UsageText("velkin").c_str());
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::AddDeck:
    case CommandLine::Action::ListDecks:
    case CommandLine::Action::RemoveDeck:
    case CommandLine::Action::RenameDeck:
    case CommandLine::Action::ExportDeck:
        break;
    }

    DataSearch search;
    search.option = line.dataFolder;
    search.executable = ExecutablePath();
    search.installedRelative = VELKIN_INSTALLED_DATA;
    const DataFolder data = FindDataFolder(search);
    // The deck commands need the data only for a short deck, and say so then.
    if (!data.problem.empty() && (!line.IsDeckCommand() || !line.dataFolder.empty())) {
        std::fprintf(stderr, "%s\n", data.problem.c_str());
        // A wrong --data is a typing mistake to fix; a game started where
        // it has no data at all runs, as it always has, with empty slots.
        if (data.from == DataFrom::Nowhere && !line.dataFolder.empty()) return 1;
    }
    // A checkout keeps its state beside its data; anything else keeps it in
    // the player's own folder, never in whatever folder it started from.
    const StatePlace state =
        StatePlaceFor(data, data.from == DataFrom::WorkingFolder ? std::string() : PlayerStateFolder());
    if (line.IsDeckCommand()) {
        std::string out, err;
        const int status = RunDeckCommand(line, {DecksFolderFor(state), data.root}, out, err);
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return status;
    }

    // SIGINT and SIGTERM end the loop like closing the window: no callback,
    // no save, the audio device closed properly.
    struct sigaction sa = {};
    sa.sa_handler = StopOnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    DesktopPlatform platform;
    platform.dataRoot = data.root;
    platform.SetStatePlace(state);
    if (!platform.Open("Velkin Game", 640, 480, line.fullscreen)) return 1;
    platform.SetIcon({"icon.png", "icon-hd.png", "icon-hd2.png"});
    SetPlatform(&platform);
    {
        auto app = std::make_unique<MyApp>();
        // Decks of your own live beside the state; pictures dropped on the
        // window become one.
        if (const std::string decks = DecksFolderFor(state); !decks.empty())
            app->Own = std::make_unique<OwnDecks>(
                *app, decks, data.root,
                [](const std::vector<std::string>& paths, const DeckRequest& request) {
                    return ImportDeck(paths, request);
                });
        // The add tile opens the desktop's file chooser; what is picked comes
        // in as a drop. Without one, the tile says how else to add pictures.
        if (OwnDecks* own = app->Own.get()) {
            own->pickPictures = [&platform, own] { platform.ChoosePictures([own] { own->SayHowToAdd(); }); };
            // Deck files: opened with libzip; shared into the documents folder.
            own->readDeckFile = [](const std::string& path) { return PeekDeckFile(path); };
            own->shareDeck = [](const std::string& folder) {
                const std::string documents = DocumentsFolder();
                if (documents.empty()) return std::string("The deck cannot be shared: there is no documents folder.");
                const ExportResult result = ExportDeckInto(folder, documents + "/" + kShareFolder);
                if (!result.ok) return result.problem;
                const auto slash = result.path.find_last_of('/');
                return "The deck is ready to share: give " + QuotedName(result.path.substr(slash + 1)) + " (in " +
                       HomeAsTilde(result.path.substr(0, slash)) + ") to anyone who plays Velkin Game.";
            };
            if (!line.openFile.empty()) own->OpenDeckFileLater(line.openFile);
        } else if (!line.openFile.empty()) {
            std::fprintf(stderr, "velkin: there is no place for decks of your own, so %s cannot be opened\n",
                         line.openFile.c_str());
        }
        Loop loop(platform, *app);
        loop.Run();
        // The game object goes while the window and the device still stand,
        // so its pictures and sounds are released where they live.
    }
    SetPlatform(nullptr);
    platform.Close();
    return 0;
}
