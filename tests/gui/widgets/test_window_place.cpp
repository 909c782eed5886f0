// Windows that open whole on a small screen: a field laptop of 1366 × 768
// and a desk screen of 1600 × 1000 beside it, as the offscreen platform's
// virtual screens.

#include "gui/CalendarDialog.h"
#include "gui/ObjectNames.h"
#include "gui/compare/CompareWindow.h"
#include "gui/guide/GuideWindow.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/WindowPlace.h"
#include "support/FakePrompts.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using namespace kavorn;
using kavorn::test::control;

namespace {

const QRect Laptop(0, 0, 1366, 768);
const QRect Desk(1366, 0, 1600, 1000);

// Where the viewer opens when nothing was remembered: the place it was
// designed at, on a large screen.
const QRect DesignedViewer(695, 197, 1004, 785);

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT

private:
    test::FakePrompts m_prompts;

    static QRect screenOf(const QWidget& window)
    {
        QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
        return screen != nullptr ? screen->availableGeometry() : QRect();
    }

    // The whole of the window, and of each control named, is on the screen.
    static void verifyWhole(const QWidget& window, const QRect& screen, std::initializer_list<const char*> names)
    {
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(describe(window.frameGeometry()) + QStringLiteral(" not within ") + describe(screen)));
        for (const char* name : names) {
            const auto* control = test::control<QWidget>(window, name);
            QVERIFY2(control->isVisible(), name);
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(screen.contains(global),
                     qPrintable(QString::fromLatin1(name) + QLatin1Char(' ') + describe(global)));
        }
    }

private slots:
    void init()
    {
        QSettings().remove(ViewerWindow::GeometryKey);
        QSettings().remove(ViewerWindow::MaximizedKey);
    }

    void theVirtualScreens()
    {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        QCOMPARE(screens.size(), 2);
        QVERIFY(screens.contains(Laptop));
        QVERIFY(screens.contains(Desk));
    }

    void placeMovedThenShrunk()
    {
        const struct {
            QRect place;
            QRect screen;
            QRect fitted;
        } cases[] = {
            // Held whole: kept.
            {DesignedViewer, QRect(0, 0, 1920, 1080), DesignedViewer},
            // 1600 × 1000: its right part was off the screen; moved left.
            {DesignedViewer, QRect(0, 0, 1600, 1000), QRect(596, 197, 1004, 785)},
            // 1366 × 768: moved left, then to the top and 17 pixels shorter.
            {DesignedViewer, Laptop, QRect(362, 0, 1004, 768)},
            // A screen that does not start at 0.
            {QRect(1366 + 695, 197, 1004, 785), Desk, QRect(1366 + 596, 197, 1004, 785)},
            // Left of and above the screen: moved in.
            {QRect(-50, -20, 400, 300), Laptop, QRect(0, 0, 400, 300)},
            // Larger every way: the screen's size.
            {QRect(10, 10, 2000, 1200), Laptop, Laptop},
        };
        for (const auto& c : cases)
            QCOMPARE(fittedPlace(c.place, c.screen), c.fitted);
    }

    // The viewer on the laptop: its bottom buttons stay within reach.
    void viewerOnTheLaptop()
    {
        ViewerWindow viewer(m_prompts);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(screenOf(viewer), Laptop);
        verifyWhole(viewer, Laptop, {names::AnalyseButton, names::NotesButton, names::CompareButton});
        // As wide as designed, as near its place as the screen allows: its
        // frame against the screen's right edge and top.
        QCOMPARE(viewer.width(), DesignedViewer.width());
        QCOMPARE(viewer.frameGeometry().right(), Laptop.right());
        QCOMPARE(viewer.frameGeometry().top(), Laptop.top());
    }

    // Left last time on the desk screen, at the designed place there: its
    // right part would be off that screen.
    void viewerRememberedOnTheDesk()
    {
        QSettings().setValue(ViewerWindow::GeometryKey, DesignedViewer.translated(Desk.left(), 0));
        ViewerWindow viewer(m_prompts);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Moved left until its frame's right edge meets the screen's; its
        // size and height kept.
        QCOMPARE(viewer.frameGeometry().right(), Desk.right());
        QCOMPARE(viewer.geometry().top(), DesignedViewer.top());
        QCOMPARE(viewer.size(), DesignedViewer.size());
        verifyWhole(viewer, Desk, {names::AnalyseButton, names::NotesButton, names::CompareButton});
    }

    // Moved off the screen while hidden: shown again whole.
    void shownAgainWhole()
    {
        CompareWindow compare(m_prompts);
        compare.show();
        QVERIFY(QTest::qWaitForWindowExposed(&compare));
        verifyWhole(compare, Laptop, {});
        compare.hide();
        compare.move(300, 400);  // its lower part below the laptop's screen
        compare.show();
        verifyWhole(compare, Laptop, {});

        GuideWindow guide(QString(), nullptr);
        guide.resize(2000, 2000);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        verifyWhole(guide, Laptop, {});

        CalendarDialog calendar;
        calendar.resize(1800, 900);
        calendar.move(-300, -100);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        verifyWhole(calendar, Laptop, {});
    }
};

// The virtual screens are set before the application starts.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96},
            {"name": "desk", "x": 1366, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96}]})")
               < 0)
        return EXIT_FAILURE;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowPlace test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_place.moc"
