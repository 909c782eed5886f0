#pragma once
// "Repère" on the live page, and its shortcut: a note at the last reading's
// time in the notes file of the live log, with a short text the user may
// type (Escape takes no note). Without a log there is nowhere to write it,
// and the user is told so.

#include "core/files/LiveNotes.h"

#include <QKeySequence>
#include <QObject>
#include <QtGlobal>

#include <optional>

class QPushButton;
class QShortcut;
class QWidget;

namespace kavorn {

class InstrumentSession;
class Prompts;
struct AcquisitionReading;

class LiveMarker : public QObject {
    Q_OBJECT
public:
    // The button goes on `page`, beside the chart's "Clear".
    LiveMarker(InstrumentSession& session, Prompts& prompts, QWidget& page);

    static const QKeySequence Shortcut;

    // A note now, as the button and the shortcut take it.
    void mark();

private:
    void remember(const AcquisitionReading& reading);

    InstrumentSession& m_session;
    Prompts& m_prompts;
    LiveNotes m_notes;
    std::optional<qint32> m_lastStamp;
    QPushButton* m_button = nullptr;
    QShortcut* m_shortcut = nullptr;
};

}  // namespace kavorn
