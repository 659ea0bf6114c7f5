// The peer of the start-up benchmark: a bare Qt window holding the same board
// as Mirvane's, N tool buttons of 38 pixels with one shared icon and a
// tooltip each, in a scroll area, laid out 50 a row at the same places. It
// reads no file and registers nothing. With "texte", the window also shows a
// line of text in a status bar: a window showing any text pays the font
// set-up, which the bare board never needs.
// Usage: bare_board N [texte]
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const bool text = argc > 2 && qstrcmp(argv[2], "texte") == 0;

    auto* area = new QScrollArea;
    auto* board = new QWidget;
    QPixmap picture(33, 33);
    picture.fill(QColor(40, 110, 200));
    const QIcon icon(picture);
    for (int i = 1; i <= count; ++i) {
        auto* button = new QToolButton(board);
        button->setGeometry(i % 50 * 38, i / 50 * 38, 38, 38);
        button->setIcon(icon);
        button->setIconSize(QSize(33, 33));
        button->setToolTip(QStringLiteral("Bouton %1").arg(i));
    }
    board->adjustSize();
    area->setWidget(board);

    // With text, the board sits in a main window whose status bar shows a line.
    std::unique_ptr<QWidget> window;
    if (text) {
        auto* main = new QMainWindow;
        main->setCentralWidget(area);
        main->statusBar()->showMessage(QStringLiteral("Témoin"));
        window.reset(main);
    } else {
        window.reset(area);
    }
    window->setWindowTitle(QStringLiteral("Témoin"));
    window->setGeometry(80, 120, 400, 300);
    window->show();
    return app.exec();
}
