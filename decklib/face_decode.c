// stb_image for the faces inside deck files: PNG and JPEG, on every device
// the same code with no SIMD paths, so that a deck file gives the same
// pixels on the desktop and in the page. Compiled static, so it does not
// meet the other copies of stb_image.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Faces are small; a picture past this is refused before it is decoded.
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>

#include "face_decode.h"

int velkin_face_info(const unsigned char* data, int size, int* width, int* height) {
    int comp = 0;
    return stbi_info_from_memory(data, size, width, height, &comp);
}

unsigned char* velkin_face_load(const unsigned char* data, int size, int* width, int* height) {
    int comp = 0;
    return stbi_load_from_memory(data, size, width, height, &comp, 4);
}

void velkin_face_free(void* pixels) { stbi_image_free(pixels); }
