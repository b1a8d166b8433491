// The Ogg Vorbis decoder, compiled here (from Debian's libstb-dev header) for
// the builds that decode sound without libsndfile. Memory only: no stdio and
// no streaming push interface.
// GCC's flow analysis sees uninitialised reads in code paths stb guards.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
// When a file's header fails half-way, the decoder frees every entry of its
// comment list, including those it never filled: give it zeroed memory, so
// those are null rather than garbage. stdlib.h comes first so that its own
// declaration of malloc is left alone.
#include <stdlib.h>
#define malloc(size) calloc(1, (size))
#include <stb_vorbis.h>
