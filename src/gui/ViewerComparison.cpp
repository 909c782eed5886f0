/*
 * Joins the viewer's signals to a comparison window that is created at the first request and
 * reused while it exists.
 */
#include "gui/ViewerComparison.h"

#include "gui/compare/CompareWindow.h"
#include "gui/viewer/ViewerWindow.h"

#include <QPointer>

#include <memory>

namespace kavorn {

namespace {

void tellShown(const ViewerWindow& viewer, CompareWindow& compare)
{
    compare.setShownSequence(viewer.convertedFileName(), viewer.shownSequence(), viewer.shownClockOffset());
}

}  // namespace

void offerComparison(ViewerWindow& viewer, Prompts& prompts)
{
    // Both handlers share this one pointer, so the second sees the window the first made. It turns
    // null if the window is destroyed, and the next request makes another.
    auto window = std::make_shared<QPointer<CompareWindow>>();
    QObject::connect(&viewer, &ViewerWindow::comparisonWanted, &viewer, [&viewer, &prompts, window] {
        if (window->isNull())
            *window = new CompareWindow(prompts, &viewer);
        CompareWindow& compare = **window;
        tellShown(viewer, compare);
        compare.show();
        compare.raise();
        compare.activateWindow();
        compare.refresh();
    });
    // Before the first request there is no window to tell; the request itself passes the current
    // sequence.
    QObject::connect(&viewer, &ViewerWindow::shownSequenceChanged, &viewer, [&viewer, window] {
        if (!window->isNull())
            tellShown(viewer, **window);
    });
}

}  // namespace kavorn
