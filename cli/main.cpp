// kanabell-romaji: prints the romaji of hiragana given as arguments or on standard input.

#include "FdIo.h"
#include "HiraToRomaji.h"
#include "StreamConverter.h"
#include "Utf8.h"
#include "version.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <sysexits.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view programName = "kanabell-romaji";

constexpr std::string_view usage =
    "Usage: kanabell-romaji [OPTION]... [--] [TEXT]...\n"
    "Print the romaji of each hiragana TEXT on its own line.\n"
    "With no TEXT, convert standard input to standard output.\n"
    "Input must be UTF-8; everything that is not hiragana is copied unchanged.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end of options, for a TEXT that starts with '-'\n"
    "\n"
    "Exit status: 0 on success, 64 on a usage error, 65 on invalid UTF-8,\n"
    "74 when reading or writing fails.\n";

// Writes "kanabell-romaji: <message>\n" to standard error. A failure there has nowhere
// to be reported, so it is ignored.
void Complain(std::string_view message)
{
    std::string line;
    line.append(programName).append(": ").append(message).append("\n");
    WriteAll(STDERR_FILENO, line);
}

int WriteFailed(int error)
{
    Complain(std::string("cannot write standard output: ") + std::strerror(error));
    return EX_IOERR;
}

int PrintToStdout(std::string_view text)
{
    return WriteAll(STDOUT_FILENO, text) ? EX_OK : WriteFailed(errno);
}

struct TextArgument {
    int position; // in argv, as the user counts them
    std::string_view text;
};

// Converts every text, one line each. All are checked before anything is printed, so a bad
// argument leaves no partial output.
int ConvertArguments(const std::vector<TextArgument> &texts)
{
    std::string output;
    std::u16string units;
    for (const TextArgument &argument : texts) {
        units.clear();
        const Utf8Decoded decoded = DecodeUtf8(argument.text, units, true);
        if (decoded.invalid) {
            Complain("invalid UTF-8 in argument " + std::to_string(argument.position) +
                     " at byte offset " + std::to_string(decoded.consumed) + " (0-based)");
            return EX_DATAERR;
        }
        EncodeUtf8(HiraToRomaji(units), output);
        output += '\n';
    }
    return PrintToStdout(output);
}

int ConvertStandardInput()
{
    const StreamResult result = ConvertStream(STDIN_FILENO, STDOUT_FILENO);
    switch (result.status) {
    case StreamResult::Status::Done:
        return EX_OK;
    case StreamResult::Status::InvalidUtf8:
        Complain("invalid UTF-8 at byte offset " + std::to_string(result.invalidOffset) +
                 " (0-based) in standard input");
        return EX_DATAERR;
    case StreamResult::Status::ReadError:
        Complain(std::string("cannot read standard input: ") + std::strerror(result.error));
        return EX_IOERR;
    case StreamResult::Status::WriteError:
        return WriteFailed(result.error);
    }
    return EX_SOFTWARE;
}

} // namespace

int main(int argc, char *argv[])
{
    // Options may appear anywhere before "--"; a lone "-" is text like any other.
    std::vector<TextArgument> texts;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            texts.push_back({i, arg});
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return PrintToStdout(usage);
        } else if (arg == "--version") {
            return PrintToStdout(std::string(programName) + " " KANABELL_VERSION "\n");
        } else {
            Complain("unknown option '" + std::string(arg) + "'");
            WriteAll(STDERR_FILENO, usage);
            return EX_USAGE;
        }
    }
    // Without "--" and without text, read standard input; "--" alone also means that.
    return texts.empty() ? ConvertStandardInput() : ConvertArguments(texts);
}
