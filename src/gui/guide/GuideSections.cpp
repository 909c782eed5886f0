#include "gui/guide/GuideSections.h"

#include "gui/CalendarDialog.h"
#include "gui/MainWindow.h"
#include "gui/compare/CompareWindow.h"
#include "gui/eclipse/EclipseDialog.h"
#include "gui/pages/AboutPage.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/WindowingPage.h"
#include "gui/viewer/ViewerWindow.h"

#include <QString>
#include <QTabWidget>

namespace kavorn::guide {

namespace {

const char* ownSection(const QWidget* w)
{
    if (qobject_cast<const EclipseDialog*>(w))
        return Eclipse;
    if (qobject_cast<const CalendarDialog*>(w) || qobject_cast<const WindowingPage*>(w))
        return Windowing;
    if (qobject_cast<const CompareWindow*>(w))
        return Comparison;
    if (qobject_cast<const ViewerWindow*>(w))
        return Viewer;
    if (qobject_cast<const ConnectionPanel*>(w))
        return Connection;
    if (qobject_cast<const AcquisitionPage*>(w))
        return Acquisition;
    if (qobject_cast<const MemoryPage*>(w))
        return Memory;
    if (qobject_cast<const AboutPage*>(w))
        return Top;
    if (qobject_cast<const MainWindow*>(w)) {
        // The focus is on the page tabs or nowhere: the page on view.
        const auto* pages = w->findChild<const QTabWidget*>();
        const char* page = pages && pages->currentWidget() ? ownSection(pages->currentWidget()) : nullptr;
        return page ? page : Top;
    }
    return nullptr;
}

}  // namespace

QString sectionFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const char* section = ownSection(w))
            return QString::fromLatin1(section);
    }
    return QString::fromLatin1(Top);
}

}  // namespace kavorn::guide
