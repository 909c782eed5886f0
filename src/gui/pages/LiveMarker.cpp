/*
 * Writes a timed note into the notes of the open live log when the button or the shortcut is used.
 * Readings arriving from the session only update the last time stamp; mark() then needs both a log
 * and such a stamp before it asks for the text and adds the note.
 */
#include "gui/pages/LiveMarker.h"

#include "core/protocol/AcquisitionPacket.h"
#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"

#include <QPushButton>
#include <QShortcut>

namespace kavorn {

namespace {

const QString Title = QStringLiteral("Repère");

}  // namespace

const QKeySequence LiveMarker::Shortcut(Qt::CTRL | Qt::Key_M);

LiveMarker::LiveMarker(InstrumentSession& session, Prompts& prompts, QWidget& page)
    : QObject(&page), m_session(session), m_prompts(prompts)
{
    m_button = controls::button(&page, names::MarkButton, QRect(170, 415, 60, 19), Title, look::arial(11, false));
    m_button->setToolTip(QStringLiteral("Note à l'heure de la dernière mesure, dans les notes du fichier "
                                        "d'acquisition (%1)")
                             .arg(Shortcut.toString(QKeySequence::NativeText)));
    m_shortcut = new QShortcut(Shortcut, &page);
    connect(m_button, &QPushButton::clicked, this, &LiveMarker::mark);
    connect(m_shortcut, &QShortcut::activated, this, &LiveMarker::mark);
    // Stamps are remembered whether or not a log is open, so a mark can be taken as soon as one
    // is.
    connect(&session, &InstrumentSession::readingReceived, this, &LiveMarker::remember);
}

void LiveMarker::remember(const AcquisitionReading& reading)
{
    m_lastStamp = qint32(reading.timeStamp);
}

void LiveMarker::mark()
{
    // This copy is kept while the user types, so the note goes to the log that was open at the
    // press.
    const QString log = m_session.liveLogFileName();
    if (log.isEmpty()) {
        m_prompts.notify(Title, QStringLiteral("Un repère est une note du fichier d'acquisition : cochez « dans un "
                                               "fichier » pour en ouvrir un, puis recommencez."));
        return;
    }
    // The stamp is optional because 0 can be a real time; only its absence means no reading came.
    if (!m_lastStamp) {
        m_prompts.notify(Title, QStringLiteral("Aucune mesure n'est encore arrivée : le repère n'a pas d'heure."));
        return;
    }
    // The time is the one of the press, not of the end of the typing.
    const qint32 stamp = *m_lastStamp;
    const std::optional<QString> text =
        m_prompts.askText(Title, QStringLiteral("Texte du repère (facultatif) :"), QString());
    // No value means the prompt was cancelled; an empty text still makes a note.
    if (!text)
        return;
    if (const Result<> added = m_notes.add(log, stamp, *text); !added)
        m_prompts.notify(Title, added.reason());
}

}  // namespace kavorn
