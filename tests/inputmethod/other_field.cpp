// Another program's text field, for the input-method tests: a line edit in a window of its own
// that writes its whole text as a line to stdout whenever the text changes.
#include <QApplication>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("other field"));
    QObject::connect(&field, &QLineEdit::textChanged, &field, [](const QString &text) {
        std::fputs(text.toUtf8().append('\n').constData(), stdout);
        std::fflush(stdout);
    });
    field.show();
    return QApplication::exec();
}
