// Windows and charts taken down while events still reach them. In a build
// with the undefined-behaviour sanitizer, code that reaches an object whose
// own part is already destroyed (while its base class destructor sends the
// last events) is reported and fails these tests.

#include "gui/ObjectNames.h"
#include "gui/pages/ChartFeed.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/FakePrompts.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include <qcustomplot.h>

using namespace kavorn;

namespace {

// Counts the events an object receives once armed.
class EventSpy : public QObject {
public:
    bool armed = false;
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (armed)
            ++events;
        return false;
    }
};

}  // namespace

class TestTeardown : public QObject {
    Q_OBJECT

private slots:
    void chartDestroyedBeforeItsFeed()
    {
        auto chart = std::make_unique<QCustomPlot>();
        ChartFeed feed(*chart);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        feed.addPoint(1.0, 2.0);
        QCOMPARE(feed.pointCount(), qsizetype(1));
        EventSpy spy;
        chart->installEventFilter(&spy);

        spy.armed = true;
        chart.reset();  // the feed still watches the chart's events
        QVERIFY(spy.events > 0);
        QCOMPARE(feed.lineSeries(), nullptr);
        feed.addPoint(2.0, 3.0);  // a chart that is gone takes no point
        feed.clear();
        feed.repaintNow();
        QVERIFY(feed.points().empty());
    }

    void viewerDestroyedWhileTypingInTheSequenceBox()
    {
        test::FakePrompts prompts;
        auto form = std::make_unique<ViewerWindow>(prompts);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QLineEdit* edit = test::control<QComboBox>(*form, names::SequenceBox)->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("9"));
        QCOMPARE(edit->text(), QStringLiteral("9"));
        bool destroying = false;
        bool finishedWhileDestroyed = false;
        connect(edit, &QLineEdit::editingFinished, this, [&] { finishedWhileDestroyed = destroying; });

        destroying = true;
        form.reset();  // closing takes the focus away: the edit finishes during the destruction
        QVERIFY(finishedWhileDestroyed);
        QCOMPARE(prompts.messages(), QStringList{});
    }
};

QTEST_MAIN(TestTeardown)
#include "test_teardown.moc"
