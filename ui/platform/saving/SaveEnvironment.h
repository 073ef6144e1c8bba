#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// What saving the confirmation box takes from the system: the clock that names the file, the
// locale whose date and time formats name it, and the character set it is written in. Tests
// give their own.
class SaveEnvironment {
public:
    SaveEnvironment() = default;
    SaveEnvironment(const SaveEnvironment &) = delete;
    SaveEnvironment &operator=(const SaveEnvironment &) = delete;
    virtual ~SaveEnvironment() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Language and territory of the locale that formats dates and times, e.g. "ja_JP"; "C"
    // when none is set.
    virtual QString timeLocale() const = 0;
    // The narrow character set of the user's locale, e.g. "UTF-8", "EUC-JP".
    virtual QByteArray codeset() const = 0;
};

// Reads the clock and the user's locale: the POSIX locale variables of this process, or the
// regional settings and ANSI code page on Windows.
std::unique_ptr<SaveEnvironment> createSystemSaveEnvironment();
