// Number text: a decimal integer right-aligned in a fixed width,
// padded on the left. Used for deck file names, the score line and the score
// lists. A value wider than the field keeps only its last characters.
#include "../core/myapp.h"

std::string MyApp::rstr(int value, int width, const std::string& pad) {
    std::string t;
    // Counted wide so that the widest field cannot overflow; an empty pad
    // adds nothing however often it is repeated, so skip the repeating.
    const long long copies = width > 0 ? static_cast<long long>(width) + 1 : 1;
    if (!pad.empty())
        for (long long i = 0; i < copies; ++i) t += pad;
    t += std::to_string(value);
    if (width <= 0 || static_cast<std::size_t>(width) >= t.size()) return t;
    return t.substr(t.size() - static_cast<std::size_t>(width));
}
