/*
 * Stores a section as a dynamic property on a widget and finds it again by climbing the parents.
 */
#include "gui/guide/GuideSections.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace kavorn::guide {

namespace {

// The property each page, dialog or window keeps its section in.
constexpr char SectionProperty[] = "kavornGuideSection";

}  // namespace

void setSection(QWidget& widget, const char* section)
{
    setSection(widget, QString::fromLatin1(section));
}

void setSection(QWidget& widget, const QString& section)
{
    widget.setProperty(SectionProperty, section);
}

QString sectionOf(const QWidget& widget)
{
    return widget.property(SectionProperty).toString();
}

QString sectionFor(const QWidget* widget)
{
    // A button without a section in a page marked "acquisition" gives "acquisition". The parent of
    // a dialog is its owner, so an unmarked dialog takes its owner's section.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (QString section = sectionOf(*w); !section.isEmpty())
            return section;
    }
    return QString::fromLatin1(Top);
}

}  // namespace kavorn::guide
