#include "SystemConverter.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

iconv_t handleOf(void *handle)
{
    return static_cast<iconv_t>(handle);
}

} // namespace

void SystemConverter::Close::operator()(void *handle) const
{
    ::iconv_close(handleOf(handle));
}

SystemConverter::SystemConverter(void *handle)
    : m_handle(handle)
{}

std::optional<SystemConverter> SystemConverter::open(const char *from, const char *to)
{
    const iconv_t handle = ::iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    return SystemConverter(handle);
}

QByteArray SystemConverter::convert(QByteArrayView input, CharacterLength characterLength,
                                    QByteArrayView replacement) const
{
    const iconv_t handle = handleOf(m_handle.get());
    ::iconv(handle, nullptr, nullptr, nullptr, nullptr); // from the initial shift state

    // Most sets take no more bytes per character than UTF-8 does; the buffer grows otherwise.
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    qsizetype written = 0;

    // One call of iconv over the given input (none: end the shift state), the buffer grown as
    // often as it takes. Gives the error that stopped it, or 0.
    const auto run = [&](char **in, std::size_t *inLeft) {
        for (;;) {
            char *out = output.data() + written;
            std::size_t outLeft = static_cast<std::size_t>(output.size() - written);
            const std::size_t result = ::iconv(handle, in, inLeft, &out, &outLeft);
            const int error = errno;
            written = out - output.data();
            if (result != static_cast<std::size_t>(-1))
                return 0;
            if (error != E2BIG)
                return error;
            output.resize(output.size() * 2);
        }
    };

    auto *in = const_cast<char *>(input.data());
    auto inLeft = static_cast<std::size_t>(input.size());
    while (run(&in, &inLeft) != 0 && inLeft > 0) {
        // EILSEQ, or EINVAL for a character cut off at the end: pass it over.
        const std::size_t skipped = std::clamp<std::size_t>(
            characterLength(QByteArrayView(in, static_cast<qsizetype>(inLeft))), 1, inLeft);
        in += skipped;
        inLeft -= skipped;
        auto *substitute = const_cast<char *>(replacement.data());
        auto substituteLeft = static_cast<std::size_t>(replacement.size());
        run(&substitute, &substituteLeft);
    }
    run(nullptr, nullptr);
    output.truncate(written);
    return output;
}
