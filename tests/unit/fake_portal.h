// A stand-in for the desktop portal's FileChooser on a given bus, for the
// file chooser's tests: it answers OpenFile as xdg-desktop-portal does, with
// a request handle and then a Response signal sent to the caller alone. Its
// calls are handled on the thread-default main context of its maker.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";

class FakePortal {
public:
    guint32 response = 0;  // 0 picked, 1 cancelled, 2 failed
    std::vector<std::string> uris;
    bool answer = true;  // false: leave the request open, as a player would
    // What the last OpenFile asked.
    int calls = 0;
    std::string parent, title, filters;
    bool multiple = false;
    int closes = 0;  // Request.Close calls: the game withdrew (atomic: GLib's worker counts)
    std::function<void(const FakePortal&)> called;  // after each OpenFile is answered

    explicit FakePortal(const std::string& address) {
        conn_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!conn_) return;
        static const char kXml[] =
            "<node><interface name='org.freedesktop.portal.FileChooser'>"
            "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
            "</interface></node>";
        info_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
        static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
        reg_ = g_dbus_connection_register_object(conn_, "/org/freedesktop/portal/desktop",
                                                 info_->interfaces[0], &vtable, this, nullptr, nullptr);
        // Request.Close reaches us on whatever request path it was sent to.
        filter_ = g_dbus_connection_add_filter(conn_, OnMessage, this, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kPortalName, 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (owned) {
            guint32 reply = 0;
            g_variant_get(owned, "(u)", &reply);
            ready_ = reply == 1;  // the primary owner
            g_variant_unref(owned);
        }
    }
    ~FakePortal() {
        if (!conn_) return;
        if (GVariant* r = g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ReleaseName",
                                                      g_variant_new("(s)", kPortalName), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr))
            g_variant_unref(r);
        g_dbus_connection_remove_filter(conn_, filter_);
        g_dbus_connection_unregister_object(conn_, reg_);
        g_dbus_node_info_unref(info_);
        g_dbus_connection_close_sync(conn_, nullptr, nullptr);
        g_object_unref(conn_);
    }
    bool Ready() const { return ready_; }
    const char* Name() const { return g_dbus_connection_get_unique_name(conn_); }

private:
    static void OnCall(GDBusConnection* conn, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
        FakePortal& p = *static_cast<FakePortal*>(data);
        ++p.calls;
        const gchar *parent = nullptr, *title = nullptr;
        GVariant* options = nullptr;
        g_variant_get(params, "(&s&s@a{sv})", &parent, &title, &options);
        p.parent = parent;
        p.title = title;
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        gboolean multiple = FALSE;
        p.multiple = g_variant_lookup(options, "multiple", "b", &multiple) && multiple;
        if (GVariant* f = g_variant_lookup_value(options, "filters", nullptr)) {
            gchar* text = g_variant_print(f, FALSE);
            p.filters = text;
            g_free(text);
            g_variant_unref(f);
        }
        // The request's path is made of the caller's name and its token.
        std::string who = sender + 1;
        for (char& c : who)
            if (c == '.') c = '_';
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + who + "/" + token;
        g_variant_unref(options);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
        if (!p.answer) return;
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        if (p.response == 0) {
            std::vector<const gchar*> list;
            for (const std::string& u : p.uris) list.push_back(u.c_str());
            g_variant_builder_add(&results, "{sv}", "uris",
                                  g_variant_new_strv(list.data(), static_cast<gssize>(list.size())));
        }
        g_dbus_connection_emit_signal(conn, sender, handle.c_str(), "org.freedesktop.portal.Request",
                                      "Response", g_variant_new("(ua{sv})", p.response, &results), nullptr);
        if (p.called) p.called(p);
    }
    static GDBusMessage* OnMessage(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        // Runs on GLib's worker thread; the tests read the count only after
        // the main context has run since.
        if (incoming && g_strcmp0(g_dbus_message_get_interface(message), "org.freedesktop.portal.Request") == 0 &&
            g_strcmp0(g_dbus_message_get_member(message), "Close") == 0)
            g_atomic_int_inc(&static_cast<FakePortal*>(data)->closes);
        return message;
    }

    GDBusConnection* conn_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    guint reg_ = 0, filter_ = 0;
    bool ready_ = false;
};
