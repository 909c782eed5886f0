#pragma once

#include <QPixmap>
#include <QString>

namespace kavorn {

// Registers the compiled-in pictures (prefix ":/pictures"). The widgets call it
// themselves; the program and the tests may call it too. Safe to call often.
void initResources();

// Resource path of a named picture, e.g. "BoutonRougeOFF" -> ":/pictures/BoutonRougeOFF.png".
QString picturePath(const QString& name);

// The named picture, or a null pixmap when no such picture is compiled in.
QPixmap loadPicture(const QString& name);

}  // namespace kavorn
