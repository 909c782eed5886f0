// The guide's Markdown read with cmark: the anchors of its headings (given
// or made from the text), what it quotes in bold, where it links and which
// pictures it shows, and the HTML page made of it.

#include "GuideMarkdown.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

// Checks the three entry points of the guide reader against one small French guide held in a
// string. The guide packs the special cases together: headings with and without a given anchor,
// the same heading twice, bold text cut by a line end, and Markdown inside a code block. readGuide
// is tested for the references it collects, guideHtml for the page it builds, and anchorFromText
// on separate short texts. The expected lists follow this text word by word and in its order, so a
// change here must be carried into them.
const QByteArray Guide = R"(# Guide de l'utilisateur {#guide}

Ouvrez **Connexion**, puis la page **Fenêtrage** ; le bouton
**Jour des
mesures** ouvre le calendrier. Voir [la mémoire](#memoire) et
[le site](https://example.org/kavorn).

## 1. Trouver l'appareil {#connexion}

![La fenêtre principale](images/connexion.png)

## 2. Préparer la fenêtre de mesure

### Calculer l'éclipse {#eclipse}

### Éclipse à l'horizon ?

```
**pas une légende** ![pas une image](images/aucune.png)
```

## 2. Préparer la fenêtre de mesure

## 4. De retour : la mémoire {#memoire}

*Italique*, `**Code**` et **`Démarrer le transfert`**.
)";

// Flattens each heading to "level anchor=text", for example "3 eclipse=Calculer l'éclipse", so
// that a single list comparison covers level, anchor, text and order.
QStringList anchors(const GuideReferences& refs)
{
    QStringList list;
    for (const GuideHeading& h : refs.headings)
        list << QString::number(h.level) + QLatin1Char(' ') + h.anchor + QLatin1Char('=') + h.text;
    return list;
}

}  // namespace

TEST(GuideMarkdown, HeadingsKeepTheirAnchorsOrGetOneFromTheirWords)
{
    const GuideReferences refs = readGuide(Guide);
    // The chapter number stays part of the text and goes into a made anchor, while a given anchor
    // replaces the made one and its {#…} mark is gone from the text.
    const QStringList expected = {
        QStringLiteral("1 guide=Guide de l'utilisateur"),
        QStringLiteral("2 connexion=1. Trouver l'appareil"),
        QStringLiteral("2 2-preparer-la-fenetre-de-mesure=2. Préparer la fenêtre de mesure"),
        QStringLiteral("3 eclipse=Calculer l'éclipse"),
        QStringLiteral("3 eclipse-a-l-horizon=Éclipse à l'horizon ?"),
        // The same words twice: the second anchor is told apart.
        QStringLiteral("2 2-preparer-la-fenetre-de-mesure-2=2. Préparer la fenêtre de mesure"),
        QStringLiteral("2 memoire=4. De retour : la mémoire"),
    };
    EXPECT_EQ(anchors(refs), expected);
}

TEST(GuideMarkdown, CaptionsLinksAndPicturesAsWrittenOutsideCode)
{
    const GuideReferences refs = readGuide(Guide);
    // A caption cut by a line end reads with a space; code inside bold
    // counts, bold inside code does not.
    EXPECT_EQ(refs.captions,
              (QStringList{QStringLiteral("Connexion"), QStringLiteral("Fenêtrage"), QStringLiteral("Jour des mesures"),
                           QStringLiteral("Démarrer le transfert")}));
    // Targets are kept as written, with the "#" of an internal link. The picture's source is not
    // counted among them.
    EXPECT_EQ(refs.links, (QStringList{QStringLiteral("#memoire"), QStringLiteral("https://example.org/kavorn")}));
    // images/aucune.png is missing from the list because it stands inside the fenced block.
    EXPECT_EQ(refs.pictures, QStringList{QStringLiteral("images/connexion.png")});
}

TEST(GuideMarkdown, AnchorsFromWords)
{
    // A run of spaces and punctuation gives one hyphen inside the text and none at its ends. "É"
    // style accents are dropped to the plain letter, but "Œ" disappears, hence "il". A text that
    // leaves nothing becomes "section".
    const struct {
        const char* text;
        const char* anchor;
    } cases[] = {
        {"10. Que faire quand…", "10-que-faire-quand"},
        {"Œil & « guillemets »", "il-guillemets"},
        {"  --  ", "section"},
        {"Mémoire", "memoire"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anchorFromText(QString::fromUtf8(c.text)), QString::fromLatin1(c.anchor)) << c.text;
}

TEST(GuideMarkdown, PageHasIdsContentsStyleAndSizedPictures)
{
    // The callback gives the display width for a picture's source: 420 for the one the guide
    // shows, 0 for others.
    const QString html =
        QString::fromUtf8(guideHtml(Guide, QStringLiteral("h1 { color: navy; }"), [](const QString& source) {
            return source == QLatin1String("images/connexion.png") ? 420 : 0;
        }));
    EXPECT_TRUE(html.contains(QStringLiteral("<style>\nh1 { color: navy; }</style>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Guide de l'utilisateur — Photomètre KAVORN</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1 id=\"guide\"><a name=\"guide\"></a>Guide de l'utilisateur</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h3 id=\"eclipse\"><a name=\"eclipse\"></a>Calculer l'éclipse</h3>")));
    EXPECT_FALSE(html.contains(QStringLiteral("{#")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("<img src=\"images/connexion.png\" alt=\"La fenêtre principale\" width=\"420\" />")));
    // Code is shown as written.
    EXPECT_TRUE(html.contains(QStringLiteral("**pas une légende** ![pas une image](images/aucune.png)")));

    // The contents: after the opening words, before the first chapter; the
    // chapters in order, each with its sections.
    const qsizetype contents = html.indexOf(QStringLiteral("<div class=\"toc\">"));
    // Fatal, because the slice taken below needs a real start position.
    ASSERT_GE(contents, 0);
    EXPECT_GT(contents, html.indexOf(QStringLiteral("ouvre le calendrier")));
    EXPECT_LT(contents, html.indexOf(QStringLiteral("<h2 id=\"connexion\"")));
    // Cuts out the contents up to the first closing div, so that links in the body, such as the
    // one to #memoire, are not counted as entries.
    const QString toc = html.mid(contents, html.indexOf(QStringLiteral("</div>"), contents) - contents);
    QStringList targets;
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    for (const QRegularExpressionMatch& m : link.globalMatch(toc))
        targets << m.captured(1);
    // The level 1 title has no entry: "guide" is not among the targets.
    EXPECT_EQ(targets, (QStringList{QStringLiteral("connexion"), QStringLiteral("2-preparer-la-fenetre-de-mesure"),
                                    QStringLiteral("eclipse"), QStringLiteral("eclipse-a-l-horizon"),
                                    QStringLiteral("2-preparer-la-fenetre-de-mesure-2"), QStringLiteral("memoire")}));
    EXPECT_TRUE(
        toc.contains(QStringLiteral("<li><a href=\"#eclipse\">Calculer l'éclipse</a></li>\n"
                                    "<li><a href=\"#eclipse-a-l-horizon\">Éclipse à l'horizon ?</a></li>\n"
                                    "</ul></li>")));
}
