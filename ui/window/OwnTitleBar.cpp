/*
 * Swaps the title bar the toolkit draws on Wayland for a widget inside the window. An
 * application-wide event filter watches for windows being exposed, turns off the toolkit's frame
 * and creates the strip as a child of the window's widget. The strip then makes room for itself at
 * the top and filters its parent's events to follow width, title, icon and activation. It keeps no
 * copy of that state: each paint reads it afresh from the parent.
 */
#include "OwnTitleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

QToolButton *titleButton(QWidget *bar, QStyle::StandardPixmap icon, const QString &name,
                         const QString &accessibleName)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setIcon(bar->style()->standardIcon(icon, nullptr, bar));
    button->setAutoRaise(true);
    // A click here leaves the keyboard focus on whatever the window's content had focused.
    button->setFocusPolicy(Qt::NoFocus);
    // 28 - 4 = 24 pixels, which with the layout's margins of 2 above and below fills the bar
    // exactly.
    button->setFixedSize(OwnTitleBar::barHeight - 4, OwnTitleBar::barHeight - 4);
    return button;
}

// Puts a title bar of the program's own on every window that the toolkit decorates itself, the
// first time it shows.
class TitleBarInstaller final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Expose comes again and again, so replaceToolkitTitleBar must be harmless when repeated:
        // the frameless flag and the search for an existing bar both stop a second one.
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched))
                replaceToolkitTitleBar(*window);
        }
        return false;
    }

private:
    static void replaceToolkitTitleBar(QWindow &window)
    {
        // Only the toolkit's own title bar takes room inside the window's frame; a title bar
        // drawn by the desktop takes none.
        if (window.frameMargins().top() <= 0 || (window.flags() & Qt::FramelessWindowHint))
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() != &window || widget->findChild<OwnTitleBar *>())
                continue;
            window.setFlags(window.flags() | Qt::FramelessWindowHint);
            auto *bar = new OwnTitleBar(widget);
            // A child added to a window that is already visible stays hidden until it is shown
            // explicitly.
            bar->show();
            return;
        }
    }
};

} // namespace

void drawOwnTitleBarsWhereNeeded(QApplication &application)
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    application.installEventFilter(new TitleBarInstaller(&application));
}

OwnTitleBar::OwnTitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("OwnTitleBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addStretch();
    if (window->windowFlags() & Qt::WindowMinimizeButtonHint) {
        QToolButton *minimise =
            titleButton(this, QStyle::SP_TitleBarMinButton, QStringLiteral("OwnTitleMinimise"),
                        QStringLiteral("最小化"));
        connect(minimise, &QToolButton::clicked, window, &QWidget::showMinimized);
        layout->addWidget(minimise);
    }
    QToolButton *close = titleButton(this, QStyle::SP_TitleBarCloseButton,
                                     QStringLiteral("OwnTitleClose"), QStringLiteral("閉じる"));
    connect(close, &QToolButton::clicked, window, &QWidget::close);
    layout->addWidget(close);

    // The window grows by the bar's height, above everything it held: its layout keeps clear of
    // the bar, and a window without one has its children moved down.
    if (!window->layout()) {
        // The bar is already among the children here and must stay at the top; child windows have
        // positions of their own. A child at y = 10 moves to y = 38.
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != this && !child->isWindow())
                child->move(child->pos() + QPoint(0, barHeight));
        }
    }
    const QMargins margins = window->contentsMargins();
    window->setContentsMargins(margins.left(), margins.top() + barHeight, margins.right(),
                               margins.bottom());
    // Equal minimum and maximum mean a fixed size, which has to be raised for the content to keep
    // its room: 400 x 300 becomes 400 x 328.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(window->minimumSize() + QSize(0, barHeight));
    // The bar is not in the window's layout, so its geometry is set by hand, here and on each
    // resize in eventFilter.
    setGeometry(0, 0, window->width(), barHeight);
    window->installEventFilter(this);
}

bool OwnTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(0, 0, parentWidget()->width(), barHeight);
    else if (watched == parent() && (event->type() == QEvent::WindowTitleChange ||
                                     event->type() == QEvent::WindowIconChange ||
                                     event->type() == QEvent::ActivationChange))
        update();
    return false;
}

void OwnTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window).darker(112));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());

    const QWidget *window = parentWidget();
    const int iconSize = 16;
    // (28 - 16) / 2 = 6 puts the same gap above, below and left of the icon.
    const QRect iconArea(6, (barHeight - iconSize) / 2, iconSize, iconSize);
    window->windowIcon().paint(&painter, iconArea);
    painter.setPen(colours.color(window->isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                 QPalette::WindowText));
    // The text starts at 21 + 8 = 29 and stops 56 short of the right edge, clear of two buttons,
    // which take 52 with spacing and margin. A bar 400 wide leaves 315 for the title.
    const QRect textArea = rect().adjusted(iconArea.right() + 8, 0, -2 * barHeight, 0);
    painter.drawText(
        textArea, Qt::AlignCenter,
        fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight, textArea.width()));
}

void OwnTitleBar::mousePressEvent(QMouseEvent *event)
{
    // The window system carries on the drag from this press, so no move handler is needed.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    event->accept();
}

// The base class would hand the second press to mousePressEvent and so start another move.
void OwnTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A title bar's double click maximises elsewhere; this window keeps its size.
    event->accept();
}
