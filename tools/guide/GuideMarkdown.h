#pragma once
// The user's guide (docs/guide/guide.md) is CommonMark, read with cmark. A
// heading may end with its anchor, "## Titre {#ancre}"; the others get one
// made from their text. Bold text quotes a caption of the program word for
// word, pictures are "images/NAME.png" made by kavorn-guide-pictures, and
// links inside the guide are "#ancre".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavorn {

struct GuideHeading {
    int level = 1;
    QString text;  // without its "{#ancre}"
    QString anchor;
};

// What the guide names, in the order written.
struct GuideReferences {
    QList<GuideHeading> headings;
    QStringList captions;  // bold spans
    QStringList links;     // targets of links
    QStringList pictures;  // sources of images
};

GuideReferences readGuide(const QByteArray& markdown);

// The anchor of a heading that gives none: lower case, accents dropped, every
// run of other characters than letters and digits one "-".
QString anchorFromText(const QString& text);

// The guide as one HTML page: a table of contents before the first chapter,
// an id on every heading, `style` in its head. `pictureWidth` gives the width
// to draw a picture at (0: its own).
QByteArray guideHtml(const QByteArray& markdown, const QString& style,
                     const std::function<int(const QString& source)>& pictureWidth);

}  // namespace kavorn
