// The PNG writer of the deck maker, compiled here from Debian's libstb-dev
// header so that it gets the same sanitizers as the rest. Writing goes to
// memory only: the deck store decides where bytes go. The writer is used
// only where zlib is missing (see sheets.cpp).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

// Its CRC-32 for the deck maker's own PNG chunks where zlib is missing.
unsigned velkin_png_crc32(const unsigned char* data, int size);
unsigned velkin_png_crc32(const unsigned char* data, int size) {
    return stbiw__crc32((unsigned char*)data, size);
}
