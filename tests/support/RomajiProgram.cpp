/*
 * Runs the program under test as a child process and returns its exit code and both output
 * streams. runRomaji() does it in one go; a caller that has to adjust the process calls
 * setUpRomaji() first and finish() afterwards, which does the starting. Trouble on the test's own
 * side ends the test run through qFatal, while a child that crashes or takes over a minute comes
 * back with exit code -1 and whatever it had written.
 */
#include "RomajiProgram.h"

#include <QTemporaryFile>

namespace {

// The command's program first, then the arguments that come before the program's own.
QStringList commandUnderTest()
{
    const QString configured = qEnvironmentVariable("KANABELL_ROMAJI_COMMAND");
    if (configured.isEmpty())
        return {QStringLiteral(KANABELL_ROMAJI_PATH)};
    const QStringList command = QProcess::splitCommand(configured);
    if (command.isEmpty())
        qFatal("KANABELL_ROMAJI_COMMAND holds no command");
    return command;
}

} // namespace

bool testsAnotherBuild()
{
    return !qEnvironmentVariableIsEmpty("KANABELL_ROMAJI_COMMAND");
}

bool testsWindowsProgram()
{
    // The last word decides, as a launcher may come first: "wine64 bin/kanabell-romaji.exe" splits
    // into two words and only the second ends in .exe.
    return commandUnderTest().constLast().endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive);
}

void setUpRomaji(QProcess &process, const QStringList &arguments, bool ownBuild)
{
    QStringList command =
        ownBuild ? QStringList{QStringLiteral(KANABELL_ROMAJI_PATH)} : commandUnderTest();
    process.setProgram(command.takeFirst());
    process.setArguments(command + arguments);
}

Outcome finish(QProcess &process, const QByteArray &input, Feed feed)
{
    // Lives until the function returns, because its destructor deletes the file the child reads.
    QTemporaryFile inputFile;
    if (feed == Feed::File) {
        if (!inputFile.open() || inputFile.write(input) != input.size() || !inputFile.flush())
            qFatal("cannot write the temporary input file");
        process.setStandardInputFile(inputFile.fileName());
    }
    process.start();
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(process.program()));
    if (feed == Feed::Pipe) {
        process.write(input);
        // The child sees the end of its input only once this end of the pipe is closed.
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAllStandardOutput(), process.readAllStandardError()};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Outcome runRomaji(const QStringList &arguments, const QByteArray &input, Feed feed, bool ownBuild)
{
    QProcess process;
    setUpRomaji(process, arguments, ownBuild);
    return finish(process, input, feed);
}

QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    qsizetype at = 0;
    // Stops at the shorter length when one output is a prefix of the other: "ab" against "abc"
    // differs from byte 2, with an empty "got" part.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return QStringLiteral(
               "outputs differ from byte %1 (sizes %2 and %3): got \"%4\", expected \"%5\"")
        .arg(at)
        .arg(actual.size())
        .arg(expected.size())
        .arg(QString::fromUtf8(actual.mid(at, 24).toHex(' ')),
             QString::fromUtf8(expected.mid(at, 24).toHex(' ')));
}
