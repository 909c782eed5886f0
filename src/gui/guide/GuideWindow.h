#pragma once
// The user's guide in a window of the program, at a section; a button opens
// the same page in the desktop's web browser. The guide is the HTML page
// made at build time (tools/guide), found beside the program.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace kavorn {

// Where the guide may be, for a program in `programFolder`: the installed
// share/kavorn/guide beside its bin folder, then the build tree's guide
// folder beside its src folder.
QStringList guideCandidates(const QString& programFolder);
// The first of them that exists; empty when none does.
QString findGuide(const QString& programFolder);

class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // `guideFile`: the guide's HTML page, empty when it was not found.
    GuideWindow(const QString& guideFile, QWidget* parent = nullptr);

    // Shows `section` (an anchor of the guide).
    void showSection(const QString& section);
    // The page and section on view, as the browser button opens them.
    QUrl shownUrl() const;

    static const QString WindowTitle;

private:
    void openInBrowser();

    QString m_guideFile;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_browserButton = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace kavorn
