/*
 * Shows one top-level form and runs Qt's event loop.
 */
#include "app/FormBase.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Qt requires the application object before any widget is constructed.
    QApplication app(argc, argv);
    kavorn::TForm_Base form;
    form.show();
    return app.exec();
}
