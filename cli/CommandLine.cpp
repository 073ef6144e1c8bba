/*
 * Turns the argument list into one of three actions: print help or version, convert the given
 * texts, or convert standard input. Parsing collects texts with their positions and returns early
 * on an option that settles the outcome. Texts are decoded to UTF-16, converted and encoded into
 * one buffer that is written once, while standard input is handed to the stream converter. Each
 * path ends in an exit status, with failures described on standard error.
 */
#include "CommandLine.h"

#include "ExitCodes.h"
#include "FdIo.h"
#include "HiraToRomaji.h"
#include "StreamConverter.h"
#include "Utf8.h"
#include "version.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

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
    WriteAll(standardErrorFd, line);
}

int WriteFailed(int error)
{
    Complain(std::string("cannot write standard output: ") + std::strerror(error));
    return exitIoError;
}

int PrintToStdout(std::string_view text)
{
    // errno is read straight after the failed write, before another call can change it.
    return WriteAll(standardOutputFd, text) ? exitOk : WriteFailed(errno);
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
        // Decoding appends, so the buffer is emptied for each text; its capacity is kept.
        units.clear();
        // The final flag makes a truncated sequence an error, since no more bytes follow. A text
        // holding only E3 81 is reported at offset 0, where the sequence starts.
        const Utf8Decoded decoded = DecodeUtf8(argument.text, units, true);
        if (decoded.invalid) {
            Complain("invalid UTF-8 in argument " + std::to_string(argument.position) +
                     " at byte offset " + std::to_string(decoded.consumed) + " (0-based)");
            return exitDataError;
        }
        EncodeUtf8(HiraToRomaji(units), output);
        output += '\n';
    }
    return PrintToStdout(output);
}

int ConvertStandardInput()
{
    const StreamResult result = ConvertStream(standardInputFd, standardOutputFd);
    switch (result.status) {
    case StreamResult::Status::Done:
        return exitOk;
    case StreamResult::Status::InvalidUtf8:
        Complain("invalid UTF-8 at byte offset " + std::to_string(result.invalidOffset) +
                 " (0-based) in standard input");
        return exitDataError;
    case StreamResult::Status::ReadError:
        Complain(std::string("cannot read standard input: ") + std::strerror(result.error));
        return exitIoError;
    case StreamResult::Status::WriteError:
        return WriteFailed(result.error);
    }
    // Reached only if the status is none of the enumerators; each of those returns above.
    return exitSoftware;
}

} // namespace

int RunCommandLine(const std::vector<std::string_view> &arguments)
{
    // Options may appear anywhere before "--"; a lone "-" is text like any other.
    std::vector<TextArgument> texts;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // The size test comes first because front() needs a non-empty string; it also lets an
        // empty argument through as a text.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            // The list lacks the program name, so index 0 is argument 1: in "-- か" the text has
            // position 2.
            texts.push_back({static_cast<int>(i) + 1, arg});
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Arguments are handled left to right and this returns at once: texts already
            // collected are dropped, but an unknown option earlier in the list wins.
            return PrintToStdout(usage);
        } else if (arg == "--version") {
            return PrintToStdout(std::string(programName) + " " KANABELL_VERSION "\n");
        } else {
            Complain("unknown option '" + std::string(arg) + "'");
            WriteAll(standardErrorFd, usage);
            return exitUsage;
        }
    }
    // Without "--" and without text, read standard input; "--" alone also means that.
    return texts.empty() ? ConvertStandardInput() : ConvertArguments(texts);
}
