// The simulated instrument misbehaving the ways a real line does: a cable
// pulled in the middle of a dump, noise between replies, bytes dribbling in
// tiny writes, a configuration reply that makes no sense. Nothing may crash
// or freeze, and nothing the instrument sent may be lost silently.

#include "gui/MainWindow.h"
#include "support/SimProcess.h"
#include "gui/pages/MemoryTransfer.h"
#include "core/link/SerialLink.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace kavorn;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool connectTo(MainWindow& form, test::SimProcess& sim)
{
    qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
    QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
    return QTest::qWaitFor([&] { return form.state().SessionMode == SessionMode::Idle &&
                                        form.control<QLabel>("Label_Commentaire")->text().startsWith("Photom"); },
                           10000);
}

// Sends every message the window would show into `errors` instead.
void collectErrors(MainWindow& form, QStringList& errors)
{
    form.showError = [&](const QString& m) { errors << m; };
    form.transfer().showError = [&](const QString&, const QString& m) { errors << m; };
}

// Chooses the transfer file and starts the transfer.
void startTransfer(MainWindow& form, const QString& path)
{
    form.transfer().chooseSaveFile = [path](const QString&) { return path; };
    QTest::mouseClick(form.control<QPushButton>("Button_FichierTransfertMemoire"), Qt::LeftButton);
    QTest::mouseClick(form.control<QPushButton>("Button_TransfertMemoire"), Qt::LeftButton);
}

}  // namespace

class TestFaultsE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        QDir::setCurrent(m_tmp.path());
    }

    // The line dies after 4 dump packets: the user is told, what arrived can
    // be saved, and a new connection to a working instrument succeeds.
    void hangUpInTheMiddleOfADump()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("memory.dat"));
        QVERIFY2(sim.start({"--records", "3000", "--hangup-after", "4", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        MainWindow form;
        QStringList errors;
        collectErrors(form, errors);
        QVERIFY(connectTo(form, sim));

        startTransfer(form, m_tmp.filePath("coupe.dat"));
        QVERIFY(sim.waitForExit(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 5000);  // the port vanished: said at once
        QTRY_VERIFY_WITH_TIMEOUT(!form.link().Active(), 5000);

        // What arrived is kept and can be saved: the first four packets.
        QTRY_VERIFY_WITH_TIMEOUT(form.transfer().HasUnsavedImage(), 8000);
        const QString partial = m_tmp.filePath("partiel.dat");
        form.transfer().chooseSaveFile = [&](const QString&) { return partial; };
        QTest::mouseClick(form.control<QPushButton>("Button_EnregistrerTransfert"), Qt::LeftButton);
        QCOMPARE(readAll(partial), readAll(memory).left(4 * 200 * 6));

        // Disconnect, then connect to a working instrument.
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QCOMPARE(form.control<QPushButton>("BitBtn_Connexion")->text(), QStringLiteral("Connexion"));
        test::SimProcess second;
        QVERIFY2(second.start({"--number", "12"}), qPrintable(second.error()));
        QVERIFY(connectTo(form, second));
        QCOMPARE(form.control<QLabel>("Label_Commentaire")->text(), QStringLiteral("Photomètre n°12"));
    }

    // Noise between replies and replies in pieces of 1 to 3 bytes: the
    // configuration is read and the whole memory arrives byte for byte.
    void noiseAndTinyWrites()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("memory.dat"));
        QVERIFY2(sim.start({"--records", "2500", "--noise", "--tiny-writes", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        MainWindow form;
        QStringList errors;
        collectErrors(form, errors);
        QVERIFY(connectTo(form, sim));
        QCOMPARE(form.control<QLabel>("Label_NombreEnregistrementsMemoire")->text(), QStringLiteral("2500"));

        const QString dat = m_tmp.filePath("bruit.dat");
        startTransfer(form, dat);
        QTRY_COMPARE_WITH_TIMEOUT(form.control<QLabel>("Label_Transfert")->text(),
                                  QStringLiteral("Transfert terminé !"), 30000);
        QVERIFY(readAll(dat) == readAll(memory));

        // Read the configuration again through the noise.
        QTest::mouseClick(form.control<QToolButton>("SpeedButton_LireConfiguration"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.state().SessionMode, SessionMode::Idle, 10000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    // A configuration reply that makes no sense changes nothing on screen, is
    // reported, and the link goes on working.
    void malformedConfigurationReply()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--bad-config"}), qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        MainWindow form;
        form.showError = [](const QString&) {};
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        auto* comment = form.control<QLabel>("Label_Commentaire");
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Réponse non comprise"), 10000);
        QCOMPARE(form.control<QLabel>("Label_JourDesMesures")->text(), QStringLiteral("--/--/----"));
        QVERIFY(form.link().Active());
        // The link still hears the instrument: the next reply is read again.
        QTest::mouseClick(form.control<QToolButton>("SpeedButton_LireConfiguration"), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$C?\\r\\n"), 5000, 2));
        QTest::mouseClick(form.control<QPushButton>("BitBtn_Connexion"), Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestFaultsE2E)
#include "test_faults_e2e.moc"
