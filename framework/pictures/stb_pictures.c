// stb_image for players' pictures: GIF (the first frame) and BMP. Its PNG
// reader stays for the tests, which hold libpng's pixels to the ones it
// gave. Compiled static, so it does not meet the game's own copy in
// framework/files/stb_image_impl.c.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>

#include "stb_pictures.h"

int velkin_picture_info(const unsigned char* data, int size, int* width, int* height) {
    int comp = 0;
    return stbi_info_from_memory(data, size, width, height, &comp);
}

unsigned char* velkin_picture_load(const unsigned char* data, int size, int* width, int* height) {
    int comp = 0;
    return stbi_load_from_memory(data, size, width, height, &comp, 4);
}

void velkin_picture_free(void* pixels) { stbi_image_free(pixels); }

