#include "gui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kavorn::MainWindow form;
    form.show();
    return app.exec();
}
