#include "gui/pages/AcquisitionPage.h"

#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/guide/GuideSections.h"
#include "gui/pages/ChartFeed.h"
#include "gui/pages/LiveMarker.h"
#include "gui/widgets/RedButton.h"

#include <qcustomplot.h>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kavorn {

using namespace look;

namespace {

const QString ErrorTitle = QStringLiteral("Acquisition");

template <typename T>
T* choice(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* c = new T(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(geometry);
    c->setFont(arial(11, false));
    setTextColor(c, clBlack);
    return c;
}

void styleAxis(QCPAxis* axis)
{
    axis->grid()->setPen(QPen(clSilver, 0, Qt::SolidLine));
    axis->grid()->setSubGridVisible(false);
    axis->setSubTicks(false);
    axis->setTickLabelFont(arial(10, false));
    // Time stamps and light values are whole numbers: no "7.74·10⁶".
    axis->setNumberFormat(QStringLiteral("f"));
    axis->setNumberPrecision(0);
}

}  // namespace

AcquisitionPage::AcquisitionPage(InstrumentSession& session, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_session(session), m_prompts(prompts)
{
    guide::setSection(*this, guide::Acquisition);
    buildControls();
    m_chartFeed = new ChartFeed(*m_chart, this);
    new LiveMarker(m_session, m_prompts, *this);  // "Repère", a child of the page

    connect(m_continuous, &QRadioButton::clicked, this, &AcquisitionPage::chooseContinuous);
    connect(m_commanded, &QRadioButton::clicked, this, &AcquisitionPage::chooseCommanded);
    // Runs whenever the box changes state, by a click or from code.
    connect(m_logBox, &QCheckBox::toggled, this, &AcquisitionPage::logBoxToggled);
    connect(m_redButton, &RedButton::clicked, this, &AcquisitionPage::pressRedButton);
    connect(m_clearButton, &QPushButton::clicked, this, &AcquisitionPage::clearChart);

    // A beat of the chart holds a few readings: room for many more than that.
    m_waitingReadings.reserve(256);
    connect(&m_session, &InstrumentSession::readingReceived, this, &AcquisitionPage::takeReading);
    connect(m_chartFeed, &ChartFeed::aboutToRepaint, this, &AcquisitionPage::showWaitingReadings);
    connect(&m_session, &InstrumentSession::readingRejected, this, &AcquisitionPage::showRejectedCount);
    connect(&m_session, &InstrumentSession::liveLogFailed, this, &AcquisitionPage::stopLogAfterFailure);
}

void AcquisitionPage::buildControls()
{
    setObjectName(names::AcquisitionTab);

    m_continuous = choice<QRadioButton>(this, names::ContinuousButton, QRect(20, 10, 168, 18),
                                        QStringLiteral("Acquisition en continu (100Hz)"));
    m_commanded = choice<QRadioButton>(this, names::CommandedButton, QRect(20, 30, 160, 18),
                                       QStringLiteral("Aquisition commandée"));
    m_logBox = choice<QCheckBox>(this, names::OneFileBox, QRect(308, 10, 92, 18), QStringLiteral("dans un fichier"));
    m_logBox->setChecked(false);

    m_redButton = new RedButton(this);
    m_redButton->setObjectName(names::RedButton);
    m_redButton->setGeometry(216, 15, 50, 50);
    m_redButton->setVisible(false);

    controls::label(this, names::StampTitleLabel, QRect(72, 59, 30, 17), QStringLiteral("Date"), font(), clBlack);
    controls::label(this, names::LightTitleLabel, QRect(156, 59, 47, 17), QStringLiteral("Mesure"), font(), clBlack);
    // Readings take up to 8 digits, more than the design boxes hold: each value
    // label widens toward its free side (the stamp to the left, keeping its right
    // edge; the light value to the right) so no digit is cut.
    m_stampLabel = controls::label(this, names::StampLabel, QRect(40, 75, 65, 17), QStringLiteral("dddd"),
                                   arial(13, true), clNavy, Qt::AlignRight | Qt::AlignVCenter);
    m_lightLabel = controls::label(this, names::LightLabel, QRect(160, 75, 80, 17), QStringLiteral("xxxxxx"),
                                   arial(13, true), clMaroon);

    // Beside the last reading: how many were left out, shown once one is.
    m_rejectedLabel =
        controls::label(this, names::RejectedReadingsLabel, QRect(250, 77, 152, 15), QString(), arial(11, true), clRed);
    m_rejectedLabel->setToolTip(
        QStringLiteral("Mesures dont l'horodatage ne peut pas être une heure du jour (au-delà de 23:59:59,99) : "
                       "des octets parasites sur la ligne les ont déformées. Elles ne sont ni affichées, ni tracées, "
                       "ni enregistrées ; les mesures suivantes sont lues normalement."));
    m_rejectedLabel->setVisible(false);

    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(names::AcquisitionChart);
    m_chart->setGeometry(-8, 107, 415, 305);
    m_chart->setBackground(Qt::white);
    // The white background covers the chart whole: a repaint need not paint
    // the page beneath it first.
    m_chart->setAttribute(Qt::WA_OpaquePaintEvent);
    styleAxis(m_chart->xAxis);
    styleAxis(m_chart->yAxis);
    // The chart starts 8 pixels left of the page: keep the value labels inside.
    m_chart->yAxis->setPadding(12);

    m_clearButton = controls::button(this, names::ClearChartButton, QRect(108, 415, 55, 19), QStringLiteral("Clear"),
                                     arial(11, false));
}

void AcquisitionPage::report(const Result<>& result)
{
    // Not blocking: readings keep arriving while the message is shown.
    if (!result)
        m_prompts.notify(ErrorTitle, result.reason());
}

void AcquisitionPage::takeReading(const AcquisitionReading& reading)
{
    m_waitingReadings.push_back(reading);
    m_chartFeed->requestRepaint();
}

void AcquisitionPage::showWaitingReadings()
{
    if (m_waitingReadings.empty())
        return;
    for (const AcquisitionReading& reading : m_waitingReadings)
        m_chartFeed->addPoint(double(reading.timeStamp), double(reading.lightValue));
    const AcquisitionReading last = m_waitingReadings.back();
    m_waitingReadings.clear();
    const QString stamp = QString::number(last.timeStamp);
    const QString light = QString::number(last.lightValue);
    // An unchanged text would still cost the label a repaint.
    if (m_stampLabel->text() != stamp)
        m_stampLabel->setText(stamp);
    if (m_lightLabel->text() != light)
        m_lightLabel->setText(light);
}

void AcquisitionPage::clearChart()
{
    // Readings that came before the click are shown in the labels but are
    // cleared from the chart with the others.
    showWaitingReadings();
    m_chartFeed->clear();
}

void AcquisitionPage::showRejectedCount()
{
    const qint64 count = m_session.rejectedReadings();
    m_rejectedLabel->setText(count == 1 ? QStringLiteral("1 mesure écartée")
                                        : QStringLiteral("%1 mesures écartées").arg(count));
    m_rejectedLabel->setVisible(count > 0);
}

void AcquisitionPage::chooseContinuous()
{
    if (!m_continuous->isChecked())
        return;
    m_redButton->show();
    // Unticking runs the box's handler, which closes an open log.
    m_logBox->setChecked(false);
    m_logBox->setEnabled(false);
    if (m_session.isLiveLogOpen())
        report(closeLiveLog());
}

void AcquisitionPage::chooseCommanded()
{
    if (!m_commanded->isChecked())
        return;
    m_redButton->show();
    m_logBox->setEnabled(true);
}

void AcquisitionPage::logBoxToggled()
{
    // The chart holds every reading that came before the log opens or
    // closes, the log every one after: the two can be laid side by side.
    showWaitingReadings();
    if (!m_logBox->isChecked()) {
        if (m_session.isLiveLogOpen())
            report(m_session.closeLiveLog());
        return;
    }
    if (m_session.isLiveLogOpen())
        report(m_session.closeLiveLog());
    // The readings are appended to an existing file, never replace it.
    const QString path = m_prompts.saveFile({QStringLiteral("Enregistrer les mesures dans un fichier"), QString(),
                                             QStringLiteral("Fichiers CSV (*.csv)"), QStringLiteral("csv"), false,
                                             QStringLiteral("journal")});
    if (path.isEmpty()) {
        // Runs this handler again with the box unticked; there is no log to close.
        m_logBox->setChecked(false);
        return;
    }
    const Result<> opened = m_session.openLiveLog(path);
    if (!m_session.isLiveLogOpen())
        m_logBox->setChecked(false);
    // Also when the log opened: the one it replaced may have lost its last lines.
    report(opened);
}

void AcquisitionPage::pressRedButton()
{
    m_session.pressRedButton(m_commanded->isChecked(), m_continuous->isChecked());
}

Result<> AcquisitionPage::closeLiveLog()
{
    Result<> closed = m_session.closeLiveLog();
    m_logBox->setChecked(false);  // its handler finds nothing left to close
    return closed;
}

void AcquisitionPage::stopLogAfterFailure(const QString& text)
{
    // The log is already closed; the box follows, then the user is told,
    // and that the readings are still plotted here.
    m_logBox->setChecked(false);
    report(failure(text
                   + QStringLiteral(" L'enregistrement dans le fichier est arrêté ; les mesures restent "
                                    "affichées sur le graphique.")));
}

void AcquisitionPage::resetDisplay()
{
    // Unticking the radio buttons needs the group's exclusivity off for a moment.
    m_continuous->setAutoExclusive(false);
    m_commanded->setAutoExclusive(false);
    m_continuous->setChecked(false);
    m_commanded->setChecked(false);
    m_continuous->setAutoExclusive(true);
    m_commanded->setAutoExclusive(true);
    m_redButton->setVisible(false);
    m_rejectedLabel->setVisible(false);
    clearChart();
}

}  // namespace kavorn
