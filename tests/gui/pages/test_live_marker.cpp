// "Repère" on the acquisition page of the real main window, with readings
// from an instrument on an in-memory serial line: a note at the last
// reading's time in the notes file beside the live log, by the button or
// its shortcut; without a log, the user is told that a note needs one.

#include "support/WindowFixture.h"

#include "core/files/RecordingNotes.h"
#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/pages/LiveMarker.h"
#include "gui/widgets/RedButton.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kavorn;
using namespace kavorn::test;

namespace {

// The instrument's acquisition packet: the marker, then stamp and light,
// three bytes each, most significant first.
QByteArray readingOnWire(quint32 stamp, quint32 light)
{
    QByteArray bytes = acquisitionMarker();
    for (quint32 v : {stamp, light}) {
        const char three[] = {char(v >> 16), char(v >> 8), char(v)};
        bytes += QByteArray(three, 3);
    }
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

const QByteArray Heading =
    "S\xC3\xA9quence;D\xC3\xA9"
    "but TU;Fin TU;Exclure;Note\r\n";

}  // namespace

class LiveMarkerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowFixture> m_f;

    QPushButton* markButton() { return m_f->c<QPushButton>(names::MarkButton); }
    QLabel* lightLabel() { return m_f->c<QLabel>(names::LightLabel); }

    bool receive(quint32 stamp, quint32 light)
    {
        m_f->line->inject(readingOnWire(stamp, light));
        return QTest::qWaitFor([&] { return lightLabel()->text() == QString::number(light); }, 5000);
    }

    // Commanded acquisition into `log`, the red button pressed.
    void startLogging(const QString& log)
    {
        QTest::mouseClick(m_f->c<QRadioButton>(names::CommandedButton), Qt::LeftButton);
        m_f->prompts.files << log;
        QTest::mouseClick(m_f->c<QCheckBox>(names::OneFileBox), Qt::LeftButton);
        QTest::mouseClick(m_f->c<RedButton>(names::RedButton), Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->connect());
        m_f->c<QTabWidget>(names::PageTabs)->setCurrentIndex(1);
        m_f->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->window.get()));
    }

    void cleanup()
    {
        m_f.reset();
        m_dir.reset();
    }

    void aMarkGoesToTheLogsNotesAtTheLastReading()
    {
        const QString log = m_dir->filePath(QStringLiteral("direct.csv"));
        startLogging(log);
        QVERIFY(receive(3600000, 500));  // 10:00:00.00
        QVERIFY(receive(3600001, 501));

        m_f->prompts.texts << QStringLiteral("C2 vu");
        QTest::mouseClick(markButton(), Qt::LeftButton);
        QVERIFY(receive(3600002, 502));
        // The shortcut, with the text left empty; then cancelled: no note.
        m_f->prompts.texts << QString();
        QTest::keyClick(m_f->window.get(), Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(m_f->window.get(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(m_f->prompts.textQuestions.size(), 3);
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("direct.notes.csv"))),
                 Heading + "1;10:00:00.01;;non;C2 vu\r\n1;10:00:00.02;;non;\r\n");

        // Opened again, the log holds a second sequence: its notes go there.
        QTest::mouseClick(m_f->c<QCheckBox>(names::OneFileBox), Qt::LeftButton);
        m_f->prompts.files << log;
        QTest::mouseClick(m_f->c<QCheckBox>(names::OneFileBox), Qt::LeftButton);
        QVERIFY(receive(3700000, 600));
        m_f->prompts.texts << QStringLiteral("nuage; voile");
        QTest::mouseClick(markButton(), Qt::LeftButton);
        QCOMPARE(readAll(m_dir->filePath(QStringLiteral("direct.notes.csv"))),
                 Heading + "1;10:00:00.01;;non;C2 vu\r\n1;10:00:00.02;;non;\r\n2;10:16:40;;non;\"nuage; voile\"\r\n");
        QCOMPARE(m_f->prompts.messages(), QStringList{});
    }

    void withoutALogTheUserIsToldANoteNeedsOne()
    {
        QTest::mouseClick(m_f->c<QRadioButton>(names::CommandedButton), Qt::LeftButton);
        QTest::mouseClick(m_f->c<RedButton>(names::RedButton), Qt::LeftButton);
        QVERIFY(receive(3600000, 500));
        QTest::mouseClick(markButton(), Qt::LeftButton);
        QCOMPARE(m_f->prompts.notices.size(), 1);
        QVERIFY2(m_f->prompts.notices.front().contains(QStringLiteral("« dans un fichier »")),
                 qPrintable(m_f->prompts.notices.front()));
        QCOMPARE(m_f->prompts.textQuestions.size(), 0);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral(".notes.csv"))));
    }
};

QTEST_MAIN(LiveMarkerTest)
#include "test_live_marker.moc"
