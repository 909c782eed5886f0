// The user's guide against the program it describes: every picture it shows
// is one the build drew, every link inside it lands on a heading, every
// section F1 opens exists, and every caption it quotes in bold is shown by
// a control or window of the program, word for word. Then the guide's
// window: F1 opens it at the section of the page or dialog in use, with its
// pictures.

#include "GuideMarkdown.h"
#include "WindowCaptions.h"
#include "gui/CalendarDialog.h"
#include "gui/ObjectNames.h"
#include "gui/compare/CompareWindow.h"
#include "gui/guide/GuideHelp.h"
#include "gui/guide/GuideSections.h"
#include "gui/guide/GuideWindow.h"
#include "gui/pages/AboutPage.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/WindowingPage.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/RecordedEclipse.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>

using namespace kavorn;
using test::control;

namespace {

// Parsed afresh at every call, so one test cannot change what another sees. qFatal aborts the run
// when the source cannot be read, since the checks would otherwise compare against nothing.
GuideReferences guideReferences()
{
    QFile file(QStringLiteral(KAVORN_GUIDE_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", KAVORN_GUIDE_SOURCE);
    return readGuide(file.readAll());
}

// Joined by the compiler from the directory macro, which must therefore be a string literal.
// Nothing here checks that the page exists.
QString builtGuide()
{
    return QStringLiteral(KAVORN_GUIDE_DIR "/guide.html");
}

// The captions the picture program saw in the windows, on its way through a
// campaign (connected, reading, transferring, analysing, comparing).
QSet<QString> picturedCaptions()
{
    QFile file(QStringLiteral(KAVORN_GUIDE_DIR "/captions.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s/captions.txt", KAVORN_GUIDE_DIR);
    // One caption per line. Skipping empty parts keeps the end of the last line from adding an
    // empty caption, and the set merges repeats.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QSet<QString>(lines.begin(), lines.end());
}

// The made-up recording of the 2024 eclipse at Erie, as a converted file.
QString erieRecording(const QTemporaryDir& dir)
{
    const test::ErieEclipse erie;
    // Recording times are counted in seconds around second contact: 120 before to 120 after, so
    // four minutes with totality's start in the middle.
    const double c2 = test::ErieEclipse::seconds(*erie.local.second);
    const QString path = dir.filePath(QStringLiteral("erie.csv"));
    // The file is closed when f goes out of scope, so its content is on disk before the caller
    // passes the path on. The path is good only as long as dir lives, because QTemporaryDir
    // removes its folder.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(test::convertedFile(test::recordEclipse(test::ErieEclipse::recording(c2 - 120, c2 + 120, 0))));
    return path;
}

// Every picture the page in `browser` shows, as its document loaded it.
QStringList unloadedPictures(QTextBrowser& browser, int& pictures)
{
    // Returns the names that gave no image and adds to `pictures` without resetting it, so the
    // caller starts it at 0. The count tells a page whose pictures all loaded from a page without
    // pictures.
    QStringList missing;
    QTextDocument* document = browser.document();
    // An image sits in the text as a fragment with an image format, so the walk goes block by
    // block, then fragment by fragment.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++pictures;
            const QString name = format.toImageFormat().name();
            // A null resource means neither the document nor the browser's loader could supply
            // that name.
            if (document->resource(QTextDocument::ImageResource, QUrl(name)).isNull())
                missing << name;
        }
    }
    return missing;
}

}  // namespace

// Qt Test runs the private slots as separate tests. Those that need a main window build their own
// fixture, so pages, focus and dialogs do not carry over; stored settings can, hence the removals
// below.
class TestGuide : public QObject {
    Q_OBJECT
private slots:
    void picturesAreThoseTheBuildDrew()
    {
        // Bare names between commas, without folder or extension. A space after a comma would
        // become part of the name.
        const QStringList drawn = QStringLiteral(KAVORN_GUIDE_PICTURES).split(QLatin1Char(','));
        const GuideReferences refs = guideReferences();
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!refs.pictures.isEmpty());
        QStringList wrong;
        for (const QString& picture : refs.pictures) {
            const QString name = QFileInfo(picture).completeBaseName();
            // The path is rebuilt from its base name to force one exact form: "images/sub/a.png"
            // gives "a", hence "images/a.png", which differs and is reported. The name must also
            // be in the drawn list and the file must be on disk.
            if (picture != QStringLiteral("images/%1.png").arg(name) || !drawn.contains(name)
                || !QFileInfo::exists(QStringLiteral(KAVORN_GUIDE_DIR "/") + picture))
                wrong << picture;
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("pictures no scene draws: ") + wrong.join(QStringLiteral(", "))));
    }

    void linksLandOnHeadingsAndPictures()
    {
        const GuideReferences refs = guideReferences();
        // Gathered before the links are read, because a link may point to a heading further down.
        QSet<QString> anchors;
        for (const GuideHeading& h : refs.headings)
            anchors << h.anchor;
        QStringList wrong;
        for (const QString& link : refs.links) {
            // Web addresses are passed over, so the test needs no network.
            if (link.startsWith(QLatin1String("https://")) || link.startsWith(QLatin1String("http://")))
                continue;
            // "#memoire" is looked up as the anchor "memoire"; anything else must be a file under
            // the guide's directory.
            const bool lands = link.startsWith(QLatin1Char('#'))
                                   ? anchors.contains(link.mid(1))
                                   : QFileInfo::exists(QStringLiteral(KAVORN_GUIDE_DIR "/") + link);
            if (!lands)
                wrong << link;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("links to nothing: ") + wrong.join(QStringLiteral(", "))));
        // F1 opens these sections.
        for (const char* section : guide::AllSections)
            QVERIFY2(anchors.contains(QString::fromLatin1(section)), section);
    }

    void boldTextQuotesTheProgramsCaptions()
    {
        // Settings outlast a run, so entries stored earlier are dropped before any window that
        // might read them is built.
        QSettings().remove(CompareWindow::EntriesKey);
        QSet<QString> captions = picturedCaptions();
        // No transfer runs in this test, so this caption has to come from the picture program's
        // file. Its presence shows that the file covers a finished transfer.
        QVERIFY(captions.contains(QStringLiteral("Transfert terminé !")));
        test::WindowFixture f;
        f.window->show();
        // The set grows from window to window, and this window is read twice because its captions
        // may depend on the connection.
        collectCaptions(*f.window, captions);  // before the connection
        QVERIFY(f.connect());
        collectCaptions(*f.window, captions);  // connected

        f.window->windowingPage().openEclipseDialog();
        QVERIFY(f.window->windowingPage().eclipseDialog() != nullptr);
        collectCaptions(*f.window->windowingPage().eclipseDialog(), captions);
        CalendarDialog calendar;
        collectCaptions(calendar, captions);

        QTemporaryDir dir;
        // The name is set before showAndLoad, which needs a recording to work on.
        f.window->viewer().setConvertedFileName(erieRecording(dir));
        f.window->viewer().showAndLoad();
        collectCaptions(f.window->viewer(), captions);
        control<QToolButton>(f.window->viewer(), names::CompareButton)->click();
        auto* compare = f.window->viewer().findChild<CompareWindow*>();
        QVERIFY(compare != nullptr);
        collectCaptions(*compare, captions);
        GuideWindow guideWindow(builtGuide());
        collectCaptions(guideWindow, captions);
        QVERIFY(captions.contains(QStringLiteral("Démarrer le transfert")));  // the collection works

        QStringList unknown;
        // The check goes one way: captions the guide does not mention are not reported. Binding
        // the loop to a member of the returned temporary keeps the whole object alive until the
        // loop ends.
        for (const QString& quoted : guideReferences().captions) {
            if (!captions.contains(quoted))
                unknown << QStringLiteral("« %1 »").arg(quoted);
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("bold text the program does not show: ")
                                               + unknown.join(QStringLiteral(", "))));
        // The whole walk must have raised no message.
        QCOMPARE(f.prompts.messages(), QStringList{});
    }

    void sectionOfThePageOrDialogInUse()
    {
        QSettings().remove(CompareWindow::EntriesKey);
        test::WindowFixture f;
        f.window->show();
        auto* pages = f.window->findChild<QTabWidget*>();
        // Pairs each page with its expected section. The pointers refer to pages owned by the
        // fixture's window, which outlives the table.
        const struct {
            QWidget* page;
            const char* section;
        } tabs[] = {
            {&f.window->aboutPage(), guide::Top},
            {&f.window->acquisitionPage(), guide::Acquisition},
            {&f.window->memoryPage(), guide::Memory},
            {&f.window->windowingPage(), guide::Windowing},
        };
        for (const auto& tab : tabs) {
            f.window->showPage(*tab.page);
            // The window's own idea of the shown page and the tab widget's must agree before the
            // sections are compared.
            QCOMPARE(&f.window->shownPage(), tab.page);
            QCOMPARE(pages->currentWidget(), tab.page);
            // The tabs have the focus, or nothing has: the page on view; a
            // control of the page: its page.
            QCOMPARE(guide::sectionFor(pages->tabBar()), QString::fromLatin1(tab.section));
            QCOMPARE(guide::sectionFor(f.window.get()), QString::fromLatin1(tab.section));
            // findChildren goes down through all levels, so this is a widget inside the page and
            // the section has to be found through its parents. The page must have at least one
            // child.
            QCOMPARE(guide::sectionFor(tab.page->findChildren<QWidget*>().constLast()),
                     QString::fromLatin1(tab.section));
        }
        // The windowing page is still on view here, so "connexion" can only come from the button
        // itself.
        QCOMPARE(guide::sectionFor(f.c<QPushButton>(names::ConnectButton)), QStringLiteral("connexion"));
        f.window->windowingPage().openEclipseDialog();
        QCOMPARE(guide::sectionFor(f.c<QWidget>(names::LatitudeEdit)), QStringLiteral("eclipse"));
        QCOMPARE(guide::sectionFor(control<QWidget>(f.window->viewer(), names::ContactsBox)),
                 QStringLiteral("visualiseur"));
        // A dialog's own section, whatever window opened it.
        CalendarDialog calendar(&f.window->viewer());
        // The viewer is the calendar's parent and answers "visualiseur", so the search must stop
        // at the dialog. Declared after the fixture, the calendar is destroyed first and leaves
        // its parent before the parent goes.
        QCOMPARE(guide::sectionFor(calendar.findChildren<QWidget*>().constLast()), QStringLiteral("fenetrage"));
        control<QToolButton>(f.window->viewer(), names::CompareButton)->click();
        auto* compare = f.window->viewer().findChild<CompareWindow*>();
        QVERIFY(compare != nullptr);
        QCOMPARE(guide::sectionFor(control<QWidget>(*compare, names::CompareRemoveButton)),
                 QStringLiteral("comparaison"));
        // Without a widget there is no page to go by, and the answer is the guide's top.
        QCOMPARE(guide::sectionFor(nullptr), QStringLiteral("guide"));
    }

    void f1OpensTheGuideThereWithItsPictures()
    {
        test::WindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        GuideHelp help(builtGuide(), f.window.get());
        help.listenForF1();
        // The page must be current before its button can take the focus, as a widget on a hidden
        // tab cannot hold it.
        f.window->findChild<QTabWidget*>()->setCurrentWidget(&f.window->memoryPage());
        auto* erase = f.c<QPushButton>(names::EraseMemoryButton);
        erase->setFocus();
        QTest::keyClick(erase, Qt::Key_F1);
        QVERIFY(help.window() != nullptr);
        QVERIFY(help.window()->isVisible());
        // Resolving a bare fragment keeps the file's path and adds "#memoire" to it.
        QCOMPARE(help.window()->shownUrl(),
                 QUrl::fromLocalFile(builtGuide()).resolved(QUrl(QStringLiteral("#memoire"))));

        auto* browser = control<QTextBrowser>(*help.window(), names::GuideBrowser);
        QVERIFY(QTest::qWaitForWindowExposed(help.window()));
        // Scrolling may wait for the layout, so the position is polled rather than read once.
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);  // scrolled down to its chapter
        int pictures = 0;
        const QStringList missing = unloadedPictures(*browser, pictures);
        // Without this, a page with no pictures would pass the next check.
        QVERIFY(pictures >= 1);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

        // The "A propos..." button opens it at the top.
        QObject::connect(&f.window->aboutPage(), &AboutPage::guideRequested, &help,
                         [&help] { help.open(QString::fromLatin1(guide::Top)); });
        // The window was left at "memoire", so the fragment "guide" proves that it moved.
        f.c<QPushButton>(names::GuideButton)->click();
        QCOMPARE(help.window()->shownUrl().fragment(), QStringLiteral("guide"));
    }

    void guideNotFoundIsSaid()
    {
        QTemporaryDir dir;
        // Nothing has been created yet, so the search gives an empty string.
        QCOMPARE(findGuide(dir.filePath(QStringLiteral("bin"))), QString());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("share/kavorn/guide")));
        QFile page(dir.filePath(QStringLiteral("share/kavorn/guide/guide.html")));
        // Opening for writing creates the file. An empty one is enough, since finding the guide
        // depends on its place, not its content.
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        // Installed: bin/ and share/ side by side.
        QCOMPARE(findGuide(dir.filePath(QStringLiteral("bin"))), QFileInfo(page).absoluteFilePath());

        // Braces make this an object; with QString() the line would declare a function.
        GuideWindow window(QString{});
        window.showSection(QStringLiteral("memoire"));
        // With no page there is nothing to hand to a browser, and asking for a section must leave
        // the notice in place.
        QVERIFY(!control<QPushButton>(window, names::GuideBrowserButton)->isEnabled());
        QVERIFY(control<QTextBrowser>(window, names::GuideBrowser)
                    ->toPlainText()
                    .contains(QStringLiteral("Guide de l'utilisateur introuvable")));
    }
};

// Supplies the QApplication that widgets need.
QTEST_MAIN(TestGuide)
#include "test_guide.moc"
