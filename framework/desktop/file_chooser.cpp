// The desktop portal's file chooser: see file_chooser.h.
#include "file_chooser.h"

#include <libportal/portal.h>

#include <cstring>
#include <utility>

std::vector<std::string> PathsFromUris(const std::vector<std::string>& uris) {
    std::vector<std::string> paths;
    for (const std::string& uri : uris) {
        // A NUL inside would cut the URI short into another, wrong name.
        if (uri.find('\0') != std::string::npos) continue;
        char* host = nullptr;
        // Refuses other schemes, bad escapes and an escaped "/" or NUL.
        char* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
        // A file on another machine cannot be opened by its path here.
        const bool local = !host || !*host || std::strcmp(host, "localhost") == 0;
        if (path && *path && local) paths.emplace_back(path);
        g_free(path);
        g_free(host);
    }
    return paths;
}

struct FileChooser::State {
    Chosen chosen;
    Unavailable unavailable;
    bool alive = true;  // false once the owner is gone: answers are dropped
    bool pending = false;
    bool drain = false;  // one more pump after an answer, for GLib's clean-up
    std::string title;
    GCancellable* cancellable = nullptr;  // the open request's
    GDBusConnection* bus = nullptr;       // the one `portal` was made on
    XdpPortal* portal = nullptr;

    ~State() {
        if (cancellable) g_object_unref(cancellable);
        if (portal) g_object_unref(portal);
        if (bus) g_object_unref(bus);
    }

    void Finish() {
        pending = false;
        drain = true;
        g_clear_object(&cancellable);
    }
    void Say() {
        if (alive && unavailable) unavailable();
    }
};

namespace {

using StateRef = std::shared_ptr<FileChooser::State>;

bool Cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// The kinds of picture a deck is made of.
GVariant* PictureFilters() {
    GVariantBuilder kinds;
    g_variant_builder_init(&kinds, G_VARIANT_TYPE("a(us)"));
    for (const char* mime : {"image/jpeg", "image/png", "image/gif", "image/bmp"})
        g_variant_builder_add(&kinds, "(us)", 1u, mime);  // 1: a MIME type, not a pattern
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add(&filters, "(sa(us))", "Pictures", &kinds);
    return g_variant_ref_sink(g_variant_builder_end(&filters));
}

void OnOpened(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<StateRef> ref(static_cast<StateRef*>(data));
    FileChooser::State& s = **ref;
    GError* error = nullptr;
    GVariant* answer = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
    s.Finish();
    std::vector<std::string> uris;
    if (answer) {
        if (GVariant* list = g_variant_lookup_value(answer, "uris", G_VARIANT_TYPE_STRING_ARRAY)) {
            gsize count = 0;
            const gchar** strings = g_variant_get_strv(list, &count);
            for (gsize i = 0; i < count; ++i) uris.emplace_back(strings[i]);
            g_free(strings);
            g_variant_unref(list);
        }
        g_variant_unref(answer);
    }
    const bool cancelled = error && Cancelled(error);
    if (error) g_error_free(error);
    if (cancelled || !s.alive) return;
    std::vector<std::string> paths = PathsFromUris(uris);
    if (paths.empty())
        s.Say();  // a failed request, or only files the game cannot open
    else if (s.chosen)
        s.chosen(std::move(paths));
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<StateRef> ref(static_cast<StateRef*>(data));
    FileChooser::State& s = **ref;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (!bus || !s.alive || g_dbus_connection_is_closed(bus)) {
        const bool cancelled = !s.alive || (error && Cancelled(error));
        if (error) g_error_free(error);
        if (bus) g_object_unref(bus);
        s.Finish();
        if (!cancelled) s.Say();
        return;
    }
    // A session bus that goes away must not end the game (GLib's default
    // for the shared connection).
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    if (bus != s.bus) {
        // First use, or the bus was had anew: libportal takes the shared
        // connection, which is known to be there now. (libportal 0.6 has
        // no way to report a missing bus: it would crash.)
        if (s.portal) g_object_unref(s.portal);
        if (s.bus) g_object_unref(s.bus);
        s.portal = xdp_portal_new();
        s.bus = bus;
    } else {
        g_object_unref(bus);
    }
    GVariant* filters = PictureFilters();
    // No parent window: libportal 0.6 makes one only from a GTK or Qt window.
    xdp_portal_open_file(s.portal, nullptr, s.title.c_str(), filters, nullptr, nullptr,
                         XDP_OPEN_FILE_FLAG_MULTIPLE, s.cancellable, OnOpened, ref.release());
    g_variant_unref(filters);
}

}  // namespace

FileChooser::FileChooser(Chosen chosen, Unavailable unavailable) : state_(std::make_shared<State>()) {
    state_->chosen = std::move(chosen);
    state_->unavailable = std::move(unavailable);
}

FileChooser::~FileChooser() {
    state_->alive = false;
    // Closes the chooser on the screen. The callbacks still hold the state
    // and free it if the main context runs again; otherwise it stays till exit.
    if (state_->cancellable) g_cancellable_cancel(state_->cancellable);
}

void FileChooser::AskForPictures(const std::string& title) {
    State& s = *state_;
    if (s.pending) return;
    s.pending = true;
    s.title = title;
    s.cancellable = g_cancellable_new();
    // Even finding the bus may take a while (or start one), so it is asked
    // for in the background too.
    g_bus_get(G_BUS_TYPE_SESSION, s.cancellable, OnBus, new StateRef(state_));
}

bool FileChooser::Pending() const { return state_->pending; }

void FileChooser::Pump(bool wait) {
    State& s = *state_;
    if (!s.pending && !s.drain && !wait) return;
    s.drain = false;
    // A few sources at most a frame; the rest waits for the next.
    for (int i = 0; i < 8; ++i)
        if (!g_main_context_iteration(nullptr, wait && i == 0)) break;
}
