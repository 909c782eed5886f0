// The viewer's "Contacts" box: the eclipse's contacts drawn as labelled
// vertical lines on a sequence recorded on an eclipse day, the hemispheres
// of the sequences' positions asked once and remembered.

#include "core/eclipse/SequenceContacts.h"
#include "gui/ObjectNames.h"
#include "gui/chart/ContactOverlay.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/ChartItems.h"
#include "support/FakePrompts.h"
#include "support/PublishedContacts.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;
using test::control;

namespace {

QByteArray sequence(const char* time, const char* date, const char* latitude, const char* longitude, int firstStamp)
{
    QByteArray out = QByteArray("Time : ") + time + "\r\nDate : " + date + "\r\nLatitude : " + latitude
                     + "\r\nLongitude : " + longitude + "\r\n";
    // One measure a minute over three hours.
    for (int i = 0; i < 180; ++i)
        out += QByteArray::number(firstStamp + i * 6000).rightJustified(7, '0') + ';'
               + QByteArray::number(1000 + i).rightJustified(7, '0') + "\r\n";
    return out;
}

struct ContactsViewer {
    QTemporaryDir dir;
    test::FakePrompts prompts;
    std::unique_ptr<ViewerWindow> form;
    QCheckBox* box = nullptr;
    QCustomPlot* chart = nullptr;

    ContactsViewer()
    {
        QSettings().remove(RememberedHemispheres::NorthKey);
        QSettings().remove(RememberedHemispheres::EastKey);
        // Covarrubias on the eclipse day, from 17:00 UT; a day without eclipse;
        // the eclipse day again.
        const QByteArray file = sequence("17:00:00", "12/08/26",
                                         "42\xC2\xB0"
                                         "03.60000",
                                         "003\xC2\xB0"
                                         "31.2000",
                                         6120000)
                                + sequence("17:00:00", "20/08/26",
                                           "42\xC2\xB0"
                                           "03.60000",
                                           "003\xC2\xB0"
                                           "31.2000",
                                           6120000)
                                + sequence("17:00:00", "12/08/26",
                                           "42\xC2\xB0"
                                           "03.60000",
                                           "003\xC2\xB0"
                                           "31.2000",
                                           6120000);
        QFile f(dir.filePath(QStringLiteral("eclipse.csv")));
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        f.close();
        form = std::make_unique<ViewerWindow>(prompts);
        box = control<QCheckBox>(*form, names::ContactsBox);
        chart = control<QCustomPlot>(*form, names::ViewerChart);
        form->setConvertedFileName(f.fileName());
    }

    QList<QCPItemStraightLine*> lines() const { return test::chartItems<QCPItemStraightLine>(*chart); }
    QStringList labels() const { return test::chartTexts(*chart); }
};

}  // namespace

class TestViewerContacts : public QObject {
    Q_OBJECT
private slots:
    void fiveLinesOnAnEclipseDay()
    {
        ContactsViewer v;
        v.prompts.hemispheres = Hemispheres{true, false};  // north, west
        QVERIFY(v.form->loadConvertedFile());
        QVERIFY(!v.box->isChecked());
        QCOMPARE(v.lines().size(), 0);

        v.box->setChecked(true);
        QCOMPARE(v.prompts.hemisphereQuestions.size(), 1);
        const QList<QCPItemStraightLine*> lines = v.lines();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(v.labels(), (QStringList{"C1", "C2", "Max", "C3", "C4"}));
        // C2, Max and C3 are two minutes apart: drawn, their labels never
        // cover one another, at the window's size or a narrow one.
        v.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.form.get()));
        for (const QSize size : {QSize(1004, 785), QSize(600, 400)}) {
            v.form->resize(size);
            QCoreApplication::processEvents();
            v.chart->replot();
            QVERIFY2(test::overlappingTexts(*v.chart).isEmpty(),
                     qPrintable(test::overlappingTexts(*v.chart).join(QStringLiteral(", "))));
        }
        // At the published instants (the sequence's place is on the ground,
        // the published one 894 m up: half a second at most), on the
        // sequence's axis: seconds since the midnight of its day. The last
        // contact, after sunset, is not published: it comes after the third.
        const test::PublishedContacts& published = test::Covarrubias;
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(lines[k]->point1->key(), lines[k]->point2->key());
            QCOMPARE(lines[k]->layer()->name(), ContactLayerName);
            if (published.contacts[size_t(k)] == nullptr)
                continue;
            const double expected = test::publishedInstant(published, k).time().msecsSinceStartOfDay() / 1000.0;
            QVERIFY2(qAbs(lines[k]->point1->key() - expected) <= test::ContactToleranceSeconds,
                     qPrintable(QStringLiteral("%1: %2 s, published %3 s")
                                    .arg(v.labels().at(k))
                                    .arg(lines[k]->point1->key(), 0, 'f', 1)
                                    .arg(expected, 0, 'f', 1)));
        }
        QVERIFY(lines[4]->point1->key() > lines[3]->point1->key());

        // No eclipse that day: no lines. The eclipse day again: the same
        // lines, without asking again.
        QVERIFY(v.form->showSequence(2));
        QCOMPARE(v.lines().size(), 0);
        QVERIFY(v.box->toolTip().startsWith(QStringLiteral("Aucune éclipse")));
        QVERIFY(v.form->showSequence(3));
        QCOMPARE(v.lines().size(), 5);
        v.box->setChecked(false);
        QCOMPARE(v.lines().size(), 0);
        QCOMPARE(v.prompts.hemisphereQuestions.size(), 1);

        // Another viewer, another run: the hemispheres are remembered.
        ContactsViewer next;
        QVERIFY(next.form->loadConvertedFile());
        QSettings().setValue(RememberedHemispheres::NorthKey, true);
        QSettings().setValue(RememberedHemispheres::EastKey, false);
        next.box->setChecked(true);
        QCOMPARE(next.prompts.hemisphereQuestions.size(), 0);
        QCOMPARE(next.lines().size(), 5);
    }

    void cancelledQuestionUnticksTheBox()
    {
        ContactsViewer v;
        QVERIFY(v.form->loadConvertedFile());
        v.box->setChecked(true);  // no answer: the user cancels
        QCOMPARE(v.prompts.hemisphereQuestions.size(), 1);
        QVERIFY(!v.box->isChecked());
        QCOMPARE(v.lines().size(), 0);
        QVERIFY(!QSettings().contains(RememberedHemispheres::NorthKey));
    }
};

QTEST_MAIN(TestViewerContacts)
#include "test_viewer_contacts.moc"
