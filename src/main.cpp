#include "gui/FrenchTranslations.h"
#include "gui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kavorn::installFrenchTranslations(app);
    kavorn::MainWindow form;
    form.show();
    return app.exec();
}
