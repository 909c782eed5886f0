#include "support/ConfigFixture.h"

#include "gui/widgets/ColorProgress.h"

#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::testing;

namespace {

// Every text and position that a reply may change.
QStringList Screen(const ConfigurationFixture& f)
{
    QStringList out;
    for (const char* name : {"Label_Commentaire", "Label_ResteEnregistrementMemoire",
                             "Label_NombreEnregistrementsMemoire", "Label_JourDesMesures", "Edit_DebutMesures",
                             "Edit_DureeMesures", "Label_FinMesures"})
        out << f.text(name);
    out << QString::number(f.c<QSlider>("TrackBar_DebutMesures")->value())
        << QString::number(f.c<QSlider>("TrackBar_DureeMesures")->value())
        << QString::number(f.c<ColorProgress>("ColorProgress_OccupationMemoire")->Progress())
        << QString::number(f.c<QLabel>("Label_Commentaire")->y())
        << QString::number(f.c<QLabel>("Label_CapaciteMemoire")->isHidden());
    return out;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestConfigurationView : public QObject {
    Q_OBJECT
private slots:
    void showsTheExampleReply();
    void memoryCount_data();
    void memoryCount();
    void startAndDurationAreHeldInRange();
    void tooLongDurationShowsTheWarningButNotOnTheCommentLine();
    void unreadableReplyChangesNothing_data();
    void unreadableReplyChangesNothing();
    void commentLineWalkThrough();
    void warningHoldsTheCommentLineForAWhile();
    void reportBeforeAnyReplyAndAfterOne();
    void reportFailureIsReturned();
};

void TestConfigurationView::showsTheExampleReply()
{
    ConfigurationFixture f;
    f.state.SessionMode = SessionMode::Configuration;
    f.view->HandleConfigurationReply(ExampleReply());

    auto* comment = f.c<QLabel>("Label_Commentaire");
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QCOMPARE(look::textColor(comment), look::clPurple);
    QCOMPARE(comment->y(), 4);
    QCOMPARE(f.state.InstrumentNumber, 7);

    auto* gauge = f.c<ColorProgress>("ColorProgress_OccupationMemoire");
    QCOMPARE(gauge->MaxValue(), RecordCapacity);
    QCOMPARE(gauge->Progress(), 0);
    QCOMPARE(f.text("Label_ResteEnregistrementMemoire"), QStringLiteral("Il reste 04h 39mn 36s d'enregistrement"));
    QCOMPARE(f.text("Label_NombreEnregistrementsMemoire"), QStringLiteral("0"));
    QCOMPARE(f.state.RemainingRecordingSeconds, 16776);
    QCOMPARE(f.state.TransferRecordCount, 0);

    QCOMPARE(f.text("Label_JourDesMesures"), QStringLiteral("14/03/2015"));
    QCOMPARE(f.c<QSlider>("TrackBar_DebutMesures")->value(), 77400);
    QCOMPARE(f.text("Edit_DebutMesures"), QStringLiteral("21:30:00"));
    QCOMPARE(f.c<QSlider>("TrackBar_DureeMesures")->value(), 7200);
    QCOMPARE(f.text("Edit_DureeMesures"), QStringLiteral("02:00:00"));
    QCOMPARE(f.text("Label_FinMesures"), QStringLiteral("Fin 23:30:00 TU"));
    QVERIFY(f.c<QLabel>("Label_CapaciteMemoire")->isHidden());

    QVERIFY(f.state.ConfigurationUnchanged);
    QVERIFY(f.state.DurationFits);
    QCOMPARE(f.state.CommentCountdown, 0);
    QVERIFY(f.c<QTimer>("Timer_Commentaire")->isActive());
    QCOMPARE(f.state.SessionMode, SessionMode::Idle);
}

void TestConfigurationView::memoryCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<int>("gauge");
    QTest::newRow("full") << QByteArray("1677680") << 1677680 << "Il reste 00h 00mn 00s d'enregistrement" << 1677680;
    QTest::newRow("100 below") << QByteArray("1677580") << 1677580 << "Il reste 00h 00mn 01s d'enregistrement"
                               << 1677580;
    QTest::newRow("1 below") << QByteArray("1677679") << 1677679 << "Il reste 00h 00mn 00s d'enregistrement"
                             << 1677679;
    QTest::newRow("not a number") << QByteArray("12x4567") << 1677680
                                  << "Il reste 00h 00mn 00s d'enregistrement" << 1677680;
    QTest::newRow("above capacity") << QByteArray("2000000") << 2000000
                                    << "Il reste 00h 00mn 00s d'enregistrement" << 1677680;
    QTest::newRow("one hour used") << QByteArray("0360000") << 360000 << "Il reste 03h 39mn 36s d'enregistrement"
                                   << 360000;
}

void TestConfigurationView::memoryCount()
{
    QFETCH(QByteArray, count);
    QFETCH(int, records);
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(Reply("007", count.constData(), "14/03/2015", "21:30:00", "00:00:01"));
    QTEST(f.text("Label_ResteEnregistrementMemoire"), "remaining");
    QCOMPARE(f.text("Label_NombreEnregistrementsMemoire"), QString::number(records));
    QCOMPARE(f.view->MemoryRecordCount(), records);
    QCOMPARE(f.state.TransferRecordCount, records);
    QTEST(f.c<ColorProgress>("ColorProgress_OccupationMemoire")->Progress(), "gauge");
    QVERIFY(f.state.RemainingRecordingSeconds >= 0);
    // A one-second window fits only when a second is left.
    QCOMPARE(f.c<QLabel>("Label_CapaciteMemoire")->isHidden(), f.state.RemainingRecordingSeconds >= 1);
}

void TestConfigurationView::startAndDurationAreHeldInRange()
{
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(Reply("007", "0000000", "14/03/2015", "24:00:00", "05:00:00"));
    QCOMPARE(f.c<QSlider>("TrackBar_DebutMesures")->value(), 86399);
    QCOMPARE(f.text("Edit_DebutMesures"), QStringLiteral("23:59:59"));
    QCOMPARE(f.c<QSlider>("TrackBar_DureeMesures")->value(), 16200);
    QCOMPARE(f.text("Edit_DureeMesures"), QStringLiteral("04:30:00"));
    QCOMPARE(f.text("Label_FinMesures"), QStringLiteral("Fin 28:29:59 TU"));
    // The edits were rewritten, yet what is shown counts as the instrument's window.
    QVERIFY(f.state.ConfigurationUnchanged);
}

void TestConfigurationView::tooLongDurationShowsTheWarningButNotOnTheCommentLine()
{
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(Reply("012", "1000000", "14/03/2015", "21:30:00", "02:00:00"));
    QVERIFY(!f.c<QLabel>("Label_CapaciteMemoire")->isHidden());
    QVERIFY(f.state.DurationFits);
    QCOMPARE(f.state.CommentCountdown, 0);
    f.view->Timer_CommentaireTimer();
    QCOMPARE(f.text("Label_Commentaire"), QStringLiteral("Photomètre n°12"));
    QCOMPARE(look::textColor(f.c<QLabel>("Label_Commentaire")), look::clPurple);
}

void TestConfigurationView::unreadableReplyChangesNothing_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::newRow("short") << ExampleReply().left(46);
    QTest::newRow("number") << Reply("0#7", "0000000", "14/03/2015", "21:30:00", "02:00:00");
    QTest::newRow("start") << Reply("007", "0000000", "14/03/2015", "21:3O:00", "02:00:00");
    QTest::newRow("duration") << Reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:0%");
}

void TestConfigurationView::unreadableReplyChangesNothing()
{
    QFETCH(QByteArray, packet);
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(Reply("003", "0500000", "01/02/2020", "10:00:00", "01:00:00"));
    f.c<QAbstractButton>("Arrow_DroiteDureeMesures")->click();  // an unwritten edit
    f.state.SessionMode = SessionMode::Configuration;
    const QStringList before = Screen(f);
    const qint32 countdown = f.state.CommentCountdown;

    f.view->HandleConfigurationReply(packet);

    QStringList after = Screen(f);
    auto* comment = f.c<QLabel>("Label_Commentaire");
    QCOMPARE(comment->text(), QStringLiteral("Réponse non comprise"));
    QCOMPARE(look::textColor(comment), look::clRed);
    QVERIFY(!comment->toolTip().isEmpty());
    after[0] = before[0];  // only the comment line speaks
    QCOMPARE(after, before);
    QCOMPARE(f.state.InstrumentNumber, 3);
    QCOMPARE(f.state.TransferRecordCount, 500000);
    QVERIFY(!f.state.ConfigurationUnchanged);
    QCOMPARE(f.state.CommentCountdown, countdown);
    QCOMPARE(f.state.SessionMode, SessionMode::Configuration);

    // The next reply is read as usual.
    f.view->HandleConfigurationReply(ExampleReply());
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QVERIFY(comment->toolTip().isEmpty());
    QCOMPARE(f.state.SessionMode, SessionMode::Idle);
}

void TestConfigurationView::commentLineWalkThrough()
{
    ConfigurationFixture f;
    auto* comment = f.c<QLabel>("Label_Commentaire");
    const auto seen = [&] { return std::make_pair(comment->text(), look::textColor(comment)); };
    const auto changed = std::make_pair(QStringLiteral("La configuration a changé"), look::clRed);
    const auto ok = std::make_pair(QStringLiteral("La configuration est OK"), look::clGreen);
    const auto limited = std::make_pair(QStringLiteral("La mémoire est limitée"), look::clRed);
    const auto number = std::make_pair(QStringLiteral("Photomètre n°7"), look::clPurple);

    // 1000000 records leave 6776 s.
    f.view->HandleConfigurationReply(Reply("007", "1000000", "14/03/2015", "21:30:00", "01:00:00"));
    f.view->Timer_CommentaireTimer();
    QCOMPARE(seen(), number);

    // Edited within the memory: red for as long as the window stays unwritten.
    f.c<QAbstractButton>("Arrow_DroiteDebutMesures")->click();
    for (int tick = 0; tick < 3; ++tick) {
        f.view->Timer_CommentaireTimer();
        QCOMPARE(seen(), changed);
    }

    // Written: five green ticks, then the number, which stays.
    f.editor->SpeedButton_EcrireConfigurationClick();
    for (int tick = 0; tick < 5; ++tick) {
        f.view->Timer_CommentaireTimer();
        QCOMPARE(seen(), ok);
    }
    for (int tick = 0; tick < 3; ++tick) {
        f.view->Timer_CommentaireTimer();
        QCOMPARE(seen(), number);
    }

    // Duration beyond the memory: the memory warning wins over the change.
    f.c<QSlider>("TrackBar_DureeMesures")->setValue(7000);
    f.view->Timer_CommentaireTimer();
    QCOMPARE(seen(), limited);
    QCOMPARE(f.state.CommentCountdown, 5);

    // Written a tick later: the counter loses two a tick and never meets zero.
    f.editor->SpeedButton_EcrireConfigurationClick();
    for (int expected : {3, 1, -1, -3, -5}) {
        f.view->Timer_CommentaireTimer();
        QCOMPARE(seen(), limited);
        QCOMPARE(f.state.CommentCountdown, expected);
    }

    // A duration change that fits sets the counter again.
    f.c<QAbstractButton>("Arrow_GaucheDureeMesures")->click();
    f.c<QSlider>("TrackBar_DureeMesures")->setValue(3600);
    f.editor->SpeedButton_EcrireConfigurationClick();
    f.view->Timer_CommentaireTimer();
    QCOMPARE(seen(), number);
}

void TestConfigurationView::warningHoldsTheCommentLineForAWhile()
{
    ConfigurationFixture f;
    f.view->HandleConfigurationReply(ExampleReply());
    f.view->HandleConfigurationReply(QByteArray("garbled"));
    auto* comment = f.c<QLabel>("Label_Commentaire");
    for (int tick = 0; tick < ConfigurationView::WarningTicks; ++tick) {
        f.view->Timer_CommentaireTimer();
        QCOMPARE(comment->text(), QStringLiteral("Réponse non comprise"));
    }
    f.view->Timer_CommentaireTimer();
    QCOMPARE(comment->text(), QStringLiteral("Photomètre n°7"));
    QVERIFY(comment->toolTip().isEmpty());
}

void TestConfigurationView::reportBeforeAnyReplyAndAfterOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    ConfigurationFixture f;
    QCOMPARE(f.view->WriteConfigurationReport(), QString());
    QCOMPARE(ReadFile(dir.filePath("KAVORN000_CONF.txt")),
             QStringLiteral("Photomètre n°0\r\n---------------------------\r\n"
                            "Evaluation du temps d'enregistrement restant\r\n"
                            "Nombre d'enregistrements mémoire : ----\r\n"
                            "Jour des mesures : --/--/----\r\n"
                            "Heure de début des mesures : --:--:--\r\n"
                            "Durée des mesures : --:--:--\r\n"
                            "(Fin --:--:-- TU)\r\n")
                 .toUtf8());

    f.view->HandleConfigurationReply(ExampleReply());
    f.c<QAbstractButton>("Arrow_DroiteDureeMesures")->click();  // edited, not written: recorded as shown
    QCOMPARE(f.view->WriteConfigurationReport(), QString());
    QCOMPARE(ReadFile(dir.filePath("KAVORN007_CONF.txt")),
             QStringLiteral("Photomètre n°7\r\n---------------------------\r\n"
                            "Il reste 04h 39mn 36s d'enregistrement\r\n"
                            "Nombre d'enregistrements mémoire : 0\r\n"
                            "Jour des mesures : 14/03/2015\r\n"
                            "Heure de début des mesures : 21:30:00\r\n"
                            "Durée des mesures : 02:00:01\r\n"
                            "Fin 23:30:01 TU\r\n")
                 .toUtf8());
    QVERIFY(QDir::setCurrent(saved));
}

void TestConfigurationView::reportFailureIsReturned()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // A directory where the file should go cannot be replaced by it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("KAVORN007_CONF.txt")));

    ConfigurationFixture f;
    f.view->HandleConfigurationReply(ExampleReply());
    const QString error = f.view->WriteConfigurationReport();
    QVERIFY2(error.contains(QStringLiteral("KAVORN007_CONF.txt")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("n'a pas pu être écrit")), qPrintable(error));
    QVERIFY(QDir::setCurrent(saved));
}

QTEST_MAIN(TestConfigurationView)
#include "test_config_view.moc"
