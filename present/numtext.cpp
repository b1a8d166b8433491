// Number text: a decimal integer right-aligned in a fixed width,
// padded on the left. Used for deck file names, the score line and the score
// lists. A value wider than the field keeps only its last characters.
#include "../app/myapp.h"

std::string MyApp::rstr(int value, int width, const std::string& pad) {
    std::string t;
    int copies = width + 1 > 1 ? width + 1 : 1;
    for (int i = 0; i < copies; ++i) t += pad;
    t += std::to_string(value);
    if (width <= 0 || static_cast<std::size_t>(width) >= t.size()) return t;
    return t.substr(t.size() - static_cast<std::size_t>(width));
}
