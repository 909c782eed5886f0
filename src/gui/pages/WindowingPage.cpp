/*
 * Lets the user set a measurement window of day, start and duration and sends it to the
 * instrument. The two sliders hold start and duration in seconds; followStart and followDuration
 * copy a slider's position into its read-only edit and refresh the end label, and a changed edit
 * text emits windowChanged. showConfiguration fills the controls from a reply and marks what they
 * cannot hold; a new choice of that value lifts its mark, which writeConfiguration tests before it
 * sends. What is sent is the text on screen, not the slider positions.
 */
#include "gui/pages/WindowingPage.h"

#include "core/base/Text.h"
#include "core/protocol/TimeTexts.h"
#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/eclipse/EclipseDialog.h"
#include "gui/guide/GuideSections.h"
#include "gui/widgets/ArrowButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace kavorn {

using namespace look;

namespace {

ArrowButton* arrow(QWidget* parent, const char* name, const QRect& geometry, ArrowButton::Direction direction)
{
    auto* a = new ArrowButton(direction, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setGeometry(geometry);
    return a;
}

// One slider unit is one second, so a tick and a page step each span 3600 s, one hour. QSlider
// clamps to its range, and showConfiguration relies on that to find values that are too large.
QSlider* trackBar(QWidget* parent, const char* name, int maximum)
{
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(18, 8, 360, 20);
    t->setRange(0, maximum);
    t->setTickInterval(3600);
    t->setTickPosition(QSlider::TicksBelow);
    t->setPageStep(3600);
    t->setValue(0);
    return t;
}

QLineEdit* timeEdit(QWidget* parent, const char* name, const QColor& colour)
{
    auto* e = new QLineEdit(QStringLiteral("--:--:--"), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(152, 36, 56, 22);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(arial(11, true));
    setTextColor(e, colour);
    // The edits show the track bars and take no typing, deleting or pasting.
    e->setReadOnly(true);
    return e;
}

}  // namespace

// The page keeps references to the session and the prompts, so both must outlive it.
WindowingPage::WindowingPage(InstrumentSession& session, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_session(session), m_prompts(prompts), m_memoryField(QString::fromLatin1(DefaultMemoryField))
{
    guide::setSection(*this, guide::Windowing);
    today = [] { return QDate::currentDate(); };
    buildControls();

    connect(m_dayButton, &QPushButton::clicked, this, &WindowingPage::chooseDay);
    connect(m_eclipseButton, &QPushButton::clicked, this, &WindowingPage::openEclipseDialog);
    // valueChanged comes only when the position really changes, so the setters and step also call
    // the follow method themselves.
    connect(m_startBar, &QSlider::valueChanged, this, &WindowingPage::followStart);
    connect(m_durationBar, &QSlider::valueChanged, this, &WindowingPage::followDuration);
    connect(m_startLeft, &ArrowButton::clicked, this, [this] { step(m_startBar, -1); });
    connect(m_startRight, &ArrowButton::clicked, this, [this] { step(m_startBar, +1); });
    connect(m_durationLeft, &ArrowButton::clicked, this, [this] { step(m_durationBar, -1); });
    connect(m_durationRight, &ArrowButton::clicked, this, [this] { step(m_durationBar, +1); });
    // textChanged comes only with a real change of text.
    connect(m_startEdit, &QLineEdit::textChanged, this, &WindowingPage::windowChanged);
    connect(m_durationEdit, &QLineEdit::textChanged, this, &WindowingPage::windowChanged);
}

void WindowingPage::buildControls()
{
    setObjectName(names::WindowingTab);
    const QFont smallBold = arial(11, true);

    m_dayButton = controls::button(this, names::DayButton, QRect(24, 18, 103, 25), QStringLiteral("Jour des mesures"),
                                   arial(11, false));
    // "dd/mm/yyyy" at 16 pixels needs more than the design width.
    m_dayLabel = controls::label(this, names::DayLabel, QRect(148, 23, 100, 20), QStringLiteral("--/--/----"),
                                 arial(16, true), clMaroon);

    const auto start = controls::group(this, names::StartGroup, QRect(4, 62, 400, 84),
                                       QStringLiteral("Heure du début des mesures "), smallBold);
    m_startLeft = arrow(start.client, names::StartLeftArrow, QRect(0, 8, 18, 20), ArrowButton::Direction::Left);
    m_startBar = trackBar(start.client, names::StartBar, LatestStartSeconds);
    m_startRight = arrow(start.client, names::StartRightArrow, QRect(378, 8, 18, 20), ArrowButton::Direction::Right);
    m_startEdit = timeEdit(start.client, names::StartEdit, clMaroon);
    controls::label(start.client, names::StartZoneLabel, QRect(216, 39, 15, 15), QStringLiteral("TU"), smallBold,
                    clMaroon);

    const auto duration = controls::group(this, names::DurationGroup, QRect(6, 158, 400, 101),
                                          QStringLiteral("Durée des mesures "), smallBold);
    m_durationLeft =
        arrow(duration.client, names::DurationLeftArrow, QRect(0, 8, 18, 20), ArrowButton::Direction::Left);
    m_durationBar = trackBar(duration.client, names::DurationBar, LongestDurationSeconds);
    m_durationRight =
        arrow(duration.client, names::DurationRightArrow, QRect(378, 8, 18, 20), ArrowButton::Direction::Right);
    m_durationEdit = timeEdit(duration.client, names::DurationEdit, clGreen);
    // "Fin 28:29:59 TU" and "(Fin --:--:-- TU)" need more than the design width.
    m_endLabel = controls::label(duration.client, names::EndLabel, QRect(214, 39, 120, 15),
                                 QStringLiteral("(Fin --:--:-- TU)"), smallBold, clMaroon);
    m_capacityLabel = controls::label(duration.client, names::CapacityLabel, QRect(100, 65, 160, 15),
                                      QStringLiteral("Capacité mémoire dépassée"), smallBold, clRed);
    m_capacityLabel->setVisible(false);

    // In the free space right of the day, on the day button's line.
    m_eclipseButton = controls::button(this, names::EclipseButton, QRect(300, 18, 100, 25), QStringLiteral("Éclipse…"),
                                       arial(11, false));
    m_eclipseButton->setToolTip(
        QStringLiteral("Régler la fenêtre sur les contacts d'une éclipse de Soleil en un lieu"));
}

// Reads the texts shown, not the sliders, so a received text that was not understood comes back
// unchanged. writeConfiguration must therefore test the marks before it uses this.
MeasurementWindowTexts WindowingPage::windowTexts() const
{
    return {m_dayLabel->text(), m_startEdit->text(), m_durationEdit->text()};
}

QString WindowingPage::endText() const
{
    return m_endLabel->text();
}

// Start and duration are each rewritten from the clamped slider position and compared with the
// text received. A duration of 05:00:00, 18000 s, is held at 16200 s and rewritten as 04:30:00;
// the texts differ, so the received one is put back and marked. Setting the edits can emit
// windowChanged, so a caller that tracks changes must settle its own state after this call.
void WindowingPage::showConfiguration(const ConfigurationReply& reply)
{
    m_dayLabel->setText(reply.day);
    // A day that is no date ("1a/03/2015") is shown as received, marked.
    if (reply.dayUnderstood) {
        markDayUnderstood();
    } else {
        m_dayNotUnderstood = reply.day;
        setTextColor(m_dayLabel, clRed);
        m_dayLabel->setToolTip(QStringLiteral(
            "Jour reçu du photomètre non compris : choisissez le jour avant d'écrire la configuration."));
    }
    // The track bars hold the values within their ranges; the edits are then
    // written again from the positions. A value the bar cannot hold as
    // received ("99:99:99", a duration past 04:30:00) stays shown as received
    // and marked, and nothing is written until the user sets it.
    m_startEdit->setText(reply.startText);
    m_startBar->setValue(reply.startSeconds);
    // Needed even when setValue moved nothing: it lifts a mark left by an earlier reply, so the
    // tests below see this reply alone.
    followStart();
    if (!reply.startUnderstood || m_startEdit->text() != reply.startText)
        markNotUnderstood(m_startEdit, m_startNotUnderstood, reply.startText);
    m_durationEdit->setText(reply.durationField);
    m_durationBar->setValue(reply.durationSeconds);
    // Tests the capacity with the clamped position, even when the received text is put back just
    // after.
    followDuration();
    if (!reply.durationUnderstood || m_durationEdit->text() != reply.durationField)
        markNotUnderstood(m_durationEdit, m_durationNotUnderstood, reply.durationField);
    // With either value marked there is no end to compute, so the sum that followDuration just
    // wrote gives way to dashes.
    if (!m_startNotUnderstood.isEmpty() || !m_durationNotUnderstood.isEmpty())
        m_endLabel->setText(QStringLiteral("(Fin --:--:-- TU)"));
}

void WindowingPage::markNotUnderstood(QLineEdit* edit, QString& mark, const QString& received)
{
    edit->setText(received);
    mark = received;
    setTextColor(edit, clRed);
    edit->setToolTip(QStringLiteral("Valeur du photomètre non comprise : réglez-la avant d'écrire la configuration."));
}

// Runs on every slider change; the empty mark ends it early, so colour and tooltip are touched
// only when a mark is lifted. `colour` must be the one the edit was created with.
void WindowingPage::markUnderstood(QLineEdit* edit, QString& mark, const QColor& colour)
{
    if (mark.isEmpty())
        return;
    mark.clear();
    setTextColor(edit, colour);
    edit->setToolTip(QString());
}

void WindowingPage::markDayUnderstood()
{
    if (m_dayNotUnderstood.isEmpty())
        return;
    m_dayNotUnderstood.clear();
    setTextColor(m_dayLabel, clMaroon);
    m_dayLabel->setToolTip(QString());
}

// Ends in one of two signals: writeRefused with a reason, or windowWritten once the session
// reports success. The marks are tested in the order day, start, duration, so when several are set
// only the first is named, and the next one shows up at the next attempt.
void WindowingPage::writeConfiguration()
{
    const QString notUnderstood =
        !m_dayNotUnderstood.isEmpty()
            ? QStringLiteral(
                  "Le jour « %1 » reçu du photomètre n'est pas compris : choisissez-le avant d'écrire la "
                  "configuration.")
                  .arg(printableText(m_dayNotUnderstood))
        : !m_startNotUnderstood.isEmpty()
            ? QStringLiteral(
                  "L'heure de début « %1 » reçue du photomètre n'est pas comprise : réglez-la avant "
                  "d'écrire la configuration.")
                  .arg(printableText(m_startNotUnderstood))
        : !m_durationNotUnderstood.isEmpty()
            ? QStringLiteral(
                  "La durée « %1 » reçue du photomètre n'est pas comprise : réglez-la avant d'écrire la "
                  "configuration.")
                  .arg(printableText(m_durationNotUnderstood))
            : QString();
    if (!notUnderstood.isEmpty()) {
        emit writeRefused(QStringLiteral("Configuration non envoyée"), notUnderstood);
        return;
    }
    if (const Result<> sent = m_session.writeConfiguration(windowTexts(), m_memoryField); !sent) {
        emit writeRefused(QStringLiteral("Configuration non envoyée"), sent.reason());
        return;
    }
    emit windowWritten();
}

void WindowingPage::chooseDay()
{
    // Cancelling picks today.
    setDay(m_prompts.chooseDay(today()));
}

// A label has no change signal, so the texts are compared here, before setText makes them equal.
// The signal goes out first: a slot called directly still reads the old day from windowTexts.
// Choosing the day already shown emits nothing.
void WindowingPage::setDay(const QDate& day)
{
    const QString text = instrumentDayText(day);
    if (text != m_dayLabel->text())
        emit windowChanged();
    markDayUnderstood();
    m_dayLabel->setText(text);
}

void WindowingPage::setStartSeconds(qint32 seconds)
{
    m_startBar->setValue(seconds);
    followStart();
}

// setValue clamps, and stays silent when the position does not move. If a received 05:00:00 left
// the slider at 16200 and 16200 is now chosen, only the direct call lifts the mark and shows
// 04:30:00.
void WindowingPage::setDurationSeconds(qint32 seconds)
{
    m_durationBar->setValue(seconds);
    followDuration();
}

void WindowingPage::openEclipseDialog()
{
    if (m_eclipseDialog != nullptr) {
        m_eclipseDialog->raise();
        m_eclipseDialog->activateWindow();
        return;
    }
    m_eclipseDialog = new EclipseDialog(today(), this);
    m_eclipseDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The memory left is known once the instrument's configuration was read.
    if (m_session.configurationReadSinceConnection())
        m_eclipseDialog->setRemainingSeconds(m_session.remainingRecordingSeconds());
    // Goes through the setters so that marks are lifted, the slider ranges hold and the capacity
    // is tested for the new duration.
    connect(m_eclipseDialog, &EclipseDialog::windowApplied, this,
            [this](const QDate& day, qint32 start, qint32 duration) {
                setDay(day);
                setStartSeconds(start);
                setDurationSeconds(duration);
            });
    // Window-modal without blocking: the page stays in view behind it.
    m_eclipseDialog->open();
}

void WindowingPage::followStart()
{
    markUnderstood(m_startEdit, m_startNotUnderstood, clMaroon);
    m_startEdit->setText(durationText(m_startBar->value(), false));
    updateEndLabel();
}

// A duration equal to the time left fits: with 10800 s left, 10800 passes and 10801 shows the
// warning. The slider keeps the value either way, and durationChecked is emitted on each run, even
// when the answer stays the same.
void WindowingPage::followDuration()
{
    const bool fits = m_durationBar->value() <= m_session.remainingRecordingSeconds();
    m_capacityLabel->setVisible(!fits);
    emit durationChecked(fits);
    markUnderstood(m_durationEdit, m_durationNotUnderstood, clGreen);
    m_durationEdit->setText(durationText(m_durationBar->value(), false));
    updateEndLabel();
}

// The largest sum, 86399 + 16200 = 102599 s, has to read 28:29:59, so the hours must not wrap at
// 24.
void WindowingPage::updateEndLabel()
{
    // The plain sum: a window that runs past midnight ends at "Fin 28:29:59 TU".
    m_endLabel->setText(QStringLiteral("Fin ") + durationText(m_startBar->value() + m_durationBar->value(), false)
                        + QStringLiteral(" TU"));
}

// At an end of the range setValue changes nothing and emits nothing; the direct call still lifts a
// mark, so one click accepts the clamped value. A slider other than m_startBar is taken for the
// duration's.
void WindowingPage::step(QSlider* bar, int delta)
{
    bar->setValue(bar->value() + delta);
    if (bar == m_startBar)
        followStart();
    else
        followDuration();
}

// The fixed texts must come after the setValue calls, since a slider that moves runs its follow
// method and overwrites its edit and the end label. They do not match the sliders, which stand at
// 0: a click on the start's right arrow from here gives 00:00:01.
void WindowingPage::resetDisplay()
{
    markDayUnderstood();
    markUnderstood(m_startEdit, m_startNotUnderstood, clMaroon);
    markUnderstood(m_durationEdit, m_durationNotUnderstood, clGreen);
    m_dayLabel->setText(QStringLiteral("12/07/2010"));
    m_startBar->setValue(0);
    m_startEdit->setText(QStringLiteral("09:00:00"));
    m_durationBar->setValue(0);
    m_durationEdit->setText(QStringLiteral("03:00:00"));
    m_endLabel->setText(QStringLiteral("(Fin 00:00:00 TU)"));
}

}  // namespace kavorn
