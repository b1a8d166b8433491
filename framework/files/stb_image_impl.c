// The PNG decoder, compiled here (from Debian's libstb-dev header) so that it is
// built with the same sanitizers as the rest. Only PNG is enabled: the game
// reads nothing else.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
