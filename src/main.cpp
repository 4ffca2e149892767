#include "controls/MStringGridData.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    // The grids' row clipboard exists before any other part of the program.
    CreateGridClipboard();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quornell"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quornell"));
    window.resize(1024, 700);
    window.show();
    const int result = app.exec();
    FreeGridClipboard();
    return result;
}
