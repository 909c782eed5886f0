// "Éclipse…" on the "Fenêtrage" page of the real main window: the dialog
// computes the contacts at the place typed, and "Appliquer" puts its window
// on the page as if it had been edited there.

#include "support/WindowFixture.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/EclipseWindow.h"
#include "core/protocol/TimeTexts.h"
#include "gui/eclipse/EclipseDialog.h"
#include "gui/pages/WindowingPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace kavorn;
using namespace kavorn::test;

namespace {

struct EclipseWindow : WindowFixture {
    EclipseWindow()
    {
        QSettings().remove(EclipseDialog::SettingsGroup);
        c<QTimer>("Timer_Commentaire")->setInterval(3600 * 1000);
        page().today = [] { return QDate(2026, 3, 1); };
    }

    WindowingPage& page() { return window->windowingPage(); }

    EclipseDialog* openDialog()
    {
        c<QPushButton>("Button_Eclipse")->click();
        return page().eclipseDialog();
    }

    QString pageText(const char* name) const
    {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return c<QLineEdit>(name)->text();
    }
};

// Covarrubias (Burgos), typed in degrees and minutes with the hemisphere boxes.
void typeCovarrubias(EclipseDialog& dialog)
{
    control<QLineEdit>(dialog, "Edit_Latitude")->setText(QStringLiteral("42°03.6'"));
    control<QComboBox>(dialog, "ComboBox_HemisphereLatitude")->setCurrentIndex(0);  // N
    control<QLineEdit>(dialog, "Edit_Longitude")->setText(QStringLiteral("3.52"));
    control<QComboBox>(dialog, "ComboBox_HemisphereLongitude")->setCurrentIndex(1);  // W
    control<QSpinBox>(dialog, "SpinBox_Altitude")->setValue(894);
}

const ObserverPlace Covarrubias{42.06, -3.52, 894};

}  // namespace

class TestEclipseDialog : public QObject {
    Q_OBJECT
private slots:
    void buttonSitsClearOfThePagesControls()
    {
        EclipseWindow f;
        f.window->show();
        f.c<QTabWidget>("PageControl_Parametres")->setCurrentWidget(&f.page());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QPushButton* button = f.c<QPushButton>("Button_Eclipse");
        QCOMPARE(button->text(), QStringLiteral("Éclipse…"));
        QCOMPARE(button->parentWidget(), &f.page());
        for (QWidget* other : f.page().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != button)
                QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
        QVERIFY(f.page().rect().contains(button->geometry()));
    }

    void appliquerPutsTheWindowOnThePage()
    {
        EclipseWindow f;
        EclipseDialog* dialog = f.openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        // The next eclipse from the page's today is selected.
        QCOMPARE(control<QComboBox>(*dialog, "ComboBox_Eclipse")->currentText(), QStringLiteral("12/08/2026, totale"));
        QVERIFY(!control<QPushButton>(*dialog, "Button_Appliquer")->isEnabled());  // no place yet
        typeCovarrubias(*dialog);

        const BesselianElements e = *eclipseOn(QDate(2026, 8, 12));
        const LocalCircumstances local = computeLocalCircumstances(e, Covarrubias);
        const EclipseWindowPlan plan = planEclipseWindow(local, DefaultEclipseMarginSeconds);
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseType")->text(), QStringLiteral("totale"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseC1")->text(),
                 contactTimeText(*local.First, e.Date) + QStringLiteral(", Soleil à 18.2°"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseC4")->text(),
                 contactTimeText(*local.Last, e.Date) + QStringLiteral(", Soleil à -1.4° (sous l'horizon)"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseMagnitude")->text(), QStringLiteral("1.015"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseObscuration")->text(), QStringLiteral("100.0 %"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseDuree")->text(), QStringLiteral("1 min 45 s"));

        QSignalSpy changed(&f.page(), &WindowingPage::windowChanged);
        control<QPushButton>(*dialog, "Button_Appliquer")->click();
        QCOMPARE(f.pageText("Label_JourDesMesures"), QStringLiteral("12/08/2026"));
        QCOMPARE(f.pageText("Edit_DebutMesures"), plan.Texts.Start);
        QCOMPARE(f.pageText("Edit_DureeMesures"), plan.Texts.Duration);
        QCOMPARE(f.page().windowTexts().Start, QStringLiteral("17:23:48"));  // first contact 17:33:48 UT
        QCOMPARE(f.pageText("Label_FinMesures"),
                 QStringLiteral("Fin %1 TU").arg(DurationText(plan.StartSeconds + plan.DurationSeconds, false)));
        QVERIFY(!changed.isEmpty());  // written by the user as any edit
        QTRY_VERIFY(f.page().eclipseDialog() == nullptr);

        // The place is there again next time.
        EclipseDialog* again = f.openDialog();
        QVERIFY(again != nullptr);
        QCOMPARE(control<QLineEdit>(*again, "Edit_Latitude")->text(), QStringLiteral("42.0600"));
        QCOMPARE(control<QComboBox>(*again, "ComboBox_HemisphereLatitude")->currentText(), QStringLiteral("N"));
        QCOMPARE(control<QLineEdit>(*again, "Edit_Longitude")->text(), QStringLiteral("3.5200"));
        QCOMPARE(control<QComboBox>(*again, "ComboBox_HemisphereLongitude")->currentText(), QStringLiteral("W"));
        QCOMPARE(control<QSpinBox>(*again, "SpinBox_Altitude")->value(), 894);
        again->reject();
    }

    // Connected to an instrument with 776 s of recording left: the window
    // is cut to it, centred on greatest eclipse, and fits.
    void windowCutToTheMemoryLeft()
    {
        EclipseWindow f;
        QVERIFY(f.connect(Reply("007", "1600000", "14/03/2015", "21:30:00", "02:00:00")));
        EclipseDialog* dialog = f.openDialog();
        QVERIFY(dialog != nullptr);
        typeCovarrubias(*dialog);
        QVERIFY(dialog->plan().cut());
        QVERIFY(control<QLabel>(*dialog, "Label_EclipseCoupure")->text().contains(QStringLiteral("(00:12:56)")));

        control<QPushButton>(*dialog, "Button_Appliquer")->click();
        QCOMPARE(f.pageText("Edit_DureeMesures"), QStringLiteral("00:12:56"));
        QVERIFY(!f.c<QLabel>("Label_CapaciteMemoire")->isVisible());
        // Centred on greatest eclipse (18:29:37.7 UT at Covarrubias).
        const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2026, 8, 12)), Covarrubias);
        const QTime start = QTime::fromString(f.pageText("Edit_DebutMesures"), QStringLiteral("HH:mm:ss"));
        QVERIFY(qAbs(start.addSecs(388).msecsTo(local.Greatest.Ut.time())) <= 1000);
    }

    void placeTheShadowMissesCannotBeApplied()
    {
        EclipseWindow f;
        const QString dayBefore = f.pageText("Label_JourDesMesures");
        EclipseDialog* dialog = f.openDialog();
        // Buenos Aires, in daylight far south of the shadow.
        control<QLineEdit>(*dialog, "Edit_Latitude")->setText(QStringLiteral("34.6 S"));
        control<QLineEdit>(*dialog, "Edit_Longitude")->setText(QStringLiteral("-58.4"));
        QCOMPARE(control<QLabel>(*dialog, "Label_EclipseType")->text(),
                 QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu."));
        QVERIFY(!control<QPushButton>(*dialog, "Button_Appliquer")->isEnabled());
        // A latitude past the pole reads as no place.
        control<QLineEdit>(*dialog, "Edit_Latitude")->setText(QStringLiteral("95"));
        QVERIFY(control<QLabel>(*dialog, "Label_EclipseType")->text().startsWith(QStringLiteral("Indiquez")));
        dialog->reject();
        QCOMPARE(f.pageText("Label_JourDesMesures"), dayBefore);
    }
};

QTEST_MAIN(TestEclipseDialog)
#include "test_eclipse_dialog.moc"
