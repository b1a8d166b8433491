// The decoder of deck-file faces (face_decode.c): PNG or JPEG to RGBA.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The size from the header alone; 0 when it is no PNG or JPEG.
int velkin_face_info(const unsigned char* data, int size, int* width, int* height);
// RGBA pixels, to be given back to velkin_face_free; null when damaged.
unsigned char* velkin_face_load(const unsigned char* data, int size, int* width, int* height);
void velkin_face_free(void* pixels);

#ifdef __cplusplus
}
#endif
