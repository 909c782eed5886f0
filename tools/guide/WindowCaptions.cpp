/*
 * Gathers the captions of a widget tree into a set: one pass over the root and its descendants
 * reads the texts each widget holds, normalising each before insertion so that repeats merge.
 */
#include "WindowCaptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace kavorn {

QString readableCaption(QString text)
{
    // Doubled ampersands are parked as a control character so that the next step strips mnemonic
    // marks only: "Save && &Quit" ends as "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.simplified();
}

void collectCaptions(const QWidget& root, QSet<QString>& captions)
{
    // findChildren() searches the whole subtree but leaves out the root itself, so it goes in
    // first.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<const QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        if (w->isWindow())
            captions << readableCaption(w->windowTitle());
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            captions << readableCaption(b->text());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            captions << readableCaption(l->text());
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            captions << readableCaption(g->title());
        if (const auto* t = qobject_cast<const QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                captions << readableCaption(t->tabText(i));
        }
        if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                captions << readableCaption(c->itemText(i));
        }
        if (const auto* m = qobject_cast<const QMenu*>(w))
            captions << readableCaption(m->title());
        for (const QAction* a : w->actions())
            captions << readableCaption(a->text());
    }
    // Blank texts leave an empty entry; a null QString equals an empty one, so this drops it.
    captions.remove(QString());
}

}  // namespace kavorn
