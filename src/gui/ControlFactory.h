#pragma once
// Small builders for the controls of the main window: each places a control
// at its fixed position with its object name, text, font and colour.

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace kavorn::controls {

QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font,
              const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font);

// A group box and the widget that is its client area (below the caption):
// the positions of the group's controls are relative to that client area.
struct Group {
    QGroupBox* box;
    QWidget* client;
};
Group group(QWidget* parent, const char* name, const QRect& geometry, const QString& title, const QFont& font);
// Sets up `box` (a group box of a class of its own) the same way and returns
// its client area.
QWidget* groupClient(QGroupBox* box, const char* name, const QRect& geometry, const QString& title, const QFont& font);

}  // namespace kavorn::controls
