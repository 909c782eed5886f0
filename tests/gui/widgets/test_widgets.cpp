/*
 * Drives the compiled-in pictures, the red button, the progress gauge and the arrow button through
 * their public calls, with synthetic mouse events, signal spies and grabbed images. The resources
 * are registered once in initTestCase, before the first picture lookup. Each slot ending in _data
 * fills a table, and Qt Test runs the slot of the same name once per row. Every test builds its
 * own widgets, so apart from that registration none depends on what an earlier one left behind.
 */
#include "gui/widgets/ArrowButton.h"
#include "gui/widgets/ColorProgress.h"
#include "gui/widgets/RedButton.h"
#include "gui/widgets/Resources.h"

#include <QSignalSpy>
#include <QTest>

#include <climits>

using namespace kavorn;

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }

    void pictures_data();
    void pictures();

    void boutonRougeAtCreation();
    void boutonRougePress_data();
    void boutonRougePress();
    void boutonRougeReleaseOutsideDoesNotClick();
    void boutonRougeAnyReleaseShowsRest();
    void boutonRougeHiddenWhileDown();

    void progressClamping_data();
    void progressClamping();
    void progressLoweringMaximumPullsProgressDown();
    void progressPaintsFilledPart_data();
    void progressPaintsFilledPart();

    void arrowClickAndType();
};

// ---------------------------------------------------------------------------
// Pictures: every one is compiled in, has its size and a clear background.

void WidgetsTest::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const QSize s20(20, 20), s50(50, 50);
    for (const char* n : {"boutonhaut", "boutonbas", "LedRouge", "LedVert", "LedOrange", "LedBleu", "LedNoir"})
        QTest::newRow(n) << QString::fromLatin1(n) << s20;
    QTest::newRow("BoutonRougeOFF") << QStringLiteral("BoutonRougeOFF") << s50;
    QTest::newRow("BoutonRougeON") << QStringLiteral("BoutonRougeON") << s50;
    QTest::newRow("connexion") << QStringLiteral("connexion") << QSize(38, 38);
    QTest::newRow("lire") << QStringLiteral("lire") << QSize(25, 25);
    QTest::newRow("ecrire") << QStringLiteral("ecrire") << QSize(25, 25);
    QTest::newRow("charger") << QStringLiteral("charger") << QSize(32, 32);
    QTest::newRow("about") << QStringLiteral("about") << QSize(400, 400);
    QTest::newRow("kavorn") << QStringLiteral("kavorn") << QSize(256, 256);
}

void WidgetsTest::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(picturePath(name));
    // QImage reports an unreadable or unknown name by being null, not by throwing. This check
    // comes first so that a missing picture fails under its own name and not as a size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // The corner is background: fully clear.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // And something is drawn in the middle.
    QVERIFY(qAlpha(image.pixel(size.width() / 2, size.height() / 2)) > 0);
}

// ---------------------------------------------------------------------------
// Red button.

void WidgetsTest::boutonRougeAtCreation()
{
    // No parent and never shown: everything checked here must come from the constructor alone.
    RedButton button;
    QCOMPARE(button.size(), QSize(50, 50));
    QVERIFY(button.transparent());
    QVERIFY(!button.autoFillBackground());
    QCOMPARE(button.currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    QCOMPARE(button.picture().size(), QSize(50, 50));
}

// Each button must show the pressed picture and emit mouseDown and mouseUp, but only the left one
// may count as a click. The clicks column carries that difference.
void WidgetsTest::boutonRougePress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
    QTest::newRow("middle") << Qt::MiddleButton << 0;
}

void WidgetsTest::boutonRougePress()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);

    QWidget page;
    page.resize(120, 120);
    // The page owns the button through the parent link and deletes it when the test returns, even
    // if a check fails halfway.
    auto* red = new RedButton(&page);
    red->move(20, 20);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // The spies are connected before the press, since a spy only records what is emitted after its
    // creation.
    QSignalSpy clicked(red, &RedButton::clicked);
    QSignalSpy down(red, &RedButton::mouseDown);
    QSignalSpy up(red, &RedButton::mouseUp);

    // (25, 25) is in the button's own coordinates, the centre of its 50 × 50 face.
    QTest::mousePress(red, button, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeON"));
    // Changing the picture must not cost the button its transparency, so this is checked after the
    // press and again after the release.
    QVERIFY(red->transparent());
    QCOMPARE(down.count(), 1);
    // The first index picks the emission, the second its argument: the signal must say which
    // button went down.
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), button);
    // Nothing is clicked until the release, whichever button is held.
    QCOMPARE(clicked.count(), 0);

    QTest::mouseRelease(red, button, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    QVERIFY(red->transparent());
    QCOMPARE(up.count(), 1);
    QCOMPARE(clicked.count(), clicks);
}

void WidgetsTest::boutonRougeReleaseOutsideDoesNotClick()
{
    QWidget page;
    page.resize(200, 200);
    auto* red = new RedButton(&page);
    red->move(10, 10);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(red, &RedButton::clicked);

    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    // Still in the button's coordinates, so well outside its 50 × 50 face, though at (130, 130) on
    // the page and inside it. The release goes to the button itself, as it does for a real mouse
    // held down since the press.
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    QCOMPARE(clicked.count(), 0);
}

void WidgetsTest::boutonRougeAnyReleaseShowsRest()
{
    // Left held, right pressed and released: the right release already shows
    // the rest picture; the left release still clicks.
    QWidget page;
    page.resize(100, 100);
    auto* red = new RedButton(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(red, &RedButton::clicked);

    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    QTest::mousePress(red, Qt::RightButton, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeON"));
    QTest::mouseRelease(red, Qt::RightButton, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    // The right release changes the picture but must leave the left press pending: no click yet,
    // and exactly one once the left button comes up.
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    QCOMPARE(clicked.count(), 1);
}

void WidgetsTest::boutonRougeHiddenWhileDown()
{
    // Hidden between press and release (the release never reaches it): it
    // must come back at rest, and a later stray release must not click.
    QWidget page;
    page.resize(100, 100);
    auto* red = new RedButton(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(red, &RedButton::clicked);

    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    red->hide();
    // Checked before show(), so it is the hiding itself that restores the rest picture, not the
    // next appearance.
    QCOMPARE(red->currentPictureName(), QStringLiteral("BoutonRougeOFF"));
    red->show();
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(clicked.count(), 0);
}

// ---------------------------------------------------------------------------
// Colour progress gauge.

void WidgetsTest::progressClamping_data()
{
    // The first two columns are what is set, the last three what the gauge must report. Progress
    // is held between 0 and the maximum, and a negative maximum becomes 0.
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("expectedMax");
    QTest::addColumn<int>("expectedProgress");
    QTest::addColumn<int>("expectedPercent");

    QTest::newRow("half") << 100 << 50 << 100 << 50 << 50;
    QTest::newRow("above maximum") << 100 << 150 << 100 << 100 << 100;
    QTest::newRow("negative progress") << 100 << -5 << 100 << 0 << 0;
    // With a maximum of 0 the 10 is pulled down to 0, and the percentage is 0 instead of a
    // division by zero.
    QTest::newRow("maximum 0") << 0 << 10 << 0 << 0 << 0;
    QTest::newRow("negative maximum") << -3 << 1 << 0 << 0 << 0;
    // 2 × 100 / 3 is 66.67, reported as 66.
    QTest::newRow("percent rounds down") << 3 << 2 << 3 << 2 << 66;
    QTest::newRow("memory half full") << 1677680 << 838840 << 1677680 << 838840 << 50;
    QTest::newRow("memory over full") << 1677680 << 1677690 << 1677680 << 1677680 << 100;
    // Multiplying by 100 in 32 bits would overflow here. One below the maximum must also stay at
    // 99, since 100 is kept for a full gauge.
    QTest::newRow("huge values do not overflow") << INT_MAX << INT_MAX - 1 << INT_MAX << INT_MAX - 1 << 99;
    QTest::newRow("transfer bar, fewer than 200 records") << 0 << 0 << 0 << 0 << 0;
}

void WidgetsTest::progressClamping()
{
    QFETCH(int, maxValue);
    QFETCH(int, progress);
    QFETCH(int, expectedMax);
    QFETCH(int, expectedProgress);
    QFETCH(int, expectedPercent);

    const QColor fore(0, 0, 255);
    ColorProgress gauge;
    gauge.resize(100, 16);
    gauge.setShowText(true);
    gauge.setForeColor(fore);
    // The maximum goes first: set the other way round, the progress would be clamped against the
    // maximum the gauge was created with.
    gauge.setMaxValue(maxValue);
    gauge.setProgress(progress);
    QCOMPARE(gauge.maxValue(), expectedMax);
    QCOMPARE(gauge.progress(), expectedProgress);
    QCOMPARE(gauge.percent(), expectedPercent);
    // Painted in proportion inside the 1-pixel frame, whatever the values
    // (no division by zero, no overflow): the top inner row, above the text.
    const QImage image = gauge.grab().toImage();
    // Counts the pixels of exactly the fore colour along y = 1, the first row below the frame.
    int filled = 0;
    for (int x = 0; x < image.width(); ++x)
        filled += QColor(image.pixel(x, 1)) == fore ? 1 : 0;
    const int inner = gauge.width() - 2;
    // The gauge is 100 wide, so 98 pixels lie inside the frame: 50 of 100 fills 49, 2 of 3 fills
    // 65. The product is taken in 64 bits because 98 × INT_MAX does not fit an int, and a maximum
    // of 0 expects no filled pixel.
    QCOMPARE(filled, expectedMax > 0 ? int(qint64(inner) * expectedProgress / expectedMax) : 0);
}

// Clamping is lasting: 80 becomes 50, then 0, and raising the maximum to 200 does not bring the
// old value back.
void WidgetsTest::progressLoweringMaximumPullsProgressDown()
{
    ColorProgress gauge;
    gauge.setMaxValue(100);
    gauge.setProgress(80);
    gauge.setMaxValue(50);
    QCOMPARE(gauge.progress(), 50);
    gauge.setMaxValue(0);
    QCOMPARE(gauge.progress(), 0);
    gauge.setMaxValue(200);
    QCOMPARE(gauge.progress(), 0);
}

void WidgetsTest::progressPaintsFilledPart_data()
{
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("leftFilled");
    QTest::addColumn<bool>("rightFilled");
    QTest::newRow("empty") << 100 << 0 << false << false;
    QTest::newRow("half") << 100 << 50 << true << false;
    QTest::newRow("full") << 100 << 100 << true << true;
    QTest::newRow("maximum 0 shows empty") << 0 << 0 << false << false;
}

void WidgetsTest::progressPaintsFilledPart()
{
    QFETCH(int, maxValue);
    QFETCH(int, progress);
    QFETCH(bool, leftFilled);
    QFETCH(bool, rightFilled);

    const QColor fore(128, 111, 176);
    ColorProgress gauge;
    gauge.resize(200, 16);
    // Without the text, no glyph can cover the sampled pixels.
    gauge.setShowText(false);
    gauge.setForeColor(fore);
    QCOMPARE(gauge.foreColor(), fore);
    gauge.setMaxValue(maxValue);
    gauge.setProgress(progress);

    const QImage image = gauge.grab().toImage();
    // Samples on the middle row, one in each half. At 50 of 100 about 99 of the 198 inner pixels
    // are filled, so x = 40 is inside the filled part and x = 160 beyond it.
    QCOMPARE(QColor(image.pixel(40, 8)) == fore, leftFilled);
    QCOMPARE(QColor(image.pixel(160, 8)) == fore, rightFilled);
}

// ---------------------------------------------------------------------------

void WidgetsTest::arrowClickAndType()
{
    QWidget page;
    page.resize(60, 60);
    auto* arrow = new ArrowButton(&page);
    arrow->setGeometry(0, 8, 18, 20);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(arrow->minimumSize().width() >= 8 && arrow->minimumSize().height() >= 8);

    QSignalSpy clicked(arrow, &ArrowButton::clicked);
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(9, 10));
    QCOMPARE(clicked.count(), 1);
    // The count stays at 1: a right click is ignored.
    QTest::mouseClick(arrow, Qt::RightButton, Qt::NoModifier, QPoint(9, 10));
    QCOMPARE(clicked.count(), 1);

    // Each direction paints its own triangle.
    QList<QImage> faces;
    for (ArrowButton::Direction type : {ArrowButton::Direction::Left, ArrowButton::Direction::Right,
                                        ArrowButton::Direction::Up, ArrowButton::Direction::Down}) {
        arrow->setDirection(type);
        QCOMPARE(arrow->direction(), type);
        faces << arrow->grab().toImage();
    }
    // Compares each pair once, six for four directions, so two directions sharing a triangle would
    // be caught and named.
    for (int i = 0; i < faces.size(); ++i)
        for (int j = i + 1; j < faces.size(); ++j)
            QVERIFY2(faces[i] != faces[j], qPrintable(QStringLiteral("faces %1 and %2 equal").arg(i).arg(j)));
}

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(WidgetsTest)
#include "test_widgets.moc"
