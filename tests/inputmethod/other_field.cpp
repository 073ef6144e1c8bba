// Another program's text field, for the input-method tests: a line edit in a window of its own
// that writes its whole text as a line to stdout whenever the text changes. What else happens to
// it (focus, selection, mouse buttons) goes to stderr, for a failure's diagnosis.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>

#include <cstdio>

namespace {

class ReportingField : public QLineEdit {
protected:
    void focusInEvent(QFocusEvent *event) override
    {
        std::fprintf(stderr, "other field: focus in, reason %d\n", int(event->reason()));
        QLineEdit::focusInEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        std::fprintf(stderr, "other field: press at %d,%d at %llu ms\n",
                     event->position().toPoint().x(), event->position().toPoint().y(),
                     static_cast<unsigned long long>(event->timestamp()));
        QLineEdit::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        std::fprintf(stderr, "other field: double click at %d,%d at %llu ms\n",
                     event->position().toPoint().x(), event->position().toPoint().y(),
                     static_cast<unsigned long long>(event->timestamp()));
        QLineEdit::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons())
            std::fprintf(stderr, "other field: drag to %d,%d\n", event->position().toPoint().x(),
                         event->position().toPoint().y());
        QLineEdit::mouseMoveEvent(event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // KWin's fake input stamps clicks with times that lag the clock (two clicks seconds apart
    // came 77 ms apart), so that a click back into the field could count as a double click with
    // the one before it and select its text: this field takes none.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    ReportingField field;
    field.setWindowTitle(QStringLiteral("other field"));
    QObject::connect(&field, &QLineEdit::textChanged, &field, [](const QString &text) {
        std::fputs(text.toUtf8().append('\n').constData(), stdout);
        std::fflush(stdout);
    });
    QObject::connect(&field, &QLineEdit::selectionChanged, &field, [&field] {
        std::fprintf(stderr, "other field: selected \"%s\"\n",
                     field.selectedText().toUtf8().constData());
    });
    field.show();
    return QApplication::exec();
}
