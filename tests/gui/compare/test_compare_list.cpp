// The comparison list: what its rows hold and show, its numbers edited with
// the mouse in the spin boxes kept open on every row, and a reading stopped
// half-way.

#include "gui/ObjectNames.h"
#include "gui/chart/CompareChart.h"
#include "gui/compare/CompareListModel.h"
#include "gui/compare/CompareWindow.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/RecordedEclipse.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

namespace {

// `count` measures a second from 10:00:00 on 01/03/25.
QByteArray sequence(int count)
{
    // As the text is cut into pieces after each \xB0, the digits that follow are not read as part
    // of the hex escape.
    QByteArray out = QByteArrayLiteral(
        "Time : 10:00:00\r\nDate : 01/03/25\r\nLatitude : 48\xC2\xB0"
        "38.12345\r\nLongitude : 002\xC2\xB0"
        "17.1234\r\n");
    // The light climbs from 100 to 149 and starts again every 50 measures, so the curve is never
    // flat for long. A count of 0 leaves a header without measures.
    for (int k = 0; k < count; ++k)
        out += test::convertedMeasureLine(3600000 + 100 * k, 100 + k % 50);
    return out;
}

// Clicks the up arrow of a spin box once.
void clickUp(QAbstractSpinBox& box)
{
    // The style is asked where it draws the arrow, since the place differs from one platform to
    // another. initFrom() copies the box's size and state but knows nothing of spin boxes, so the
    // sub-control and the enabled steps are filled in by hand.
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_SpinBoxUp;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, up.center());
}

}  // namespace

// The first three tests work on CompareListModel alone, the last two on a whole CompareWindow,
// where an edit or a cancelled reading must reach the list, the chart and the settings together.
// The limits are checked on both sides, in the model and on the spin boxes, because the two must
// agree for a row to show what it holds.
class TestCompareList : public QObject {
    Q_OBJECT

private slots:
    // Windows list the entries remembered in the settings, and the tests compare whole lists, so
    // each must start from none.
    void init() { QSettings().clear(); }

    // A row holds what a spin box of the list could show: the sequence
    // within 0 to 9999, the shift within a day either way, to the hundredth.
    void rowsHoldWhatTheSpinBoxesShow_data()
    {
        QTest::addColumn<int>("sequence");
        QTest::addColumn<double>("shift");
        QTest::addColumn<int>("heldSequence");
        QTest::addColumn<double>("heldShift");
        QTest::newRow("as given") << 3 << -23.75 << 3 << -23.75;
        QTest::newRow("to the hundredth") << 1 << 12.346 << 1 << 12.35;
        QTest::newRow("first sequence of the file") << CompareEntry::FirstSequence << 0.0 << 0 << 0.0;
        // An entry appended beyond a limit is brought back to it: 10000 becomes 9999, and a shift
        // of 90000 s becomes 86400. An edit beyond a limit is refused instead, as the next test
        // shows.
        QTest::newRow("beyond the last number") << 10000 << 0.0 << 9999 << 0.0;
        QTest::newRow("more than a day late") << 2 << 90000.0 << 2 << 86400.0;
        QTest::newRow("more than a day early") << 2 << -86400.5 << 2 << -86400.0;
    }
    void rowsHoldWhatTheSpinBoxesShow()
    {
        QFETCH(int, sequence);
        QFETCH(double, shift);
        CompareListModel model;
        model.append({QStringLiteral("/data/a.csv"), sequence, shift});
        const CompareEntry held = model.entries().at(0);
        QTEST(held.sequence, "heldSequence");
        QTEST(held.shiftSeconds, "heldShift");
        // The spin boxes edit through EditRole, so it must give the very numbers the entry holds;
        // a rounding done on one side alone would show here.
        QCOMPARE(model.index(0, CompareListModel::SequenceColumn).data(Qt::EditRole).toInt(), held.sequence);
        QCOMPARE(model.index(0, CompareListModel::ShiftColumn).data(Qt::EditRole).toDouble(), held.shiftSeconds);
    }

    void editsOutsideTheRangesAreRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("sequence") << int(CompareListModel::SequenceColumn) << QVariant(7) << true;
        QTest::newRow("sequence below 0") << int(CompareListModel::SequenceColumn) << QVariant(-1) << false;
        QTest::newRow("sequence above 9999") << int(CompareListModel::SequenceColumn) << QVariant(10000) << false;
        // QVariant::toInt() turns this text into 0, which is a valid sequence number: the model
        // has to check that the conversion worked, not just the range.
        QTest::newRow("sequence not a number") << int(CompareListModel::SequenceColumn) << QVariant("deux") << false;
        QTest::newRow("shift") << int(CompareListModel::ShiftColumn) << QVariant(-86400.0) << true;
        // One hundredth beyond the limit, the smallest step the spin box can show; the row above
        // sits exactly on the other limit and is taken.
        QTest::newRow("shift beyond a day") << int(CompareListModel::ShiftColumn) << QVariant(86400.01) << false;
        QTest::newRow("file") << int(CompareListModel::FileColumn) << QVariant("b.csv") << false;
    }
    void editsOutsideTheRangesAreRefused()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        CompareListModel model;
        model.append({QStringLiteral("/data/a.csv"), 1, 0});
        // A refused edit must stay silent, since edited() tells listeners that the list has
        // changed.
        QSignalSpy edited(&model, &CompareListModel::edited);
        QCOMPARE(model.setData(model.index(0, column), value), taken);
        QCOMPARE(edited.size(), taken ? 1 : 0);
        // Two rows are taken, each changing one number: the sequence to 7, or the shift to -86400.
        // Every other row must leave the entry as it was appended.
        const std::vector<CompareEntry> expected{taken && column == CompareListModel::SequenceColumn
                                                     ? CompareEntry{QStringLiteral("/data/a.csv"), 7, 0}
                                                 : taken ? CompareEntry{QStringLiteral("/data/a.csv"), 1, -86400}
                                                         : CompareEntry{QStringLiteral("/data/a.csv"), 1, 0}};
        QCOMPARE(model.entries(), expected);
    }

    void columnsShowTheFileItsCurveAndTheShiftTip()
    {
        CompareListModel model;
        const QString path = QStringLiteral("/mesures/2025/a.csv");
        model.append({path, 1, 0});
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fichier"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Séquence"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Décalage (s)"));
        const QModelIndex file = model.index(0, CompareListModel::FileColumn);
        // Until the row's curve is drawn, it shows the bare file name and no swatch; the directory
        // is in the tip, which tells apart files of the same name.
        QCOMPARE(file.data().toString(), QStringLiteral("a.csv"));
        QCOMPARE(file.data(Qt::ToolTipRole).toString(), QDir::toNativeSeparators(path));
        QVERIFY(file.data(Qt::DecorationRole).isNull());
        QCOMPARE(
            model.index(0, CompareListModel::ShiftColumn).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Secondes ajoutées à l'horloge de l'instrument pour cette séquence, avant l'alignement"));
        QVERIFY(!(model.flags(file) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(0, CompareListModel::ShiftColumn)) & Qt::ItemIsEditable);

        // Drawn: the legend and a swatch of the curve's colour.
        model.showDrawn(0, QStringLiteral("a séq. 1"), QColor(200, 30, 40));
        QCOMPARE(file.data().toString(), QStringLiteral("a séq. 1"));
        // The colour is read at the middle of the 14-pixel swatch, away from any border or
        // smoothed edge.
        const QImage swatch = qvariant_cast<QIcon>(file.data(Qt::DecorationRole)).pixmap(14, 14).toImage();
        QCOMPARE(swatch.pixelColor(7, 7), QColor(200, 30, 40));
        // No longer drawn: the swatch goes, the name stays.
        model.showNotDrawn(0);
        QVERIFY(file.data(Qt::DecorationRole).isNull());
        QCOMPARE(file.data().toString(), QStringLiteral("a séq. 1"));
    }

    // A click on a spin box's arrow changes the list, the chart and what is
    // remembered, as the cell widgets of the list always did.
    void numbersAreEditedWithTheMouse()
    {
        const QString a = test::writeFixture(m_dir.filePath(QStringLiteral("a.csv")), sequence(20));
        test::FakePrompts prompts;
        CompareWindow window(prompts);
        QSignalSpy updated(&window, &CompareWindow::chartUpdated);
        window.addEntry({a, 1, 0});
        // The first reading must be over before the numbers are edited, or its update could be
        // taken for the one the click causes.
        QTRY_VERIFY(!updated.isEmpty() && !window.loading());
        window.show();
        // The spin boxes need their final size before clickUp() works out where the arrow is.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTableView*>(QString::fromLatin1(names::CompareList));
        QVERIFY(list);
        // Column 2 is the shift and column 1 the sequence. The cast gives null if no editor is
        // open on the cell or if it is of another type, which the check below catches.
        auto* shift = qobject_cast<QDoubleSpinBox*>(list->indexWidget(list->model()->index(0, 2)));
        auto* number = qobject_cast<QSpinBox*>(list->indexWidget(list->model()->index(0, 1)));
        QVERIFY(shift && number);
        QCOMPARE(shift->toolTip(), CompareListModel::ShiftTip);
        QCOMPARE(shift->minimum(), -86400.0);
        QCOMPARE(shift->maximum(), 86400.0);
        QCOMPARE(shift->decimals(), 2);
        QCOMPARE(number->minimum(), 0);
        QCOMPARE(number->maximum(), 9999);

        // Forgets the update of the first reading, so that the wait below can end only on a new
        // one.
        updated.clear();
        clickUp(*shift);
        // One click adds one second. The entries are compared without waiting, so the list changes
        // during the click itself; the chart follows later and is waited for.
        QCOMPARE(window.entries(), (std::vector<CompareEntry>{{a, 1, 1.0}}));
        QTRY_VERIFY(!updated.isEmpty());
        QCOMPARE(window.chart().drawnCount(), 1);
        CompareWindow again(prompts);
        QCOMPARE(again.entries(), (std::vector<CompareEntry>{{a, 1, 1.0}}));
    }

    // "Annuler" while files are read: what was read before stays, the rows
    // not read leave the list.
    void cancelledReadingDropsTheRowsNotRead()
    {
        const QString small = test::writeFixture(m_dir.filePath(QStringLiteral("petit.csv")), sequence(20));
        // 400000 measures take long enough to read that the reading is still under way when the
        // button is clicked; the 20 of the small file would be over too soon.
        const QString large = test::writeFixture(m_dir.filePath(QStringLiteral("grand.csv")), sequence(400000));
        test::FakePrompts prompts;
        CompareWindow window(prompts);
        QSignalSpy updated(&window, &CompareWindow::chartUpdated);
        window.addEntry({small, 1, 0});
        QTRY_VERIFY(!updated.isEmpty() && !window.loading());
        updated.clear();

        window.addEntry({large, 1, 0});
        window.refresh();
        // No event loop runs between refresh() and this check, so the reading must have begun
        // within the calls above.
        QVERIFY(window.loading());
        window.findChild<QPushButton*>(QString::fromLatin1(names::CompareCancelButton))->click();
        // The usual limit of 5 s may be too short for a large reading to stop on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!window.loading(), 30000);
        QCOMPARE(window.entries(), (std::vector<CompareEntry>{{small, 1, 0}}));
        QCOMPARE(window.chart().drawnCount(), 1);
        QVERIFY(prompts.warnings.isEmpty());
        // The dropped row must leave the settings too, or the next window would start reading the
        // large file again.
        QCOMPARE(CompareWindow(prompts).entries(), (std::vector<CompareEntry>{{small, 1, 0}}));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestCompareList)
#include "test_compare_list.moc"
