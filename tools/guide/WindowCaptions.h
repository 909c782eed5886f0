#pragma once
// The captions a window shows, as the guide quotes them in bold: the texts
// of its buttons, check boxes, labels, group boxes, tabs, list entries,
// actions and menus, and the titles of its windows.

#include <QSet>
#include <QString>

class QWidget;

namespace kavorn {

// `text` as the user reads it: no mnemonic "&", spaces as one.
QString readableCaption(QString text);

// Adds every caption of `root` and the widgets in it to `captions`.
void collectCaptions(const QWidget& root, QSet<QString>& captions);

}  // namespace kavorn
