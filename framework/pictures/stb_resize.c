// The picture scaler (picture.cpp), compiled here from Debian's libstb-dev
// header so that it gets the same sanitizers as the rest.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
