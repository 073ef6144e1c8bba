/*
 * Asks Qt's clock and the system locale functions afresh on each call, caching nothing.
 */
#include "SaveEnvironment.h"

#include "SystemLocale.h"

namespace {

class SystemSaveEnvironment final : public SaveEnvironment {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QString timeLocale() const override { return systemTimeLocale(); }
    // On POSIX systems LC_CTYPE counts here but LC_TIME in timeLocale(), so the two can follow
    // different locales.
    QByteArray codeset() const override { return systemCodeset(); }
};

} // namespace

std::unique_ptr<SaveEnvironment> createSystemSaveEnvironment()
{
    return std::make_unique<SystemSaveEnvironment>();
}
