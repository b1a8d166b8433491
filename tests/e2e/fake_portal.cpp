// A file chooser portal for the real-window test: on the session bus of
// DBUS_SESSION_BUS_ADDRESS it answers every OpenFile with the files named
// on the command line, as a player picking them would, and prints
// "OpenFile TITLE" for each. Runs until SIGTERM or SIGINT.
// Usage: velkin_fake_portal FILE...
#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "fake_portal.h"

int main(int argc, char** argv) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        std::fprintf(stderr, "velkin_fake_portal: no DBUS_SESSION_BUS_ADDRESS\n");
        return 2;
    }
    FakePortal portal(address);
    if (!portal.Ready()) {
        std::fprintf(stderr, "velkin_fake_portal: cannot be the portal on %s\n", address);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        GFile* file = g_file_new_for_commandline_arg(argv[i]);
        gchar* uri = g_file_get_uri(file);
        portal.uris.emplace_back(uri);
        g_free(uri);
        g_object_unref(file);
    }
    portal.called = [](const FakePortal& p) {
        std::printf("OpenFile %s\n", p.title.c_str());
        std::fflush(stdout);
    };
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const auto quit = [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    std::puts("ready");
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}
