// The yardstick for the window's start: a Qt Widgets program that shows one empty window of
// the given size and nothing else. Usage: empty_window WIDTH HEIGHT

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    QWidget window;
    if (arguments.size() >= 3)
        window.setFixedSize(arguments[1].toInt(), arguments[2].toInt());
    window.show();
    return QApplication::exec();
}
