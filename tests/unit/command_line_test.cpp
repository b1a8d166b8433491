// The desktop game's command line: each option, what wins when several are
// given, and everything else refused with the usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Action = CommandLine::Action;

const char* ActionName(Action a) {
    switch (a) {
    case Action::Run: return "run";
    case Action::Help: return "help";
    case Action::Version: return "version";
    case Action::Usage: return "usage";
    }
    return "?";
}

TEST(CommandLine, OptionsTable) {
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
        std::vector<const char*> argv{"velkin"};
        std::string shown;
        for (const char* a : c.args) {
            argv.push_back(a);
            shown += std::string(" '") + a + "'";
        }
        const CommandLine got = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE("velkin" + shown);
        EXPECT_STREQ(ActionName(got.action), ActionName(c.action));
        if (c.action == Action::Run) {
            EXPECT_EQ(got.dataFolder, c.data);
        }
        if (c.action != Action::Usage) {
            EXPECT_EQ(got.fullscreen, c.fullscreen);
        }
        EXPECT_EQ(got.problem.empty(), c.action != Action::Usage) << got.problem;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = UsageText("velkin");
    for (const char* option : {"--data DIR", "--fullscreen", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
