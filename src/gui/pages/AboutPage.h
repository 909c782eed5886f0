#pragma once
// "A propos...": the picture of the instrument and the version.

#include <QWidget>

namespace kavorn {

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent);
};

}  // namespace kavorn
