// The desktop game's options (see command_line.h).
#include "command_line.h"

#include <string_view>

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    auto bad = [&line](std::string problem) {
        line.action = CommandLine::Action::Usage;
        line.problem = std::move(problem);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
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
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) return bad("--data needs a folder");
            line.dataFolder = argv[++i];
        } else if (arg.starts_with("--data=")) {
            if (arg.size() == 7) return bad("--data needs a folder");
            line.dataFolder = std::string(arg.substr(7));
        } else {
            return bad("unknown option '" + std::string(arg) + "'");
        }
    }
    return line;
}

std::string UsageText(const std::string& program) {
    return "Usage: " + program +
           " [--data DIR] [--fullscreen]\n"
           "       " + program + " --help | --version\n"
           "A memory card game: remember the board, then pick each card's twin.\n"
           "\n"
           "  --data DIR    read the pictures and sounds from DIR\n"
           "  --fullscreen  start filling the screen (F11 switches)\n"
           "  --help        show this text and exit\n"
           "  --version     show the version and exit\n";
}
