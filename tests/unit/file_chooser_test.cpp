// The desktop file chooser: the chooser's URIs as paths, and the whole
// request over D-Bus, against no bus, a bus without a portal, and a stand-in
// portal on a private bus that answers as the real one does.
#include "framework/desktop/file_chooser.h"
#include "fake_portal.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PathsFromUris, KeepsLocalFilesAndRefusesTheRest) {
    struct Case {
        const char* uri;
        const char* path;  // nullptr: left out
    } cases[] = {
        {"file:///home/ann/cat.jpg", "/home/ann/cat.jpg"},
        {"file:///home/ann/My%20Photos/a%25b%23c.png", "/home/ann/My Photos/a%b#c.png"},
        {"file:///home/ann/%C3%A9t%C3%A9/%E7%8C%AB.gif", "/home/ann/\xC3\xA9t\xC3\xA9/\xE7\x8C\xAB.gif"},
        {"file:///tmp/%FF.bmp", "/tmp/\xFF.bmp"},  // not UTF-8: still a name on disk
        {"file://localhost/tmp/a.jpg", "/tmp/a.jpg"},
        {"file://otherhost/tmp/a.jpg", nullptr},
        {"file:///tmp/a%2Fb.jpg", nullptr},  // an escaped "/" would change the folder
        {"file:///tmp/a%00b.jpg", nullptr},
        {"file:///tmp/a%zz.jpg", nullptr},
        {"file:relative.jpg", nullptr},
        {"https://example.com/a.jpg", nullptr},
        {"smb://server/share/a.jpg", nullptr},
        {"/home/ann/cat.jpg", nullptr},  // a bare path is not what the portal sends
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const std::vector<std::string> paths = PathsFromUris({c.uri});
        if (c.path)
            EXPECT_EQ(paths, std::vector<std::string>{c.path});
        else
            EXPECT_TRUE(paths.empty());
    }
    // Order is kept, the bad ones drop out, and a NUL inside never cuts a
    // URI into a shorter, wrong one.
    EXPECT_EQ(PathsFromUris({"file:///a.png", "http://x/y", std::string("file:///b.png\0.txt", 18),
                             "file:///c.png"}),
              (std::vector<std::string>{"/a.png", "/c.png"}));
}

// What a chooser told the game.
struct Heard {
    std::optional<std::vector<std::string>> chosen;
    int unavailable = 0;
};

FileChooser MakeChooser(Heard& heard) {
    return FileChooser([&heard](std::vector<std::string> paths) { heard.chosen = std::move(paths); },
                       [&heard] { ++heard.unavailable; });
}

// Runs GLib until the request is answered. Blocking is fine: every answer
// here comes from this process or a bus refusing at once.
void Settle(FileChooser& chooser) {
    while (chooser.Pending()) chooser.Pump(true);
    chooser.Pump();
}

// Runs first in a process, before any test below has a bus.
TEST(FileChooser, NoSessionBusSaysUnavailable) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velkin-no-bus", 1);
    Heard heard;
    FileChooser chooser = MakeChooser(heard);
    chooser.AskForPictures("Pictures");
    // Never from inside the ask: the caller is still on the stack.
    EXPECT_EQ(heard.unavailable, 0);
    EXPECT_TRUE(chooser.Pending());
    Settle(chooser);
    EXPECT_EQ(heard.unavailable, 1);
    EXPECT_FALSE(heard.chosen);
    // And again: nothing was left half open.
    chooser.AskForPictures("Pictures");
    Settle(chooser);
    EXPECT_EQ(heard.unavailable, 2);
}

// A private session bus with no services to start: only what a test
// registers answers on it. One per process, shared by the tests below,
// since GLib keeps its session connection for the process.
class PrivateBus {
public:
    static PrivateBus& Get() {
        static PrivateBus bus;
        return bus;
    }
    bool Up() const { return pid_ > 0 && !address_.empty(); }
    const std::string& Address() const { return address_; }

private:
    PrivateBus() {
        gchar* dir = g_dir_make_tmp("velkin-bus-XXXXXX", nullptr);
        if (!dir) return;
        dir_ = dir;
        g_free(dir);
        config_ = dir_ + "/bus.conf";
        const std::string conf =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" + dir_ + "</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        if (!g_file_set_contents(config_.c_str(), conf.c_str(), -1, nullptr)) return;
        const gchar* argv[] = {"dbus-daemon", "--nofork", "--print-address=1", nullptr, nullptr};
        const std::string configArg = "--config-file=" + config_;
        argv[3] = configArg.c_str();
        GPid pid = 0;
        int out = -1;
        // The daemon goes with this process, even one that crashed (no
        // double fork, or it would go with the short-lived middle one).
        const GSpawnChildSetupFunc dieWithParent = [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); };
        if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
                                      dieWithParent, nullptr, &pid, nullptr, &out, nullptr, nullptr))
            return;
        pid_ = pid;
        // The daemon prints its address once it listens.
        char c;
        while (read(out, &c, 1) == 1 && c != '\n') address_ += c;
        close(out);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!config_.empty()) std::remove(config_.c_str());
        if (!dir_.empty()) {
            // The socket the daemon listened on, whatever its name.
            if (GDir* d = g_dir_open(dir_.c_str(), 0, nullptr)) {
                while (const gchar* name = g_dir_read_name(d)) std::remove((dir_ + "/" + name).c_str());
                g_dir_close(d);
            }
            rmdir(dir_.c_str());
        }
    }
    std::string dir_, config_, address_;
    GPid pid_ = 0;
};

class OnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::Get().Up()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
        setenv("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Get().Address().c_str(), 1);
    }
};

TEST_F(OnPrivateBus, NoPortalOnTheBusSaysUnavailable) {
    Heard heard;
    FileChooser chooser = MakeChooser(heard);
    chooser.AskForPictures("Pictures");
    Settle(chooser);
    EXPECT_EQ(heard.unavailable, 1);
    EXPECT_FALSE(heard.chosen);
}

TEST_F(OnPrivateBus, PickedPicturesComeBackAsPaths) {
    FakePortal portal(PrivateBus::Get().Address());
    ASSERT_TRUE(portal.Ready());
    portal.uris = {"file:///home/ann/Caf%C3%A9/one.jpg", "https://example.com/two.png",
                   "file:///home/ann/three%20%231.png"};
    Heard heard;
    FileChooser chooser = MakeChooser(heard);
    chooser.AskForPictures("Pictures for a deck");
    chooser.AskForPictures("Pictures for a deck");  // already open: no second chooser
    Settle(chooser);
    EXPECT_EQ(portal.calls, 1);
    EXPECT_EQ(portal.title, "Pictures for a deck");
    EXPECT_EQ(portal.parent, "");
    EXPECT_TRUE(portal.multiple);
    EXPECT_EQ(portal.filters,
              "[('Pictures', [(1, 'image/jpeg'), (1, 'image/png'), (1, 'image/gif'), (1, 'image/bmp')])]");
    ASSERT_TRUE(heard.chosen);
    EXPECT_EQ(*heard.chosen,
              (std::vector<std::string>{"/home/ann/Caf\xC3\xA9/one.jpg", "/home/ann/three #1.png"}));
    EXPECT_EQ(heard.unavailable, 0);

    // A second ask opens a second chooser on the same connection.
    portal.uris = {"file:///tmp/four.gif"};
    chooser.AskForPictures("Pictures for a deck");
    Settle(chooser);
    EXPECT_EQ(portal.calls, 2);
    EXPECT_EQ(*heard.chosen, std::vector<std::string>{"/tmp/four.gif"});
}

TEST_F(OnPrivateBus, CancelDoesNothingFailureOrNothingUsableSaysUnavailable) {
    FakePortal portal(PrivateBus::Get().Address());
    ASSERT_TRUE(portal.Ready());
    struct Case {
        guint32 response;
        std::vector<std::string> uris;
        int unavailable;
    } cases[] = {
        {1, {}, 0},                              // the player cancelled
        {2, {}, 1},                              // the portal failed
        {0, {"sftp://host/a.jpg"}, 1},           // picked, but nothing the game can open
        {0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        portal.response = c.response;
        portal.uris = c.uris;
        Heard heard;
        FileChooser chooser = MakeChooser(heard);
        chooser.AskForPictures("Pictures");
        Settle(chooser);
        EXPECT_EQ(heard.unavailable, c.unavailable);
        EXPECT_FALSE(heard.chosen);
    }
}

TEST_F(OnPrivateBus, GoingAwayClosesTheOpenChooserAndHearsNothing) {
    FakePortal portal(PrivateBus::Get().Address());
    ASSERT_TRUE(portal.Ready());
    portal.answer = false;
    portal.uris = {"file:///tmp/late.jpg"};
    Heard heard;
    {
        FileChooser chooser = MakeChooser(heard);
        chooser.AskForPictures("Pictures");
        // Until the portal has the request open.
        while (portal.calls == 0) chooser.Pump(true);
        EXPECT_TRUE(chooser.Pending());
    }
    // The Close went out first on the game's connection; a ping sent after
    // it comes back only once the portal has read it.
    GDBusConnection* game = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(game);
    GVariant* pong = g_dbus_connection_call_sync(game, portal.Name(), "/", "org.freedesktop.DBus.Peer", "Ping",
                                                 nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_TRUE(pong);
    g_variant_unref(pong);
    g_object_unref(game);
    EXPECT_EQ(g_atomic_int_get(&portal.closes), 1);
    EXPECT_FALSE(heard.chosen);
    EXPECT_EQ(heard.unavailable, 0);
}

}  // namespace
