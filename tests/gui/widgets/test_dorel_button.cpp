/*
 * Drives a DorelButton with simulated mouse events and compares its picture, by name and by
 * pixels, with the resource images "boutonhaut" (at rest) and "boutonbas" (held down). The
 * resources are set up once before the other tests, which load their expected images from them.
 * The press test runs once per mouse button and also records which picture the signal handlers
 * see.
 */
#include "gui/widgets/DorelButton.h"
#include "gui/widgets/Resources.h"

#include <QSignalSpy>
#include <QTest>

using namespace kavorn;

namespace {

QImage resourceImage(const QString& name)
{
    // QImage equality also compares the pixel format, so the expected image is converted before it
    // is compared with the button's. An image that failed to load stays null here.
    return QImage(picturePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class DorelButtonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void atCreation();
    void press_data();
    void press();
    void releaseOutsideDoesNotClick();
};

void DorelButtonTest::initTestCase()
{
    initResources();
    QVERIFY(!resourceImage("boutonhaut").isNull());
    // If both pictures were equal, the pixel checks in press() could not tell one state from the
    // other.
    QVERIFY(resourceImage("boutonhaut") != resourceImage("boutonbas"));
}

void DorelButtonTest::atCreation()
{
    DorelButton button;
    QCOMPARE(button.size(), QSize(20, 20));
    QCOMPARE(button.currentPictureName(), QStringLiteral("boutonhaut"));
    QCOMPARE(button.picture().toImage(), resourceImage("boutonhaut"));
    // Unlike the red button, it leaves the image control opaque.
    QVERIFY(!button.transparent());
    QVERIFY(button.autoFillBackground());
    QVERIFY(!button.isDown());
}

void DorelButtonTest::press_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<int>("clicks");
    // All three buttons must swap the picture; only the left one must also emit clicked.
    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
    QTest::newRow("middle") << Qt::MiddleButton << 0;
}

void DorelButtonTest::press()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(int, clicks);

    QWidget form;
    form.resize(80, 80);
    auto* button = new DorelButton(&form);
    button->move(30, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The mouse events are raised before the picture changes: a handler
    // still sees the previous picture.
    QStringList seenOnDown, seenOnUp;
    // A QCOMPARE that fails in here leaves only the lambda, before the name is appended, so the
    // list check after the press fails too. The position is relative to the button: (7, 12), not
    // (37, 42) as in the form.
    connect(button, &DorelButton::mouseDown, this, [&](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& at) {
        QCOMPARE(b, mouseButton);
        QCOMPARE(m, Qt::ShiftModifier);
        QCOMPARE(at, QPoint(7, 12));
        seenOnDown << button->currentPictureName();
    });
    connect(button, &DorelButton::mouseUp, this, [&](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint&) {
        QCOMPARE(b, mouseButton);
        seenOnUp << button->currentPictureName();
    });
    QSignalSpy clicked(button, &DorelButton::clicked);

    QTest::mousePress(button, mouseButton, Qt::ShiftModifier, QPoint(7, 12));
    QCOMPARE(seenOnDown, QStringList{QStringLiteral("boutonhaut")});
    QCOMPARE(button->currentPictureName(), QStringLiteral("boutonbas"));
    QCOMPARE(button->picture().toImage(), resourceImage("boutonbas"));
    QVERIFY(button->isDown());
    QCOMPARE(clicked.count(), 0);

    QTest::mouseRelease(button, mouseButton, Qt::NoModifier, QPoint(7, 12));
    QCOMPARE(seenOnUp, QStringList{QStringLiteral("boutonbas")});
    QCOMPARE(button->currentPictureName(), QStringLiteral("boutonhaut"));
    QCOMPARE(button->picture().toImage(), resourceImage("boutonhaut"));
    QVERIFY(!button->isDown());
    QCOMPARE(clicked.count(), clicks);
    // The picture never touched the opaque background.
    QVERIFY(!button->transparent());
}

void DorelButtonTest::releaseOutsideDoesNotClick()
{
    QWidget form;
    form.resize(100, 100);
    auto* button = new DorelButton(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicked(button, &DorelButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The point is relative to the button, which is 20 by 20, so (60, 60) lies outside it. The
    // picture must still go back to rest.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    QCOMPARE(button->currentPictureName(), QStringLiteral("boutonhaut"));
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(DorelButtonTest)
#include "test_dorel_button.moc"
