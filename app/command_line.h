// The desktop game's command line: what to do, and the options for a run.
// Pure parsing, no output; the executable prints and exits.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    std::string dataFolder;  // --data DIR
    bool fullscreen = false;
    std::string problem;     // what was wrong, for Action::Usage
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text, for --help on stdout and after a bad option on stderr.
std::string UsageText(const std::string& program);
