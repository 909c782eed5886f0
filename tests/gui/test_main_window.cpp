// The main window as it opens, and what its display reset and close do.

#include "support/WindowFixture.h"

#include "core/protocol/SessionTypes.h"
#include "core/session/InstrumentSession.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/ColorProgress.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using kavorn::test::WindowFixture;

namespace {

QString textOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return QString();
}

// The page or group a control belongs to (group controls sit in the group's client area).
QString ownerOf(QWidget* w)
{
    QWidget* p = w->parentWidget();
    if (p && p->objectName().endsWith(QStringLiteral("_Client")))
        p = p->parentWidget();
    return p ? p->objectName() : QString();
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void window()
    {
        MainWindow& form = *m_f->window;
        QCOMPARE(form.objectName(), QStringLiteral("Form_Base"));
        QCOMPARE(form.size(), QSize(420, 520));
        QCOMPARE(form.minimumSize(), QSize(420, 520));
        QCOMPARE(form.maximumSize(), QSize(420, 520));
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Photomètre KAVORN          ")));
        QVERIFY(form.windowTitle().endsWith(QStringLiteral("   Jan 2015")));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));

        auto* pages = m_f->c<QTabWidget>("PageControl_Parametres");
        QCOMPARE(pages->geometry(), QRect(0, 56, 420, 464));
        const QStringList captions = {"A propos...", "Acquisition", "Mémoire", "Fenêtrage"};
        const QStringList names = {"TabSheet_APropos", "TabSheet_Acquisition", "TabSheet_Memoire",
                                   "TabSheet_Fenetrage"};
        QCOMPARE(pages->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pages->tabText(i), captions[i]);
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
        }
        QCOMPARE(pages->currentIndex(), 0);  // "A propos..." at start
    }

    void controls_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        struct Row {
            const char* name;
            const char* owner;
            QRect geometry;
            const char* text;
            bool shown;
            bool enabled;
        };
        // Value labels that must hold up to 7 or 8 digits are wider than their
        // design boxes; so are the end label and the day label.
        const Row rows[] = {
            {"BitBtn_Connexion", "Panel_Connexion", {4, 0, 116, 50}, "Connexion", true, true},
            {"ColorProgress_Connexion", "Panel_Connexion", {132, 20, 124, 16}, "", false, true},
            {"SpeedButton_LireConfiguration", "Panel_Connexion", {164, 20, 28, 28}, "", false, true},
            {"SpeedButton_EcrireConfiguration", "Panel_Connexion", {200, 20, 28, 28}, "", false, true},
            {"ComboBox_PortCom", "Panel_Connexion", {192, -1, 60, 21}, "", false, true},
            {"Label_Commentaire", "Panel_Connexion", {124, 36, 148, 15}, "en cours...", false, true},
            {"Label_Horloge", "Panel_Connexion", {276, 4, 125, 35}, nullptr, true, true},
            {"Label_TU_PC", "Panel_Connexion", {399, 20, 16, 15}, "PC", true, true},
            {"Label_Date", "Panel_Connexion", {256, 36, 157, 15}, nullptr, true, true},
            {"Image1", "TabSheet_APropos", {4, 3, 400, 400}, "", true, true},
            {"Label_Version", "TabSheet_APropos", {132, 407, 164, 16}, "Version 1.2  - Janvier 2015", true, true},
            {"RadioButton_AcquisitionEnContinu",
             "TabSheet_Acquisition",
             {20, 10, 168, 18},
             "Acquisition en continu (100Hz)",
             true,
             true},
            {"RadioButton_AcquisitionCommandee",
             "TabSheet_Acquisition",
             {20, 30, 160, 18},
             "Aquisition commandée",
             true,
             true},
            {"CheckBox_AcquisitionDans1Fichier",
             "TabSheet_Acquisition",
             {308, 10, 92, 18},
             "dans un fichier",
             true,
             true},
            {"BoutonRouge", "TabSheet_Acquisition", {216, 15, 50, 50}, "", false, true},
            {"Label_DateTitre", "TabSheet_Acquisition", {72, 59, 30, 17}, "Date", true, true},
            {"Label_DateTitre1", "TabSheet_Acquisition", {156, 59, 47, 17}, "Mesure", true, true},
            {"Label_Datation", "TabSheet_Acquisition", {40, 75, 65, 17}, "dddd", true, true},
            {"Label_ValeurBrute", "TabSheet_Acquisition", {160, 75, 80, 17}, "xxxxxx", true, true},
            {"Chart", "TabSheet_Acquisition", {-8, 107, 415, 305}, "", true, true},
            {"Button_ClearGraph", "TabSheet_Acquisition", {108, 415, 55, 19}, "Clear", true, true},
            {"ColorProgress_OccupationMemoire", "TabSheet_Memoire", {6, 30, 400, 16}, "", true, true},
            {"Label_ResteEnregistrementMemoire",
             "TabSheet_Memoire",
             {96, 51, 255, 14},
             "Evaluation du temps d'enregistrement restant",
             true,
             true},
            {"Label_TitreNombreEnregistrementsMemoire",
             "TabSheet_Memoire",
             {68, 67, 158, 14},
             "Nombre d'enregistrements :",
             true,
             true},
            {"Label_NombreEnregistrementsMemoire", "TabSheet_Memoire", {232, 67, 60, 14}, "----", true, true},
            {"GroupBox_TransfertMemoire", "TabSheet_Memoire", {4, 91, 400, 124}, "Transfert de la mémoire", true, true},
            {"Button_FichierTransfertMemoire",
             "GroupBox_TransfertMemoire",
             {12, 12, 94, 25},
             "Nom du fichier",
             true,
             true},
            {"Label_NomFichierTransfertMemoire",
             "GroupBox_TransfertMemoire",
             {124, 17, 268, 14},
             "Aucun nom de fichier",
             true,
             true},
            {"Button_TransfertMemoire",
             "GroupBox_TransfertMemoire",
             {14, 56, 116, 25},
             "Démarrer le transfert",
             true,
             false},
            {"Label_Transfert",
             "GroupBox_TransfertMemoire",
             {144, 61, 139, 14},
             "Aucun transfert en cours",
             true,
             true},
            {"Label_TempsEnregistrement", "GroupBox_TransfertMemoire", {310, 64, 30, 14}, "--:--:--", true, true},
            {"ColorProgress_Transfert", "GroupBox_TransfertMemoire", {136, 79, 249, 15}, "", true, true},
            {"GroupBox_Conversion", "TabSheet_Memoire", {6, 219, 400, 155}, "Conversion des données", true, true},
            {"Button_FichierConversion",
             "GroupBox_Conversion",
             {14, 12, 130, 25},
             "Fichier données brutes",
             true,
             true},
            {"Label_NomFichierConversion",
             "GroupBox_Conversion",
             {156, 17, 234, 14},
             "Aucun nom de fichier",
             true,
             true},
            {"Button_Conversion", "GroupBox_Conversion", {12, 56, 92, 25}, "Conversion", true, false},
            {"Label_ResteConversion",
             "GroupBox_Conversion",
             {144, 61, 159, 14},
             "Aucune conversion en cours",
             true,
             true},
            {"Button_Visualiser", "GroupBox_Conversion", {14, 96, 76, 25}, "Visualiser", true, false},
            {"Button_EffacerMemoire", "TabSheet_Memoire", {272, 403, 130, 25}, "Effacer la mémoire", true, true},
            {"Button_JourDesMesures", "TabSheet_Fenetrage", {24, 18, 103, 25}, "Jour des mesures", true, true},
            {"Label_JourDesMesures", "TabSheet_Fenetrage", {148, 23, 100, 20}, "--/--/----", true, true},
            {"GroupBox_DebutFenetrage",
             "TabSheet_Fenetrage",
             {4, 62, 400, 84},
             "Heure du début des mesures ",
             true,
             true},
            {"Arrow_GaucheDebutMesures", "GroupBox_DebutFenetrage", {0, 8, 18, 20}, "", true, true},
            {"TrackBar_DebutMesures", "GroupBox_DebutFenetrage", {18, 8, 360, 20}, "", true, true},
            {"Arrow_DroiteDebutMesures", "GroupBox_DebutFenetrage", {378, 8, 18, 20}, "", true, true},
            {"Edit_DebutMesures", "GroupBox_DebutFenetrage", {152, 36, 56, 22}, "--:--:--", true, true},
            {"Label_TU", "GroupBox_DebutFenetrage", {216, 39, 15, 15}, "TU", true, true},
            {"GroupBox_DureeFenetrage", "TabSheet_Fenetrage", {6, 158, 400, 101}, "Durée des mesures ", true, true},
            {"Arrow_GaucheDureeMesures", "GroupBox_DureeFenetrage", {0, 8, 18, 20}, "", true, true},
            {"TrackBar_DureeMesures", "GroupBox_DureeFenetrage", {18, 8, 360, 20}, "", true, true},
            {"Arrow_DroiteDureeMesures", "GroupBox_DureeFenetrage", {378, 8, 18, 20}, "", true, true},
            {"Edit_DureeMesures", "GroupBox_DureeFenetrage", {152, 36, 56, 22}, "--:--:--", true, true},
            {"Label_FinMesures", "GroupBox_DureeFenetrage", {214, 39, 120, 15}, "(Fin --:--:-- TU)", true, true},
            {"Label_CapaciteMemoire",
             "GroupBox_DureeFenetrage",
             {100, 65, 160, 15},
             "Capacité mémoire dépassée",
             false,
             true},
        };
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.owner) << r.geometry
                                  << (r.text ? QString::fromUtf8(r.text) : QStringLiteral("<any>")) << r.shown
                                  << r.enabled;
    }

    void controls()
    {
        QFETCH(QString, owner);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        QWidget* w = m_f->window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(w, QTest::currentDataTag());
        QCOMPARE(ownerOf(w), owner);
        QCOMPARE(w->geometry(), geometry);
        if (text != QStringLiteral("<any>"))
            QCOMPARE(textOf(w), text);
        QCOMPARE(!w->isHidden(), shown);
        QCOMPARE(w->isEnabled(), enabled);
    }

    void timers()
    {
        struct Row {
            const char* name;
            int interval;
            bool running;
            bool singleShot;
        };
        const Row rows[] = {{"Timer_Connexion", 500, false, false},     {"Timer_Horloge", 1000, true, false},
                            {"Timer_Commentaire", 500, false, false},   {"Timer_Memoire", 3000, false, true},
                            {"Timer_FinTransfert", 2000, false, false}, {"Timer_Conversion", 1000, false, true},
                            {"Timer_Blocage", 500, false, false}};
        for (const Row& r : rows) {
            // Each name once in the whole window: a test or a page finding a
            // timer by name must find the one that runs.
            const QList<QTimer*> found = m_f->window->findChildren<QTimer*>(QString::fromLatin1(r.name));
            QVERIFY2(found.size() == 1, r.name);
            QTimer* t = found.first();
            QCOMPARE(t->interval(), r.interval);
            QCOMPARE(t->isActive(), r.running);
            QCOMPARE(t->isSingleShot(), r.singleShot);
        }
    }

    void startState()
    {
        InstrumentSession& session = m_f->session();
        QCOMPARE(session.mode(), SessionMode::Idle);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Disconnected);
        QCOMPARE(session.memoryDump().stage(), TransferStage::Written);
        QVERIFY(!session.isLiveLogOpen());
        QVERIFY(!session.isPortOpen());
        QVERIFY(!m_f->c<QCheckBox>("CheckBox_AcquisitionDans1Fichier")->isChecked());
        QVERIFY(!m_f->c<QLabel>("Label_Horloge")->text().isEmpty());
        QVERIFY(!m_f->c<QLabel>("Label_Date")->text().isEmpty());
        auto* transfer = m_f->c<ColorProgress>("ColorProgress_Transfert");
        QCOMPARE(transfer->maxValue(), 72005);
        QCOMPARE(transfer->foreColor(), QColor(128, 111, 176));
        // Nothing touched the line while the window opened.
        QCOMPARE(m_f->line->openCount(), 0);
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

    void resetDisplay()
    {
        auto* start = m_f->c<QSlider>("TrackBar_DebutMesures");
        auto* duration = m_f->c<QSlider>("TrackBar_DureeMesures");
        start->setValue(77400);
        duration->setValue(7200);
        m_f->c<QAbstractButton>("RadioButton_AcquisitionEnContinu")->click();
        QVERIFY(!m_f->c<QWidget>("BoutonRouge")->isHidden());
        m_f->c<ColorProgress>("ColorProgress_OccupationMemoire")->setMaxValue(100);
        m_f->c<ColorProgress>("ColorProgress_OccupationMemoire")->setProgress(50);
        ChartFeed& chart = m_f->window->acquisitionPage().chartFeed();
        chart.addPoint(1.0, 1000.0);
        chart.addPoint(2.0, 2000.0);

        m_f->window->resetDisplay();

        QCOMPARE(start->value(), 0);
        QCOMPARE(duration->value(), 0);
        QVERIFY(!m_f->c<QAbstractButton>("RadioButton_AcquisitionEnContinu")->isChecked());
        QVERIFY(!m_f->c<QAbstractButton>("RadioButton_AcquisitionCommandee")->isChecked());
        QVERIFY(m_f->c<QWidget>("BoutonRouge")->isHidden());
        QCOMPARE(m_f->c<ColorProgress>("ColorProgress_OccupationMemoire")->progress(), 0);
        QCOMPARE(chart.pointCount(), 0);
        const struct {
            const char* name;
            const char* text;
        } texts[] = {
            {"Label_ResteEnregistrementMemoire", "Evaluation du temps d'enregistrement restant"},
            {"Label_NombreEnregistrementsMemoire", "000"},
            {"Label_JourDesMesures", "12/07/2010"},
            {"Edit_DebutMesures", "09:00:00"},
            {"Edit_DureeMesures", "03:00:00"},
            {"Label_FinMesures", "(Fin 00:00:00 TU)"},
        };
        for (const auto& t : texts)
            QCOMPARE(textOf(m_f->c<QWidget>(t.name)), QString::fromUtf8(t.text));
    }

    void closeWithoutPortSendsNothingAndClosesTheViewer()
    {
        MainWindow& form = *m_f->window;
        form.show();
        form.viewer().show();
        QVERIFY(form.close());
        QVERIFY(!form.viewer().isVisible());
        QVERIFY(!m_f->session().isPortOpen());
        QCOMPARE(m_f->line->openCount(), 0);
        QCOMPARE(m_f->line->written(), QByteArray());
        QVERIFY(m_f->prompts.messages().isEmpty());
    }

    // Readings still in the log's buffer reach the disk when the window
    // closes or disconnects; the instrument hears "$Q" and the port closes.
    void closeAndDisconnectPutTheLogOnDisk_data()
    {
        QTest::addColumn<bool>("closeTheWindow");
        QTest::newRow("close") << true;
        QTest::newRow("disconnect") << false;
    }

    void closeAndDisconnectPutTheLogOnDisk()
    {
        QFETCH(bool, closeTheWindow);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("journal.csv"));
        const QByteArray expected = logTwentyReadings(log);

        if (closeTheWindow)
            QVERIFY(m_f->window->close());
        else
            m_f->c<QAbstractButton>("BitBtn_Connexion")->click();
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
        QVERIFY(!m_f->session().isLiveLogOpen());
        QCOMPARE(m_f->line->written(), QByteArray("$Q\r\n"));
        QVERIFY(!m_f->session().isPortOpen());
        QVERIFY(!m_f->line->isOpen());
        QVERIFY(m_f->prompts.messages().isEmpty());
        QVERIFY(m_f->prompts.saveQuestions.isEmpty());
    }

    // When those last readings cannot be written (the disk is full), the
    // user is told which file misses them; the window still closes or
    // disconnects.
    void lastFlushFailingIsReported_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("close") << "close";
        QTest::newRow("disconnect") << "disconnect";
        QTest::newRow("cable pulled") << "lost";
    }

    void lastFlushFailingIsReported()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("journal.csv"));
        logTwentyReadings(log);
        {
            // The file may keep its header and nothing more.
            test::FileSizeLimit full(qsizetype(strlen("Date;Light\r\n")));
            QVERIFY(full.isSet());
            if (end == QLatin1String("close")) {
                QVERIFY(m_f->window->close());
            } else if (end == QLatin1String("disconnect")) {
                m_f->c<QAbstractButton>("BitBtn_Connexion")->click();
            } else {
                m_f->line->vanish();
                QTRY_VERIFY_WITH_TIMEOUT(!m_f->session().isPortOpen(), 5000);
                QTRY_VERIFY_WITH_TIMEOUT(!m_f->session().isLiveLogOpen(), 5000);
            }
        }
        QVERIFY(!m_f->session().isLiveLogOpen());
        QVERIFY(!m_f->session().isPortOpen());
        const QStringList told = m_f->prompts.warnings.filter(QStringLiteral("journal.csv"));
        QVERIFY2(told.size() == 1, qPrintable(m_f->prompts.messages().join('\n')));
        QVERIFY2(told[0].contains(QStringLiteral("les dernières mesures")), qPrintable(told[0]));
        QVERIFY(!m_f->c<QCheckBox>("CheckBox_AcquisitionDans1Fichier")->isChecked());
#else
        QSKIP("file size limits are a POSIX facility");
#endif
    }

private:
    // Connects, opens the live log `log` and plots twenty readings, which
    // stay in the log's buffer; returns the log's whole expected content.
    QByteArray logTwentyReadings(const QString& log)
    {
        MainWindow& form = *m_f->window;
        form.show();
        if (!m_f->connect())
            return "<not connected>";
        m_f->c<QAbstractButton>("RadioButton_AcquisitionCommandee")->click();
        m_f->prompts.files << log;
        m_f->c<QAbstractButton>("CheckBox_AcquisitionDans1Fichier")->click();
        if (!m_f->session().isLiveLogOpen() || !m_f->session().pressRedButton(true, false))
            return "<no log>";
        m_f->line->takeWritten();

        QByteArray expected = "Date;Light\r\n";
        QByteArray wire;
        for (int i = 1; i <= 20; ++i) {
            wire += acquisitionMarker() + QByteArray("\x00\x00", 2) + char(i) + QByteArray("\x00\x01", 2) + char(i);
            expected += QByteArray::number(i) + ';' + QByteArray::number(256 + i) + "\r\n";
        }
        m_f->line->inject(wire);
        if (!QTest::qWaitFor([&] { return form.acquisitionPage().chartFeed().pointCount() == 20; }, 5000))
            return "<readings not plotted>";
        return expected;
    }

    std::unique_ptr<WindowFixture> m_f;
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
