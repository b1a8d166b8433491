// Any bytes as a pairs file beside a few pictures: never more than a deck
// holds, every side a clean non-empty text, a picture only where one is, and
// a deck refused exactly when too few pairs are left.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decklib/deck_store.h"
#include "decklib/pairs_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> kPictures = {"a.jpg", "b.png", "Été.JPG", "x"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PairsFile got = ReadPairs(text, kPictures);
    FUZZ_CHECK(got.pairs.size() <= static_cast<std::size_t>(kMaxPairs));
    FUZZ_CHECK(got.problem.empty() == (got.pairs.size() >= static_cast<std::size_t>(kMinPairs)));
    int line = 0;
    for (const DeckPair& p : got.pairs) {
        FUZZ_CHECK(p.line > line);  // in the file's order, each from its own line
        line = p.line;
        for (const PairSide* s : {&p.a, &p.b}) {
            FUZZ_CHECK(!s->text.empty());
            FUZZ_CHECK(CleanName(s->text, s->text.size()) == s->text);
            bool known = false;
            for (const std::string& name : kPictures) known = known || name == s->text;
            FUZZ_CHECK(!s->picture || known);
        }
    }
    return 0;
}
