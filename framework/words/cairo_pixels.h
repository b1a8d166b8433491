// What the word setters share: owners for Cairo and GLib objects, and
// Cairo's pixels as a Picture.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include "../pictures/picture.h"

struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct GFree {
    void operator()(void* p) const { g_object_unref(p); }
};

// An ARGB32 surface (premultiplied, native-endian) as straight RGBA.
Picture CairoToPicture(cairo_surface_t* surface);
