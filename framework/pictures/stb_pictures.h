// A private stb_image for players' GIF and BMP files (stb_pictures.c),
// kept apart from the game's own PNG loader so that the game's assets stay
// PNG only.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

int velkin_picture_info(const unsigned char* data, int size, int* width, int* height);
// RGBA, or null; free with velkin_picture_free.
unsigned char* velkin_picture_load(const unsigned char* data, int size, int* width, int* height);
void velkin_picture_free(void* pixels);

#ifdef __cplusplus
}
#endif
