#pragma once
// Reads the comparison's files away from the window's thread, the progress
// bar and its "Annuler" button shown meanwhile (the whole row is hidden
// otherwise). Going away stops the reading and waits for it.

#include "core/compare/CompareLoader.h"
#include "core/compare/Comparison.h"
#include "gui/jobs/BackgroundJob.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QProgressBar;
class QPushButton;

namespace kavorn {

class CompareReading : public QWidget {
    Q_OBJECT
public:
    // Told what was read, or nothing when the reading was cancelled.
    using Finished = std::function<void(std::optional<LoadedComparison> loaded)>;

    explicit CompareReading(QWidget* parent);

    void start(std::vector<CompareEntry> entries, Finished finished);
    bool running() const { return m_job.running(); }
    // What is read already is dropped.
    void cancel() { m_job.cancel(); }
    // The entries of the reading under way, or of the last one.
    const std::vector<CompareEntry>& entries() const { return m_entries; }

private:
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::vector<CompareEntry> m_entries;
    BackgroundJob<LoadedComparison> m_job;
};

}  // namespace kavorn
