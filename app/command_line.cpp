// The desktop game's options (see command_line.h).
#include "command_line.h"

#include <string_view>

#include "../decklib/deck_file.h"

// Walks the arguments once, left to right, filling a single CommandLine whose action stays Run
// until an option changes it. Options that take values move the index past them, so a value is not
// read again as an option. The first mistake ends the parse with Usage and a message, and --help
// or --version ends it at once even after a deck command. The result goes to main, which prints,
// runs a deck command or opens the window; UsageText supplies the matching help.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    auto bad = [&line](std::string problem) {
        line.action = CommandLine::Action::Usage;
        line.problem = std::move(problem);
        return line;
    };
    // One deck command at most; the rest of the line may only set options.
    auto deckCommand = [&line](CommandLine::Action action) {
        // Tests the action set so far, so a second deck command is refused even when it repeats
        // the first.
        if (line.IsDeckCommand()) return false;
        line.action = action;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        // A null argument becomes an empty view, because a string_view must not be built from a
        // null pointer.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (arg == "--fullscreen") {
            line.fullscreen = true;
        } else if (arg == "--data") {
            // The bounds test comes first so that the later ones read inside argv. A leading dash
            // is not refused: "--data --fullscreen" takes "--fullscreen" as the folder.
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) return bad("--data needs a folder");
            line.dataFolder = argv[++i];
        } else if (arg.starts_with("--data=")) {
            // "--data=" is 7 characters long, so size 7 means nothing follows the sign; "--data=x"
            // has size 8 and gives "x".
            if (arg.size() == 7) return bad("--data needs a folder");
            line.dataFolder = std::string(arg.substr(7));
        } else if (arg == "--add-deck") {
            // Every argument after it is a picture or a folder, whatever
            // its name looks like.
            if (!deckCommand(CommandLine::Action::AddDeck)) return bad("one deck command at a time");
            // This loop shares the outer index and runs it to the end, so options must come before
            // --add-deck: "--add-deck a --data d" collects three paths, "a", "--data" and "d".
            for (++i; i < argc; ++i)
                if (argv[i] && *argv[i]) line.deckPaths.emplace_back(argv[i]);
            if (line.deckPaths.empty()) return bad("--add-deck needs a folder or picture files");
        } else if (arg == "--list-decks") {
            if (!deckCommand(CommandLine::Action::ListDecks)) return bad("one deck command at a time");
        } else if (arg == "--remove-deck" || arg.starts_with("--remove-deck=")) {
            if (!deckCommand(CommandLine::Action::RemoveDeck)) return bad("one deck command at a time");
            if (arg == "--remove-deck") {
                if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) return bad("--remove-deck needs a deck's name");
                line.deckName = argv[++i];
            } else {
                // "--remove-deck=" has 14 characters, and the prefix test above guarantees that
                // many, so substr stays in range and gives "" at worst.
                line.deckName = std::string(arg.substr(14));
                if (line.deckName.empty()) return bad("--remove-deck needs a deck's name");
            }
        } else if (arg == "--rename-deck") {
            if (!deckCommand(CommandLine::Action::RenameDeck)) return bad("one deck command at a time");
            // Both values must be there, but only the old name must be non-empty; an empty new
            // name passes through to the library's Rename.
            if (i + 2 >= argc || !argv[i + 1] || !*argv[i + 1] || !argv[i + 2])
                return bad("--rename-deck needs a deck's name and its new name");
            line.deckName = argv[++i];
            line.newName = argv[++i];
        } else if (arg == "--export-deck") {
            if (!deckCommand(CommandLine::Action::ExportDeck)) return bad("one deck command at a time");
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) return bad("--export-deck needs a deck's name");
            // Taking the name here makes the next argument the optional file. In "--export-deck
            // Cats --data d" the dash leaves exportPath empty, and --data is parsed in the next
            // round.
            line.deckName = argv[++i];
            // A file to write, unless what follows is another option.
            if (i + 1 < argc && argv[i + 1] && *argv[i + 1] && argv[i + 1][0] != '-') line.exportPath = argv[++i];
        } else if (IsDeckFileName(arg) && line.openFile.empty()) {
            // A deck file, as a file manager gives it to the game.
            line.openFile = std::string(arg);
        } else {
            // A second deck file also ends here, since openFile is already filled.
            return bad("unknown option '" + std::string(arg) + "'");
        }
    }
    return line;
}

std::string UsageText(const std::string& program) {
    // Adjacent literals are joined before any + is applied, so each + must keep a std::string on
    // one side.
    return "Usage: " + program +
           " [--data DIR] [--fullscreen] [FILE.velkdeck]\n"
           "       " + program + " [--data DIR] --add-deck FOLDER | --add-deck PICTURE... | --add-deck FILE.csv\n"
           "       " + program + " [--data DIR] --add-deck FILE.velkdeck\n"
           "       " + program + " --list-decks | --remove-deck NAME | --rename-deck NAME NEW\n"
           "       " + program + " --export-deck NAME [FILE]\n"
           "       " + program + " --help | --version\n"
           "A memory card game: remember the board, then pick each card's twin.\n"
           "\n"
           "  --data DIR             read the pictures and sounds from DIR\n"
           "  --fullscreen           start filling the screen (F11 switches)\n"
           "  --add-deck FOLDER      make a deck of your own from the pictures in FOLDER\n"
           "                         (up to 20, in name order; the deck is named after it);\n"
           "                         with a pairs.csv in it, the pairs that file lists\n"
           "  --add-deck PICTURE...  make one from these picture files, in this order\n"
           "                         (JPEG, PNG, GIF or BMP; named \"My pictures N\")\n"
           "  --add-deck FILE.csv    make a deck of word pairs, one pair a line\n"
           "  --add-deck FILE.velkdeck\n"
           "                         add the deck a deck file holds\n"
           "  FILE.velkdeck          start the game and add the deck it holds (the game asks\n"
           "                         first when you have that deck already)\n"
           "  --export-deck NAME [FILE]\n"
           "                         write your deck NAME as a deck file to share: to FILE,\n"
           "                         or to \"Velkin Game\" in your documents folder\n"
           "  --list-decks           list your own decks\n"
           "  --remove-deck NAME     remove your deck NAME\n"
           "  --rename-deck NAME NEW name your deck NAME NEW instead\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n";
}
