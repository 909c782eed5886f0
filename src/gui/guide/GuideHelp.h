#pragma once
// F1 anywhere in the program opens the guide at the section of the page,
// dialog or window in use (GuideSections.h); the guide's window is made on
// first use, as a window of `owner`.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kavorn {

class GuideWindow;

class GuideHelp : public QObject {
    Q_OBJECT
public:
    // `guideFile`: the guide's page (findGuide()), empty when not found.
    GuideHelp(QString guideFile, QWidget* owner);

    // Listens for F1 in every window of the application.
    void listenForF1();
    // Shows the guide's window at `section`.
    void open(const QString& section);
    GuideWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_guideFile;
    QWidget* m_owner;
    QPointer<GuideWindow> m_window;
};

}  // namespace kavorn
