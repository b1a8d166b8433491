// The Ogg Vorbis decoder, compiled here (from Debian's libstb-dev header) for
// the builds that decode sound without libsndfile. Memory only: no stdio and
// no streaming push interface.
// GCC's flow analysis sees uninitialised reads in code paths stb guards.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
