#include "gui/widgets/DorelLED.h"
#include "gui/widgets/Resources.h"

#include <QPainter>
#include <QTest>

using namespace kavorn;

namespace {

// The picture as compiled in, read straight from the resources.
QImage resourceImage(const QString& name)
{
    return QImage(picturePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the lamp should look like on screen: its picture over the window
// background of an opaque image control.
QImage expectedFace(const DorelLED& led, const QString& name)
{
    QImage face(led.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(led.palette().color(led.backgroundRole()));
    QPainter painter(&face);
    painter.drawImage(0, 0, resourceImage(name));
    return face;
}

}  // namespace

class DorelLedTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newLampIsDarkAndRed();
    void lampState_data();
    void lampState();
    void sequences();
};

void DorelLedTest::initTestCase()
{
    initResources();
    // The five faces must differ, or comparing pictures would prove nothing.
    const QStringList names{"LedNoir", "LedRouge", "LedVert", "LedOrange", "LedBleu"};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(!resourceImage(names[i]).isNull(), qPrintable(names[i]));
        for (int j = i + 1; j < names.size(); ++j)
            QVERIFY(resourceImage(names[i]) != resourceImage(names[j]));
    }
}

void DorelLedTest::newLampIsDarkAndRed()
{
    DorelLED led;
    QCOMPARE(led.size(), QSize(20, 20));
    QCOMPARE(led.light(), false);
    QCOMPARE(led.color(), DorelLED::Red);
    QCOMPARE(led.currentPictureName(), QStringLiteral("LedNoir"));
    QCOMPARE(led.picture().toImage(), resourceImage("LedNoir"));

    // The stored numbers of the colours.
    QCOMPARE(int(DorelLED::Red), 0);
    QCOMPARE(int(DorelLED::Green), 1);
    QCOMPARE(int(DorelLED::Orange), 2);
    QCOMPARE(int(DorelLED::Blue), 3);
}

// Every colour, lit and dark, set in either order: the picture depends only
// on the final state.
void DorelLedTest::lampState_data()
{
    QTest::addColumn<DorelLED::Color>("color");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QString>("picture");
    const struct {
        DorelLED::Color color;
        const char* name;
        const char* lit;
    } colours[] = {{DorelLED::Red, "red", "LedRouge"},
                   {DorelLED::Green, "green", "LedVert"},
                   {DorelLED::Orange, "orange", "LedOrange"},
                   {DorelLED::Blue, "blue", "LedBleu"}};
    for (const auto& c : colours) {
        QTest::addRow("%s lit", c.name) << c.color << true << QString::fromLatin1(c.lit);
        QTest::addRow("%s dark", c.name) << c.color << false << QStringLiteral("LedNoir");
    }
}

void DorelLedTest::lampState()
{
    QFETCH(DorelLED::Color, color);
    QFETCH(bool, light);
    QFETCH(QString, picture);

    DorelLED colourFirst;
    colourFirst.setColor(color);
    colourFirst.setLight(light);

    DorelLED lightFirst;
    lightFirst.setLight(light);
    lightFirst.setColor(color);

    // Through the properties, as a form would store them.
    DorelLED byProperty;
    QVERIFY(byProperty.setProperty("Color", QVariant::fromValue(color)));
    QVERIFY(byProperty.setProperty("Light", light));
    QCOMPARE(byProperty.property("Color").value<DorelLED::Color>(), color);
    QCOMPARE(byProperty.property("Light").toBool(), light);

    for (DorelLED* led : {&colourFirst, &lightFirst, &byProperty}) {
        QCOMPARE(led->color(), color);
        QCOMPARE(led->light(), light);
        QCOMPARE(led->currentPictureName(), picture);
        QCOMPARE(led->picture().toImage(), resourceImage(picture));
        QCOMPARE(led->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expectedFace(*led, picture));
    }
}

void DorelLedTest::sequences()
{
    DorelLED led;
    led.setLight(true);
    QCOMPARE(led.currentPictureName(), QStringLiteral("LedRouge"));

    // A dark lamp changed to blue stays dark until lit.
    DorelLED blue;
    blue.setColor(DorelLED::Blue);
    QCOMPARE(blue.currentPictureName(), QStringLiteral("LedNoir"));
    blue.setLight(true);
    QCOMPARE(blue.currentPictureName(), QStringLiteral("LedBleu"));

    // A lit lamp follows its colour at once.
    blue.setColor(DorelLED::Orange);
    QCOMPARE(blue.currentPictureName(), QStringLiteral("LedOrange"));

    // Off and on again keeps the colour.
    DorelLED green;
    green.setColor(DorelLED::Green);
    green.setLight(true);
    QCOMPARE(green.currentPictureName(), QStringLiteral("LedVert"));
    green.setLight(false);
    QCOMPARE(green.currentPictureName(), QStringLiteral("LedNoir"));
    green.setLight(true);
    QCOMPARE(green.currentPictureName(), QStringLiteral("LedVert"));
}

QTEST_MAIN(DorelLedTest)
#include "test_dorel_led.moc"
