#pragma once
// "A propos...": the picture of the instrument, the version, and the button
// that opens the user's guide.

#include <QWidget>

namespace kavorn {

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent);

signals:
    // "Guide de l'utilisateur" was pressed.
    void guideRequested();
};

}  // namespace kavorn
