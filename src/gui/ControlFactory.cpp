/*
 * Creates labels, buttons and group boxes in one call each, with fixed geometry and a Latin-1
 * object name. Each new control belongs to its Qt parent, so callers do not delete what they get
 * back. Groups get an inner widget, and controls placed in it use coordinates that start below the
 * caption.
 */
#include "gui/ControlFactory.h"

#include "gui/Look.h"
#include "gui/ObjectNames.h"

namespace kavorn::controls {

QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font,
              const QColor& colour, Qt::Alignment alignment)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(alignment);
    look::setTextColor(l, colour);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setFont(font);
    // Inside a dialog a push button is auto-default, and Enter could press it; this turns that
    // off.
    b->setAutoDefault(false);
    return b;
}

QWidget* groupClient(QGroupBox* box, const char* name, const QRect& geometry, const QString& title, const QFont& font)
{
    // Height of the caption band above the client area, as the original
    // layout counts it.
    constexpr int captionHeight = 15;
    constexpr int border = 2;
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setTitle(title);
    box->setFont(font);
    auto* client = new QWidget(box);
    client->setObjectName(QString::fromLatin1(name) + QLatin1StringView(names::GroupClientSuffix));
    // Relative to the box, so the x and y of `geometry` play no part: a 200 by 100 box gives a
    // client at (2, 15) of 196 by 83.
    client->setGeometry(border, captionHeight, geometry.width() - 2 * border,
                        geometry.height() - captionHeight - border);
    return client;
}

Group group(QWidget* parent, const char* name, const QRect& geometry, const QString& title, const QFont& font)
{
    auto* box = new QGroupBox(parent);
    return {box, groupClient(box, name, geometry, title, font)};
}

}  // namespace kavorn::controls
