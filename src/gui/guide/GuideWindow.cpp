/*
 * Finds the guide's HTML file and shows it in a text browser, with a button that hands the same
 * address to the desktop. The file path fixed at construction decides the rest: when it is empty,
 * a notice takes the guide's place, the button is disabled and showSection() does nothing.
 * Otherwise the browser's current source is the one record of what is on view.
 */
#include "gui/guide/GuideWindow.h"

#include "gui/widgets/WindowPlace.h"

#include "gui/ObjectNames.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kavorn {

const QString GuideWindow::WindowTitle = QStringLiteral("Guide de l'utilisateur");

QStringList guideCandidates(const QString& programFolder)
{
    const QDir folder(programFolder);
    // For a program in /opt/k/bin these give /opt/k/share/kavorn/guide/guide.html, then
    // /opt/k/guide/guide.html. The order matters, as findGuide() takes the first that exists.
    return {QDir::cleanPath(folder.filePath(QStringLiteral("../share/kavorn/guide/guide.html"))),
            QDir::cleanPath(folder.filePath(QStringLiteral("../guide/guide.html")))};
}

QString findGuide(const QString& programFolder)
{
    for (const QString& path : guideCandidates(programFolder)) {
        // A folder of that name does not count.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// Qt::Window gives it a frame of its own although it has a parent, which still deletes it.
GuideWindow::GuideWindow(const QString& guideFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_guideFile(guideFile)
{
    setObjectName(names::GuideForm);
    setWindowTitle(WindowTitle);
    resize(760, 720);
    keepOnScreen(*this);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(names::GuideBrowser);
    // Links to the web go to the desktop's browser; those inside the guide stay here.
    m_browser->setOpenExternalLinks(true);
    m_browserButton = new QPushButton(QStringLiteral("Ouvrir dans le navigateur"), this);
    m_browserButton->setObjectName(names::GuideBrowserButton);
    m_status = new QLabel(this);
    m_status->setObjectName(names::GuideStatusLabel);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_status, 1);
    tools->addWidget(m_browserButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(tools);

    connect(m_browserButton, &QPushButton::clicked, this, &GuideWindow::openInBrowser);
    if (m_guideFile.isEmpty()) {
        m_browserButton->setEnabled(false);
        m_browser->setHtml(
            QStringLiteral("<h2>Guide de l'utilisateur introuvable</h2>"
                           "<p>Le guide est installé avec le programme, dans le dossier "
                           "<code>share/kavorn/guide</code> de son installation. Il n'y est pas : "
                           "réinstallez le programme, ou construisez-le en entier.</p>"));
    }
}

void GuideWindow::showSection(const QString& section)
{
    if (m_guideFile.isEmpty())
        return;
    // The section travels as the URL's fragment, so "eclipse" gives an address ending in
    // "guide.html#eclipse".
    QUrl url = QUrl::fromLocalFile(m_guideFile);
    url.setFragment(section);
    m_browser->setSource(url);
    // Drops the message of an earlier failed opening.
    m_status->clear();
}

QUrl GuideWindow::shownUrl() const
{
    // Follows the links clicked inside the guide, so it may differ from the section last asked
    // for.
    return m_browser->source();
}

void GuideWindow::openInBrowser()
{
    if (!QDesktopServices::openUrl(shownUrl()))
        m_status->setText(QStringLiteral("Aucun navigateur n'a pu ouvrir le guide."));
}

}  // namespace kavorn
