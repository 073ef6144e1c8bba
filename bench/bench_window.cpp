// The window with a long list: one generation with 0, 10,000 and 100,000 entries already in
// the box, and saving 100,000 and 200,000 entries. Drives the real TMainForm through its
// widgets, found by object name; run with QT_QPA_PLATFORM=offscreen or on an X server.

#include "Main.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Saves in UTF-8 at a fixed moment, so every run writes the same file the same way.
class FixedSaveEnvironment final : public SaveEnvironment {
public:
    QDateTime now() const override { return {QDate(2025, 11, 11), QTime(15, 44, 3)}; }
    QString timeLocale() const override { return QStringLiteral("ja_JP"); }
    QByteArray codeset() const override { return QByteArrayLiteral("UTF-8"); }
};

template <typename T> T *child(QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromLatin1(name));
}

// A shown main window whose box already holds `entries` entries as generation leaves them.
std::unique_ptr<TMainForm> windowWithEntries(std::int64_t entries)
{
    Platform platform = Platform::system();
    platform.saveEnvironment = std::make_unique<FixedSaveEnvironment>();
    auto form = std::make_unique<TMainForm>(std::move(platform));
    form->show();
    QString list;
    for (std::int64_t i = 0; i < entries; ++i)
        list += i % 2 ? u"きゃっきゃ\nkyakkya\n\n"_s : u"がっこう\ngakkou\n\n"_s;
    child<QPlainTextEdit>(*form, "ResultMemo")->setPlainText(list);
    QApplication::processEvents();
    return form;
}

void Generate(benchmark::State &state)
{
    const auto form = windowWithEntries(state.range(0));
    auto *field = child<QLineEdit>(*form, "HiraEdit");
    auto *button = child<QPushButton>(*form, "MakeRomajiBtn");
    field->setText(u"しょっちゅうりょこうにいきましょう"_s);
    for (auto _ : state) {
        button->click();
        QApplication::processEvents(); // the repaint belongs to the generation
    }
}

void Save(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    const auto form = windowWithEntries(state.range(0));
    auto *button = child<QPushButton>(*form, "SaveBtn");
    for (auto _ : state)
        button->click();
    QDir::setCurrent(previous);
}

} // namespace

BENCHMARK(Generate)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
