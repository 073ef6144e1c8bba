// The converter in process against ICU's Hiragana-Latin transliterator and against memcpy,
// on the same 10 MB of corpus. Throughput is reported per byte of UTF-8 corpus for all three.

#include "Corpus.h"
#include "HiraToRomaji.h"

#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t corpusBytes = 10 * 1000 * 1000;

const std::string &corpus(CorpusKind kind)
{
    static const std::string hiragana = MakeCorpus(corpusBytes, 7, CorpusKind::Hiragana);
    static const std::string mixed = MakeCorpus(corpusBytes, 7, CorpusKind::Mixed);
    return kind == CorpusKind::Mixed ? mixed : hiragana;
}

std::u16string utf16Of(const std::string &utf8)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    return {reinterpret_cast<const char16_t *>(text.getBuffer()),
            static_cast<std::size_t>(text.length())};
}

void Converter(benchmark::State &state)
{
    const std::string &text = corpus(static_cast<CorpusKind>(state.range(0)));
    const std::u16string input = utf16Of(text);
    for (auto _ : state) {
        std::u16string romaji = HiraToRomaji(input);
        benchmark::DoNotOptimize(romaji.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ConverterUtf8(benchmark::State &state)
{
    const std::string &text = corpus(static_cast<CorpusKind>(state.range(0)));
    std::string romaji;
    for (auto _ : state) {
        romaji.clear();
        AppendRomajiUtf8(text, romaji, true);
        benchmark::DoNotOptimize(romaji.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void IcuTransliterator(benchmark::State &state)
{
    const std::string &text = corpus(static_cast<CorpusKind>(state.range(0)));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Hiragana-Latin"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        state.SkipWithError(u_errorName(status));
        return;
    }
    // Line by line, as a program would feed it: on one 10 MB string its in-place
    // replacements make it quadratic (minutes instead of seconds).
    std::vector<icu::UnicodeString> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(icu::UnicodeString::fromUTF8(text.substr(start, end + 1 - start)));
        start = end + 1;
    }
    for (auto _ : state) {
        for (const icu::UnicodeString &line : lines) {
            icu::UnicodeString romaji(line);
            transliterator->transliterate(romaji);
            benchmark::DoNotOptimize(romaji.getBuffer());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Copies the same bytes, the least any conversion does.
void Memcpy(benchmark::State &state)
{
    const std::string &text = corpus(static_cast<CorpusKind>(state.range(0)));
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr auto hiragana = static_cast<int>(CorpusKind::Hiragana);
constexpr auto mixed = static_cast<int>(CorpusKind::Mixed);

} // namespace

// The fast ones are reported as the median of five runs: on a shared machine a single run
// can be slowed by half by a neighbour.
BENCHMARK(Converter)
    ->Arg(hiragana)
    ->Arg(mixed)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ConverterUtf8)
    ->Arg(hiragana)
    ->Arg(mixed)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(IcuTransliterator)->Arg(hiragana)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)
    ->Arg(hiragana)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
