#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Starts kanabell-romaji for the tests: this build's own binary, or the command in the
// environment variable KANABELL_ROMAJI_COMMAND, so that the same tests check another build of
// it (the Windows one under Wine: "wine64 build-windows/bin/kanabell-romaji.exe").

// How standard input reaches the program: a pipe delivers pieces of any size, a file makes
// every read fill the program's buffer, so the piece boundaries fall at fixed offsets.
// Preset leaves standard input as the caller set it up.
enum class Feed { Pipe, File, Preset };

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Whether the program under test is another build than this one's own binary.
bool testsAnotherBuild();
// Whether the program under test is a Windows one, whose arguments arrive as UTF-16.
bool testsWindowsProgram();

// A process set up to run the program under test with `arguments`, or this build's own binary
// when `ownBuild` is set.
void setUpRomaji(QProcess &process, const QStringList &arguments, bool ownBuild = false);

// Starts the configured `process`, feeds `input` and waits for it to end.
Outcome finish(QProcess &process, const QByteArray &input, Feed feed);

// Runs the program under test (or this build's own binary) on `arguments` and `input`.
Outcome runRomaji(const QStringList &arguments, const QByteArray &input = {},
                  Feed feed = Feed::Pipe, bool ownBuild = false);

// Where two large outputs part, for a failure message that QCOMPARE would fill with megabytes.
QString firstDifference(const QByteArray &actual, const QByteArray &expected);
