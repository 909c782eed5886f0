#pragma once
// A window that holds the controls the configuration parts use (the main
// window's connection panel, "Mémoire" and "Fenêtrage" pages and the comment
// timer), a shared state, and a serial link open on an in-memory line.

#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/SharedState.h"
#include "gui/pages/ConfigurationView.h"
#include "gui/pages/WindowEditor.h"
#include "support/PortMemory.h"
#include "core/link/SerialLink.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kavorn::testing {

struct ConfigurationFixture {
    std::shared_ptr<MemoryPortFactory> ports = std::make_shared<MemoryPortFactory>();
    std::shared_ptr<MemoryLine> line = ports->line(QStringLiteral("COM7"));
    QWidget form;
    SharedState state;
    SerialLink link{ports};
    WindowEditor* editor = nullptr;
    ConfigurationView* view = nullptr;

    ConfigurationFixture()
    {
        new ConnectionPanel(&form);
        new MemoryPage(&form);
        new WindowingPage(&form);
        auto* timer = new QTimer(&form);
        timer->setObjectName(QStringLiteral("Timer_Commentaire"));
        timer->setInterval(500);
        link.setDevice(QStringLiteral("COM7"));
        link.OpenPort();
        editor = new WindowEditor(form, state, link, &form);
        view = new ConfigurationView(form, state, *editor, &form);
    }

    ~ConfigurationFixture() { link.ClosePort(); }

    template <typename T>
    T* c(const char* name) const
    {
        return RequiredControl<T>(form, name);
    }

    // Caption of a label or text of an edit.
    QString text(const char* name) const
    {
        if (auto* label = form.findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return c<QLineEdit>(name)->text();
    }
};

// A configuration reply laid out as the instrument sends it.
inline QByteArray Reply(const char* number, const char* count, const char* day, const char* start,
                        const char* duration)
{
    return QByteArray(number) + "MEM=" + count + "FD=" + day + "@" + start + "DR=" + duration;
}

inline QByteArray ExampleReply()
{
    return Reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:00");
}

}  // namespace kavorn::testing
