/*
 * Turns a plain F1 press into a section, through the widget that received the key, and shows it in
 * one guide window reused between presses. Keys count only after listenForF1(); open() works
 * without it.
 */
#include "gui/guide/GuideHelp.h"

#include "gui/guide/GuideSections.h"
#include "gui/guide/GuideWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace kavorn {

GuideHelp::GuideHelp(QString guideFile, QWidget* owner)
    : QObject(owner), m_guideFile(std::move(guideFile)), m_owner(owner)
{
}

void GuideHelp::listenForF1()
{
    qApp->installEventFilter(this);
}

void GuideHelp::open(const QString& section)
{
    // The QPointer is null again if the window was destroyed meanwhile; a new one is then made.
    if (m_window == nullptr)
        m_window = new GuideWindow(m_guideFile, m_owner);
    m_window->showSection(section);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool GuideHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key events also pass through objects that are not widgets, such as a QWindow; this test
    // keeps the cast below valid.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    // Within the guide's own window F1 has nothing more to show.
    if (m_window != nullptr && widget->window() == m_window)
        return true;
    open(guide::sectionFor(widget));
    return true;
}

}  // namespace kavorn
