// kanabell-corpus: writes the benchmark corpus to standard output.
// Usage: kanabell-corpus BYTES [SEED] [--mixed]

#include "Corpus.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("Usage: kanabell-corpus BYTES [SEED] [--mixed]\n", stderr);
        return 64;
    }
    // Text that is not a number parses as 0, which yields an empty corpus.
    const std::size_t bytes = std::strtoull(argv[1], nullptr, 10);
    std::uint32_t seed = 7;
    CorpusKind kind = CorpusKind::Hiragana;
    for (int i = 2; i < argc; ++i) {
        // The seed and the switch may come in either order; a later seed replaces an earlier one.
        if (std::string_view(argv[i]) == "--mixed")
            kind = CorpusKind::Mixed;
        else
            seed = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10));
    }
    const std::string text = MakeCorpus(bytes, seed, kind);
    // An empty corpus still succeeds, since 0 of 0 bytes are written.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 74;
}
