// "Éclipse…" on the "Fenêtrage" page of the real main window: the dialog
// computes the contacts at the place typed, and "Appliquer" puts its window
// on the page as if it had been edited there.

#include "support/PublishedContacts.h"
#include "support/SunsetAlmanac.h"
#include "support/WindowFixture.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/EclipseWindow.h"
#include "core/protocol/TimeTexts.h"
#include "gui/ObjectNames.h"
#include "gui/eclipse/EclipseDialog.h"
#include "gui/pages/WindowingPage.h"

#include <QCheckBox>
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

// Drives the eclipse dialog through its widgets and reads the outcome back from the dialog's
// labels, its plan and the page's fields. The struct below builds the main window with a fixed
// current date and no remembered place; a test then opens the dialog, types a place and looks at
// the texts, which follow the fields with no separate compute step. Clicking the apply button
// carries the planned window to the page, where start, duration and end are compared as seconds of
// the day. Published contacts and an almanac sunset serve as references, so the dialog is not
// checked merely against itself.
struct EclipseWindow : WindowFixture {
    EclipseWindow()
    {
        // The dialog keeps the last place in the settings, which outlive a window. Without this
        // removal a place typed by an earlier test would be restored, and the check that nothing
        // can be applied before a place is given would fail.
        QSettings().remove(EclipseDialog::SettingsGroup);
        // One hour, in milliseconds: far longer than a test lasts, so this timer does not fire in
        // the middle of the checks.
        c<QTimer>(names::CommentTimer)->setInterval(3600 * 1000);
        // Must be set before the dialog opens, since the preselected eclipse depends on it. From 1
        // March 2026 the next one is that of 12 August 2026, whatever day the tests run.
        page().today = [] { return QDate(2026, 3, 1); };
    }

    WindowingPage& page() { return window->windowingPage(); }

    // The click returns with the dialog still open, so a test can go on typing in it. The page
    // gives the pointer and resets it to null once the dialog has closed: ask again after applying
    // instead of keeping the old one.
    EclipseDialog* openDialog()
    {
        c<QPushButton>(names::EclipseButton)->click();
        return page().eclipseDialog();
    }

    // Reads a page field by object name whether it is a label, like the day, or an edit, like the
    // start. The label is tried first with a search that may find nothing; the line edit is the
    // fallback.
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
    // 3.6 minutes are 3.6 / 60 = 0.06 degree, so this is 42.06°, the value expected when the
    // dialog is reopened.
    control<QLineEdit>(dialog, names::LatitudeEdit)->setText(QStringLiteral("42°03.6'"));
    control<QComboBox>(dialog, names::LatitudeHemisphereBox)->setCurrentIndex(0);  // N
    // Decimal degrees here, unlike the latitude, so both ways of typing are exercised. The number
    // stays positive: the box below gives the west.
    control<QLineEdit>(dialog, names::LongitudeEdit)->setText(QStringLiteral("3.52"));
    control<QComboBox>(dialog, names::LongitudeHemisphereBox)->setCurrentIndex(1);  // W
    control<QSpinBox>(dialog, names::HeightBox)->setValue(894);
}

// "hh:mm:ss" (or "hh:mm:ss.s") as seconds of the day; -1 when unreadable.
double secondsOfDay(const QString& text)
{
    // The length picks the format: "hh:mm:ss" has 8 characters, and anything longer is read with a
    // fraction of a second.
    const QTime time =
        QTime::fromString(text, text.size() > 8 ? QStringLiteral("HH:mm:ss.z") : QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : -1;
}

// The published instant of a contact at Covarrubias, as seconds of the day.
double published(int contact)
{
    // The date is dropped, so the result compares only with times of the same day. Contacts count
    // from 0 in the order of the dialog's labels: 2 is the maximum, 3 the third contact.
    return publishedInstant(test::Covarrubias, contact).time().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace

class TestEclipseDialog : public QObject {
    Q_OBJECT
private slots:
    void buttonSitsClearOfThePagesControls()
    {
        EclipseWindow f;
        f.window->show();
        f.c<QTabWidget>(names::PageTabs)->setCurrentWidget(&f.page());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QPushButton* button = f.c<QPushButton>(names::EclipseButton);
        QCOMPARE(button->text(), QStringLiteral("Éclipse…"));
        QCOMPARE(button->parentWidget(), &f.page());
        // Direct children only: geometry() is relative to the parent, so rectangles can be
        // compared between siblings but not with widgets nested deeper.
        for (QWidget* other : f.page().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != button)
                QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
        // Avoiding the siblings is not enough: a button partly outside the page would be clipped.
        QVERIFY(f.page().rect().contains(button->geometry()));
    }

    void appliquerPutsTheWindowOnThePage()
    {
        EclipseWindow f;
        EclipseDialog* dialog = f.openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        // The next eclipse from the page's today is selected.
        QCOMPARE(control<QComboBox>(*dialog, names::EclipseList)->currentText(), QStringLiteral("12/08/2026, totale"));
        // The catalogue lists the whole table, from the eclipse of March 2015.
        const QComboBox* list = control<QComboBox>(*dialog, names::EclipseList);
        QCOMPARE(list->count(), 46);
        QCOMPARE(list->itemText(0), QStringLiteral("20/03/2015, totale"));
        QCOMPARE(list->itemText(45), QStringLiteral("02/09/2035, totale"));
        QVERIFY(!control<QPushButton>(*dialog, names::ApplyButton)->isEnabled());  // no place yet
        typeCovarrubias(*dialog);

        QCOMPARE(control<QLabel>(*dialog, names::EclipseKindLabel)->text(), QStringLiteral("totale"));
        // The contacts shown are the published ones (the last, after sunset, is not given).
        const char* const contactLabels[5] = {names::FirstContactLabel, names::SecondContactLabel, names::MaximumLabel,
                                              names::ThirdContactLabel, names::FourthContactLabel};
        for (int k = 0; k < 5; ++k) {
            const QString shown = control<QLabel>(*dialog, contactLabels[k])->text();
            // The first ten characters are the time with tenths, "hh:mm:ss.s"; the fixed text
            // follows. This is checked even for a contact with no published time.
            QVERIFY2(shown.mid(10).startsWith(QStringLiteral(" TU, Soleil à ")), qPrintable(shown));
            if (test::Covarrubias.contacts[size_t(k)] == nullptr)
                continue;
            // Empty when the shown text gives no usable time, hence the test of the optional
            // before its value.
            const std::optional<double> off = secondsFromPublished(test::Covarrubias, k, shown);
            QVERIFY2(off && qAbs(*off) <= ContactToleranceSeconds, qPrintable(shown));
        }
        QVERIFY(
            control<QLabel>(*dialog, names::FirstContactLabel)->text().endsWith(QStringLiteral(", Soleil à 18.2°")));
        QVERIFY(control<QLabel>(*dialog, names::FourthContactLabel)
                    ->text()
                    .endsWith(QStringLiteral(", Soleil à -1.4° (sous l'horizon)")));
        // No published time exists for this contact, so it is only required to come after the
        // third. The value is kept as the reference for the window's end.
        const double lastShown = secondsOfDay(control<QLabel>(*dialog, names::FourthContactLabel)->text().left(10));
        QVERIFY(lastShown > published(3));
        QCOMPARE(control<QLabel>(*dialog, names::EclipseMagnitudeLabel)->text(), QStringLiteral("1.015"));
        QCOMPARE(control<QLabel>(*dialog, names::EclipseObscurationLabel)->text(), QStringLiteral("100.0 %"));
        QCOMPARE(control<QLabel>(*dialog, names::EclipseDurationLabel)->text(), QStringLiteral("1 min 45 s"));

        // Has to exist before the click, or the signal sent while applying would be missed.
        QSignalSpy changed(&f.page(), &WindowingPage::windowChanged);
        control<QPushButton>(*dialog, names::ApplyButton)->click();
        QCOMPARE(f.pageText(names::DayLabel), QStringLiteral("12/08/2026"));
        // From the first contact less 10 minutes to the last plus 10 minutes,
        // to the second.
        const double start = secondsOfDay(f.pageText(names::StartEdit));
        const double end = start + secondsOfDay(f.pageText(names::DurationEdit));
        // One second more than the contact tolerance, because the page holds whole seconds.
        QVERIFY2(qAbs(start - (published(0) - 600)) <= ContactToleranceSeconds + 1,
                 qPrintable(f.pageText(names::StartEdit)));
        // Measured from the dialog's own last contact, so rounding to the second is the only
        // difference allowed.
        QVERIFY2(qAbs(end - (lastShown + 600)) <= 1, qPrintable(f.pageText(names::DurationEdit)));
        QCOMPARE(f.page().windowTexts().start, f.pageText(names::StartEdit));
        QCOMPARE(f.pageText(names::EndLabel), QStringLiteral("Fin %1 TU").arg(durationText(int(end), false)));
        QVERIFY(!changed.isEmpty());  // written by the user as any edit
        // The dialog may go away only once events are processed, so this waits. Reopening sooner
        // could hand back the dialog being closed.
        QTRY_VERIFY(f.page().eclipseDialog() == nullptr);

        // The place is there again next time.
        EclipseDialog* again = f.openDialog();
        QVERIFY(again != nullptr);
        // The place comes back in decimal degrees with four decimals, however it was typed, and
        // the hemisphere stays in its box.
        QCOMPARE(control<QLineEdit>(*again, names::LatitudeEdit)->text(), QStringLiteral("42.0600"));
        QCOMPARE(control<QComboBox>(*again, names::LatitudeHemisphereBox)->currentText(), QStringLiteral("N"));
        QCOMPARE(control<QLineEdit>(*again, names::LongitudeEdit)->text(), QStringLiteral("3.5200"));
        QCOMPARE(control<QComboBox>(*again, names::LongitudeHemisphereBox)->currentText(), QStringLiteral("W"));
        QCOMPARE(control<QSpinBox>(*again, names::HeightBox)->value(), 894);
        again->reject();
    }

    // Connected to an instrument with 776 s of recording left: the window
    // is cut to it, centred on greatest eclipse, and fits.
    void windowCutToTheMemoryLeft()
    {
        EclipseWindow f;
        QVERIFY(f.connect(reply("007", "1600000", "14/03/2015", "21:30:00", "02:00:00")));
        EclipseDialog* dialog = f.openDialog();
        QVERIFY(dialog != nullptr);
        typeCovarrubias(*dialog);
        QVERIFY(dialog->plan().cut());
        // 776 s = 12 × 60 + 56, hence 00:12:56.
        QVERIFY(control<QLabel>(*dialog, names::EclipseCutLabel)->text().contains(QStringLiteral("(00:12:56)")));

        control<QPushButton>(*dialog, names::ApplyButton)->click();
        QCOMPARE(f.pageText(names::DurationEdit), QStringLiteral("00:12:56"));
        QVERIFY(!f.c<QLabel>(names::CapacityLabel)->isVisible());
        // Centred on greatest eclipse, as published.
        const double start = secondsOfDay(f.pageText(names::StartEdit));
        // 388 is half of 776: start plus 388 is the middle of the window, compared with the
        // published maximum.
        QVERIFY2(qAbs(start + 388 - published(2)) <= ContactToleranceSeconds + 1,
                 qPrintable(f.pageText(names::StartEdit)));
    }

    // At 36° N 10° E the Sun sets an hour before the last contact: the
    // dialog says so, and its box ends the window at sunset.
    void contactsAfterSunsetAndTheWindowEndedThere()
    {
        EclipseWindow f;
        EclipseDialog* dialog = f.openDialog();
        auto* endAtSunset = control<QCheckBox>(*dialog, names::EndAtSunsetBox);
        auto* horizon = control<QLabel>(*dialog, names::EclipseHorizonLabel);
        // Erie sees the whole eclipse of 2024 in daylight: nothing to say or offer.
        auto* eclipses = control<QComboBox>(*dialog, names::EclipseList);
        // The items carry their date as data, so an eclipse is selected by day and not by its
        // position in the list.
        eclipses->setCurrentIndex(eclipses->findData(test::Erie.day));
        control<QLineEdit>(*dialog, names::LatitudeEdit)->setText(QString::number(test::Erie.latitude));
        control<QLineEdit>(*dialog, names::LongitudeEdit)->setText(QString::number(test::Erie.longitude));
        // Shows that the place was accepted, so the empty text checked next means there is nothing
        // to say, not that nothing was computed.
        QVERIFY(control<QPushButton>(*dialog, names::ApplyButton)->isEnabled());
        QCOMPARE(horizon->text(), QString());
        QVERIFY(!endAtSunset->isEnabled());

        eclipses->setCurrentIndex(eclipses->findData(QDate(2026, 8, 12)));
        // The hemisphere can also be typed as a letter after the number.
        control<QLineEdit>(*dialog, names::LatitudeEdit)->setText(QStringLiteral("36 N"));
        control<QLineEdit>(*dialog, names::LongitudeEdit)->setText(QStringLiteral("10 E"));
        QVERIFY(control<QLabel>(*dialog, names::FourthContactLabel)
                    ->text()
                    .endsWith(QStringLiteral(", Soleil à -13.5° (sous l'horizon)")));
        const QString said = horizon->text();
        QVERIFY2(said.startsWith(QStringLiteral("Le Soleil se couche à "))
                     && said.contains(QStringLiteral("le 4e contact"))
                     && said.endsWith(QStringLiteral("lieu Soleil couché.")),
                 qPrintable(said));
        // The sunset said is the almanac's.
        const QDateTime first = QDateTime(
            QDate(2026, 8, 12),
            QTime::fromString(control<QLabel>(*dialog, names::FirstContactLabel)->text().left(10), "HH:mm:ss.z"),
            Qt::UTC);
        const QDateTime last = QDateTime(
            QDate(2026, 8, 12),
            QTime::fromString(control<QLabel>(*dialog, names::FourthContactLabel)->text().left(10), "HH:mm:ss.z"),
            Qt::UTC);
        const std::optional<QDateTime> sunset = almanacSunset(first, last, 36, 10);
        QVERIFY(sunset.has_value());
        // "Le Soleil se couche à " is 22 characters long, so the ten that follow are the time with
        // its tenths.
        const double sunsetShown = secondsOfDay(said.mid(22, 10));
        QVERIFY2(qAbs(sunsetShown - sunset->time().msecsSinceStartOfDay() / 1000.0) <= SunsetToleranceSeconds,
                 qPrintable(said));

        QVERIFY(endAtSunset->isEnabled());
        QVERIFY(!endAtSunset->isChecked());
        // Read before the box is ticked, because ticking it changes the plan.
        const qint32 wholeDuration = dialog->plan().durationSeconds;
        endAtSunset->setChecked(true);
        QVERIFY(dialog->plan().ok());
        QVERIFY2(control<QLabel>(*dialog, names::EclipseCutLabel)
                     ->text()
                     .startsWith(QStringLiteral("La fenêtre finit au coucher du Soleil")),
                 qPrintable(control<QLabel>(*dialog, names::EclipseCutLabel)->text()));
        control<QPushButton>(*dialog, names::ApplyButton)->click();
        const double start = secondsOfDay(f.pageText(names::StartEdit));
        const double end = start + secondsOfDay(f.pageText(names::DurationEdit));
        // The window ends on a whole second, not before the sunset shown: a sunset at 20.3 s gives
        // an end at 21 s, 0.7 s later. The limit leaves a tenth beyond one second for the rounding
        // of the time shown.
        QVERIFY2(end >= sunsetShown && end - sunsetShown < 1.1, qPrintable(f.pageText(names::EndLabel)));
        // The whole window ran ten minutes past the last contact, itself about an hour after
        // sunset, so the cut must exceed 3600 s.
        QVERIFY(secondsOfDay(f.pageText(names::DurationEdit)) < wholeDuration - 3600);
    }

    void placeTheShadowMissesCannotBeApplied()
    {
        EclipseWindow f;
        // Read before the dialog opens, to prove at the end that cancelling left the page as it
        // was.
        const QString dayBefore = f.pageText(names::DayLabel);
        EclipseDialog* dialog = f.openDialog();
        // Buenos Aires, in daylight far south of the shadow.
        control<QLineEdit>(*dialog, names::LatitudeEdit)->setText(QStringLiteral("34.6 S"));
        // A minus sign is accepted in place of the letter W.
        control<QLineEdit>(*dialog, names::LongitudeEdit)->setText(QStringLiteral("-58.4"));
        QCOMPARE(control<QLabel>(*dialog, names::EclipseKindLabel)->text(),
                 QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu."));
        QVERIFY(!control<QPushButton>(*dialog, names::ApplyButton)->isEnabled());
        // A latitude past the pole reads as no place.
        control<QLineEdit>(*dialog, names::LatitudeEdit)->setText(QStringLiteral("95"));
        QVERIFY(control<QLabel>(*dialog, names::EclipseKindLabel)->text().startsWith(QStringLiteral("Indiquez")));
        dialog->reject();
        QCOMPARE(f.pageText(names::DayLabel), dayBefore);
    }
};

// Supplies a main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestEclipseDialog)
#include "test_eclipse_dialog.moc"
