/*
 * Builds the memory page and shows on it what a configuration reply says about the instrument's
 * memory. A reply fills the gauge, the remaining time and the record count, and resetDisplay puts
 * idle values back. Transfer and conversion are left to their own groups, but erasing goes through
 * the transfer group first, so that received data not yet saved is dealt with before the session
 * is asked to erase.
 */
#include "gui/pages/MemoryPage.h"

#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/guide/GuideSections.h"
#include "gui/pages/ConversionGroup.h"
#include "gui/pages/TransferGroup.h"
#include "gui/widgets/ColorProgress.h"

#include <QLabel>
#include <QPushButton>

namespace kavorn {

using namespace look;

namespace {

const QString RemainingIdleText = QStringLiteral("Evaluation du temps d'enregistrement restant");

}  // namespace

MemoryPage::MemoryPage(InstrumentSession& session, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_session(session), m_prompts(prompts)
{
    guide::setSection(*this, guide::Memory);
    // The controls must exist before the connection below, since m_eraseButton is null until then.
    buildControls();
    connect(m_eraseButton, &QPushButton::clicked, this, &MemoryPage::erase);
}

void MemoryPage::buildControls()
{
    setObjectName(names::MemoryTab);
    const QFont smallBold = arial(11, true);

    m_gauge = new ColorProgress(this);
    m_gauge->setObjectName(names::MemoryGauge);
    m_gauge->setGeometry(6, 30, 400, 16);
    m_gauge->setFont(smallBold);
    m_gauge->setForeColor(QColor(128, 128, 255));
    m_gauge->setShowText(true);
    m_gauge->setProgress(0);

    m_remainingLabel =
        controls::label(this, names::RemainingTimeLabel, QRect(96, 51, 255, 14), RemainingIdleText, smallBold, clNavy);
    controls::label(this, names::RecordCountTitleLabel, QRect(68, 67, 158, 14),
                    QStringLiteral("Nombre d'enregistrements :"), smallBold, clNavy);
    // The count takes up to seven digits: the label widens to the right.
    m_countLabel = controls::label(this, names::RecordCountLabel, QRect(232, 67, 60, 14), QStringLiteral("----"),
                                   smallBold, clNavy);

    m_transfer = new TransferGroup(m_session, m_prompts, this);
    m_conversion = new ConversionGroup(m_prompts, this);

    m_eraseButton = controls::button(this, names::EraseMemoryButton, QRect(272, 403, 130, 25),
                                     QStringLiteral("Effacer la mémoire"), arial(11, false));
}

void MemoryPage::showConfiguration(const ConfigurationReply& reply)
{
    // The gauge counts records, not percent: its maximum is the full capacity and its value the
    // count in the reply.
    m_gauge->setMaxValue(RecordCapacity);
    m_gauge->setProgress(reply.memoryRecordCount);
    // The time comes from the session and the count from the reply, so they agree only if the
    // session already holds this same configuration.
    m_remainingLabel->setText(remainingRecordingText(m_session.remainingRecordingSeconds()));
    m_countLabel->setText(QString::number(reply.memoryRecordCount));
    // An odd count is shown as the memory's rule takes it, red, and why.
    const QString problem = recordCountProblemText(reply);
    // Colour and tool tip are set on both outcomes, so a normal count clears the red left by an
    // earlier odd one.
    setTextColor(m_countLabel, problem.isEmpty() ? clNavy : clRed);
    m_countLabel->setToolTip(problem);
}

// The count becomes \"000\" here, while a page that has not yet had a reply shows \"----\". The
// gauge keeps its maximum.
void MemoryPage::resetDisplay()
{
    m_gauge->setProgress(0);
    m_remainingLabel->setText(RemainingIdleText);
    m_countLabel->setText(QStringLiteral("000"));
    setTextColor(m_countLabel, clNavy);
    m_countLabel->setToolTip(QString());
}

QString MemoryPage::remainingText() const
{
    return m_remainingLabel->text();
}

QString MemoryPage::recordCountText() const
{
    return m_countLabel->text();
}

void MemoryPage::erase()
{
    // A false answer abandons the erase before the session is involved.
    if (!m_transfer->settleUnsavedData(QStringLiteral("effacer la mémoire")))
        return;
    // Whether the memory is in a file is said before the usual question.
    const QString warning = m_session.eraseWarning();
    const QString question = QStringLiteral("Valider l'effacement de la mémoire");
    // The callback borrows both texts by reference, so it is meant to be called before eraseMemory
    // returns. A warning, if there is one, stands above the question, separated by a blank line.
    m_session.eraseMemory([this, &warning, &question] {
        return m_prompts.confirm(QStringLiteral("Effacement Flash"),
                                 warning.isEmpty() ? question : warning + QStringLiteral("\n\n") + question, true);
    });
}

}  // namespace kavorn
