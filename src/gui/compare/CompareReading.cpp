/*
 * Shows a progress bar and a cancel button while m_job loads a comparison. start hands the job
 * three functions: the loading itself, what to do at its end, and how to show its progress.
 */
#include "gui/compare/CompareReading.h"

#include "gui/ObjectNames.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace kavorn {

namespace {

constexpr int ReadingSteps = 1000;

}  // namespace

CompareReading::CompareReading(QWidget* parent) : QWidget(parent)
{
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(names::CompareProgress);
    m_progress->setRange(0, ReadingSteps);
    m_progress->setFormat(QStringLiteral("Lecture des fichiers... %p%"));
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancelButton->setObjectName(names::CompareCancelButton);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_progress, 1);
    row->addWidget(m_cancelButton);
    setVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &CompareReading::cancel);
}

void CompareReading::start(std::vector<CompareEntry> entries, Finished finished)
{
    m_entries = std::move(entries);
    m_progress->setValue(0);
    setVisible(true);
    // The work captures its own copy of the entries, so it does not depend on m_entries staying
    // unchanged.
    m_job.start(
        [entries = m_entries](QPromise<LoadedComparison>& promise) {
            promise.setProgressRange(0, ReadingSteps);
            return loadComparison(entries, [&promise](qint64 done, qint64 total) {
                // Multiplying first keeps the whole-number division from giving 0: 30 of 120 gives
                // 250, shown as 25%. The max avoids dividing by a total of zero.
                promise.setProgressValue(int(ReadingSteps * done / std::max<qint64>(1, total)));
                return !promise.isCanceled();
            });
        },
        [this, finished = std::move(finished)](std::optional<LoadedComparison> loaded) {
            // Hidden before the callback, so that a start() called from it stays visible.
            setVisible(false);
            finished(std::move(loaded));
        },
        [this](int value) { m_progress->setValue(value); });
}

}  // namespace kavorn
