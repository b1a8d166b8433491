// The desktop game's command line: each option, what wins when several are
// given, and everything else refused with the usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Action = CommandLine::Action;

// Gives a failed comparison a readable word instead of an enum's number. The switch has no
// default, so that a compiler which warns about unhandled enumerators can point here when an
// action is added; "?" is left for a value outside the cases.
const char* ActionName(Action a) {
    switch (a) {
    case Action::Run: return "run";
    case Action::Help: return "help";
    case Action::Version: return "version";
    case Action::Usage: return "usage";
    case Action::AddDeck: return "add deck";
    case Action::ListDecks: return "list decks";
    case Action::RemoveDeck: return "remove deck";
    case Action::RenameDeck: return "rename deck";
    case Action::ExportDeck: return "export deck";
    }
    return "?";
}

// The line "velkin ARGS...", and the arguments as a person would quote them.
CommandLine Parse(const std::vector<const char*>& args, std::string& shown) {
    // The first element stands for the program's name, as in main. The vector has no closing null
    // pointer as a real argv would, so only the count passed below bounds the reading.
    std::vector<const char*> argv{"velkin"};
    for (const char* a : args) {
        argv.push_back(a);
        // The words are appended, so a caller must pass an empty string for each case.
        shown += std::string(" '") + a + "'";
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsTable) {
    // Arguments are taken from left to right. --help ends the reading, so the --bogus after it
    // does no harm and the --fullscreen before it still counts, while a --bogus that comes first
    // is refused before --help is reached. Of two --data the last wins, and an empty folder is
    // refused in both spellings.
    struct Case {
        std::vector<const char*> args;
        Action action;
        const char* data;
        bool fullscreen;
    } cases[] = {
        {{}, Action::Run, "", false},
        {{"--fullscreen"}, Action::Run, "", true},
        {{"--data", "/games/d"}, Action::Run, "/games/d", false},
        {{"--data=/games/d", "--fullscreen"}, Action::Run, "/games/d", true},
        {{"--data", "a", "--data", "b"}, Action::Run, "b", false},
        {{"--data", "--fullscreen"}, Action::Run, "--fullscreen", false},  // a folder may start with --
        {{"--help"}, Action::Help, "", false},
        {{"--version"}, Action::Version, "", false},
        {{"--fullscreen", "--help", "--bogus"}, Action::Help, "", true},
        {{"--data"}, Action::Usage, "", false},
        {{"--data", ""}, Action::Usage, "", false},
        {{"--data="}, Action::Usage, "", false},
        {{"-h"}, Action::Usage, "", false},
        {{"--bogus", "--help"}, Action::Usage, "", false},
        {{"--DATA", "x"}, Action::Usage, "", false},
        {{"saves"}, Action::Usage, "", false},
        {{""}, Action::Usage, "", false},
    };
    for (const Case& c : cases) {
        std::string shown;
        const CommandLine got = Parse(c.args, shown);
        // The trace comes after the call because Parse is what fills in the text.
        SCOPED_TRACE("velkin" + shown);
        EXPECT_STREQ(ActionName(got.action), ActionName(c.action));
        // The folder is compared for a run alone, so the empty data column of the help and version
        // rows checks nothing.
        if (c.action == Action::Run) {
            EXPECT_EQ(got.dataFolder, c.data);
        }
        if (c.action != Action::Usage) {
            EXPECT_EQ(got.fullscreen, c.fullscreen);
        }
        // A problem text goes with a refusal and with nothing else: each Usage row must have one
        // and each other row must not.
        EXPECT_EQ(got.problem.empty(), c.action != Action::Usage) << got.problem;
    }
}

TEST(CommandLine, DeckCommands) {
    // A line holds one deck command at most, and even --list-decks given twice is refused. Empty
    // paths after --add-deck are dropped: "" and "b.jpg" leave one path, but "" alone leaves none
    // and is refused. As --add-deck takes the whole rest of the line, --data has to come before
    // it.
    struct Case {
        std::vector<const char*> args;
        Action action;
        std::vector<std::string> paths;
        const char* name;
        const char* data;
    } cases[] = {
        {{"--add-deck", "photos"}, Action::AddDeck, {"photos"}, "", ""},
        {{"--data", "d", "--add-deck", "a.jpg", "b.png"}, Action::AddDeck, {"a.jpg", "b.png"}, "", "d"},
        // Everything after --add-deck is a path, even what looks like an option.
        {{"--add-deck", "a.jpg", "--help", "--data=x"}, Action::AddDeck, {"a.jpg", "--help", "--data=x"}, "", ""},
        {{"--add-deck", "", "b.jpg"}, Action::AddDeck, {"b.jpg"}, "", ""},
        {{"--add-deck"}, Action::Usage, {}, "", ""},
        {{"--add-deck", ""}, Action::Usage, {}, "", ""},
        {{"--list-decks"}, Action::ListDecks, {}, "", ""},
        {{"--list-decks", "--fullscreen"}, Action::ListDecks, {}, "", ""},
        {{"--remove-deck", "Été 2024"}, Action::RemoveDeck, {}, "Été 2024", ""},
        {{"--remove-deck=My pictures 1"}, Action::RemoveDeck, {}, "My pictures 1", ""},
        {{"--remove-deck", "--list-decks"}, Action::RemoveDeck, {}, "--list-decks", ""},
        {{"--remove-deck"}, Action::Usage, {}, "", ""},
        {{"--remove-deck="}, Action::Usage, {}, "", ""},
        {{"--list-decks", "--remove-deck", "x"}, Action::Usage, {}, "", ""},
        {{"--list-decks", "--add-deck", "x"}, Action::Usage, {}, "", ""},
        {{"--rename-deck", "Été 2024", "Summer"}, Action::RenameDeck, {}, "Été 2024", ""},
        {{"--rename-deck", "x"}, Action::Usage, {}, "", ""},
        {{"--rename-deck", "", "y"}, Action::Usage, {}, "", ""},
        {{"--rename-deck", "x", "y", "--list-decks"}, Action::Usage, {}, "", ""},
        {{"--list-decks", "--list-decks"}, Action::Usage, {}, "", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        const CommandLine got = Parse(c.args, shown);
        SCOPED_TRACE("velkin" + shown);
        EXPECT_STREQ(ActionName(got.action), ActionName(c.action));
        EXPECT_EQ(got.problem.empty(), c.action != Action::Usage) << got.problem;
        // A refused line promises only its action and its problem, so the other fields are not
        // compared.
        if (c.action == Action::Usage) continue;
        EXPECT_EQ(got.deckPaths, c.paths);
        EXPECT_EQ(got.deckName, c.name);
        EXPECT_EQ(got.dataFolder, c.data);
        EXPECT_TRUE(got.IsDeckCommand());
    }
}

TEST(CommandLine, DeckFiles) {
    // A bare argument is accepted only with the deck file ending, in either case of letters, and
    // only once; it leaves the action at Run, with the file in openFile. The second argument of
    // --export-deck is optional: in "Animals --data d" the --data is read as an option and not as
    // the file to write, so exportPath stays empty.
    struct Case {
        std::vector<const char*> args;
        Action action;
        const char* name;
        const char* exportPath;
        const char* openFile;
    } cases[] = {
        {{"Animals.velkdeck"}, Action::Run, "", "", "Animals.velkdeck"},
        {{"--fullscreen", "/tmp/Été.VELKDECK"}, Action::Run, "", "", "/tmp/Été.VELKDECK"},
        {{"a.velkdeck", "b.velkdeck"}, Action::Usage, "", "", ""},
        {{"photos.zip"}, Action::Usage, "", "", ""},
        {{"--export-deck", "Animals"}, Action::ExportDeck, "Animals", "", ""},
        {{"--export-deck", "Animals", "class.velkdeck"}, Action::ExportDeck, "Animals", "class.velkdeck", ""},
        {{"--export-deck", "Animals", "--data", "d"}, Action::ExportDeck, "Animals", "", ""},
        {{"--export-deck"}, Action::Usage, "", "", ""},
        {{"--export-deck", ""}, Action::Usage, "", "", ""},
        {{"--list-decks", "--export-deck", "x"}, Action::Usage, "", "", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        const CommandLine got = Parse(c.args, shown);
        SCOPED_TRACE("velkin" + shown);
        EXPECT_STREQ(ActionName(got.action), ActionName(c.action));
        EXPECT_EQ(got.problem.empty(), c.action != Action::Usage) << got.problem;
        if (c.action == Action::Usage) continue;
        EXPECT_EQ(got.deckName, c.name);
        EXPECT_EQ(got.exportPath, c.exportPath);
        EXPECT_EQ(got.openFile, c.openFile);
    }
    // The usage is searched for each option together with its placeholder.
    const std::string usage = UsageText("velkin");
    for (const char* option : {"FILE.velkdeck", "--export-deck NAME [FILE]"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = UsageText("velkin");
    // Each entry must stand in the usage word for word, placeholder included, so a change of the
    // usage's wording needs the same change here.
    for (const char* option : {"--data DIR", "--fullscreen", "--help", "--version", "--add-deck FOLDER",
                               "--add-deck PICTURE...", "--list-decks", "--remove-deck NAME"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
