/*
 * Parses the guide into a cmark tree and settles each heading's text and anchor in parse(), whose
 * result serves both readGuide(), which lists what the guide names, and guideHtml(), which makes
 * the page. Sharing parse() keeps the anchors that readGuide() reports equal to the ids in the
 * page. guideHtml() edits the tree in place, swapping images and then headings for raw HTML nodes,
 * and lets cmark render the whole.
 */
#include "GuideMarkdown.h"

#include <QRegularExpression>
#include <QSet>

#include <cmark.h>

#include <memory>
#include <vector>

namespace kavorn {

namespace {

// Freeing the root frees the whole tree, so the node pointers held elsewhere are borrowed and end
// with the Document.
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
using Document = std::unique_ptr<cmark_node, NodeDeleter>;

QString literal(cmark_node* node)
{
    const char* text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// The text a reader sees in `node`: its words and code, a line break as a space.
QString plainText(cmark_node* node)
{
    QString text;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (cmark_node_get_type(child)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
                text += literal(child);
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                text += QLatin1Char(' ');
                break;
            default:
                // Emphasis, links and images are entered for the words inside them; a raw HTML
                // node has no children and adds nothing.
                text += plainText(child);
        }
    }
    return text;
}

// Every node of `type` in document order.
std::vector<cmark_node*> nodesOf(cmark_node* root, cmark_node_type type)
{
    // The nodes are gathered first because callers replace and free them while looping, which
    // would break a live iterator. Containers are visited on entering and on leaving; taking ENTER
    // alone lists each once.
    std::vector<cmark_node*> found;
    cmark_iter* iter = cmark_iter_new(root);
    for (cmark_event_type ev; (ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (ev == CMARK_EVENT_ENTER && cmark_node_get_type(node) == type)
            found.push_back(node);
    }
    cmark_iter_free(iter);
    return found;
}

// The headings, each taken out of its "{#ancre}" and given an anchor that no
// other heading has.
struct ParsedGuide {
    Document document;
    // Entry i here and entry i of headings are the same heading; guideHtml() pairs them by index.
    std::vector<cmark_node*> headingNodes;
    QList<GuideHeading> headings;
};

ParsedGuide parse(const QByteArray& markdown)
{
    ParsedGuide guide;
    guide.document.reset(cmark_parse_document(markdown.constData(), size_t(markdown.size()), CMARK_OPT_UNSAFE));
    static const QRegularExpression explicitAnchor(QStringLiteral("\\s*\\{#([A-Za-z0-9_-]+)\\}\\s*$"));
    QSet<QString> taken;
    for (cmark_node* node : nodesOf(guide.document.get(), CMARK_NODE_HEADING)) {
        QString anchor;
        // Only a plain text node at the very end can carry the anchor; one written inside closing
        // bold or code stays part of the text.
        if (cmark_node* last = cmark_node_last_child(node); last && cmark_node_get_type(last) == CMARK_NODE_TEXT) {
            QString text = literal(last);
            const QRegularExpressionMatch match = explicitAnchor.match(text);
            if (match.hasMatch()) {
                anchor = match.captured(1);
                text.truncate(match.capturedStart());
                // The shortened text goes back into the tree, so that neither plainText() below
                // nor the rendered page shows the anchor.
                cmark_node_set_literal(last, text.toUtf8().constData());
            }
        }
        GuideHeading heading;
        heading.level = cmark_node_get_heading_level(node);
        heading.text = plainText(node).trimmed();
        if (anchor.isEmpty())
            anchor = anchorFromText(heading.text);
        heading.anchor = anchor;
        // Given and derived anchors alike are made unique: three headings "Mesure" get mesure,
        // mesure-2 and mesure-3. If mesure-2 is already taken, the second heading goes on to
        // mesure-3.
        for (int n = 2; taken.contains(heading.anchor); ++n)
            heading.anchor = anchor + QLatin1Char('-') + QString::number(n);
        taken.insert(heading.anchor);
        guide.headingNodes.push_back(node);
        guide.headings.append(heading);
    }
    return guide;
}

QString attribute(const QString& text)
{
    return text.toHtmlEscaped();
}

QString render(cmark_node* node)
{
    // CMARK_OPT_UNSAFE keeps raw HTML; without it cmark would leave out the nodes that
    // replaceWithHtml() inserts. The string is allocated by cmark and must be freed here.
    char* html = cmark_render_html(node, CMARK_OPT_UNSAFE);
    const QString text = QString::fromUtf8(html);
    free(html);
    return text;
}

// Puts `html` where `node` was, as a block or within a line.
void replaceWithHtml(cmark_node* node, const QString& html, cmark_node_type type)
{
    cmark_node* raw = cmark_node_new(type);
    cmark_node_set_literal(raw, html.toUtf8().constData());
    // Replacing only unlinks the old node, so it is freed next with its children, and the caller's
    // pointer is dead afterwards. The new node belongs to the tree.
    cmark_node_replace(node, raw);
    cmark_node_free(node);
}

QString contentsItem(const GuideHeading& heading)
{
    // The list item is left open so that a chapter can hold the list of its sections; the caller
    // closes it.
    return QStringLiteral("<li><a href=\"#%1\">%2</a>").arg(attribute(heading.anchor), heading.text.toHtmlEscaped());
}

// The chapters (level 2) and their sections (level 3).
QString tableOfContents(const QList<GuideHeading>& headings)
{
    QString html = QStringLiteral("<div class=\"toc\">\n<p class=\"toc-title\">Sommaire</p>\n<ul>\n");
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (headings[i].level != 2)
            continue;
        html += contentsItem(headings[i]);
        QString sections;
        // A chapter runs to the next heading of level 1 or 2. Levels 2, 3, 4, 3, 2 give a chapter
        // with two sections, then one with none; level 4 is passed over.
        for (qsizetype j = i + 1; j < headings.size() && headings[j].level > 2; ++j) {
            if (headings[j].level == 3)
                sections += contentsItem(headings[j]) + QStringLiteral("</li>\n");
        }
        if (!sections.isEmpty())
            html += QStringLiteral("\n<ul>\n") + sections + QStringLiteral("</ul>");
        html += QStringLiteral("</li>\n");
    }
    return html + QStringLiteral("</ul>\n</div>\n");
}

}  // namespace

QString anchorFromText(const QString& text)
{
    // Decomposing splits é into e and a combining accent, which the loop drops: "Réglage de
    // l'heure" gives reglage-de-l-heure. A letter that does not decompose to ASCII, such as œ,
    // counts as a separator.
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    QString anchor;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber() && c.unicode() < 128)
            anchor += c;
        else if (!anchor.endsWith(QLatin1Char('-')))
            anchor += QLatin1Char('-');
    }
    while (anchor.startsWith(QLatin1Char('-')))
        anchor.remove(0, 1);
    while (anchor.endsWith(QLatin1Char('-')))
        anchor.chop(1);
    return anchor.isEmpty() ? QStringLiteral("section") : anchor;
}

GuideReferences readGuide(const QByteArray& markdown)
{
    const ParsedGuide guide = parse(markdown);
    GuideReferences refs;
    refs.headings = guide.headings;
    cmark_iter* iter = cmark_iter_new(guide.document.get());
    for (cmark_event_type ev; (ev = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (ev != CMARK_EVENT_ENTER)
            continue;
        cmark_node* node = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_STRONG:
                // The walk covers the whole tree, so bold text inside a heading or a link is
                // listed too, and repeats are kept.
                refs.captions.append(plainText(node));
                break;
            case CMARK_NODE_LINK:
                refs.links.append(QString::fromUtf8(cmark_node_get_url(node)));
                break;
            case CMARK_NODE_IMAGE:
                refs.pictures.append(QString::fromUtf8(cmark_node_get_url(node)));
                break;
            default:
                break;
        }
    }
    cmark_iter_free(iter);
    return refs;
}

QByteArray guideHtml(const QByteArray& markdown, const QString& style,
                     const std::function<int(const QString& source)>& pictureWidth)
{
    ParsedGuide guide = parse(markdown);
    cmark_node* root = guide.document.get();

    // Images come before headings: a heading is rendered to a string and freed with its children,
    // so an image inside it must already be HTML by then.
    for (cmark_node* image : nodesOf(root, CMARK_NODE_IMAGE)) {
        const QString source = QString::fromUtf8(cmark_node_get_url(image));
        const int width = pictureWidth ? pictureWidth(source) : 0;
        QString html = QStringLiteral("<img src=\"%1\" alt=\"%2\"").arg(attribute(source), attribute(plainText(image)));
        if (width > 0)
            html += QStringLiteral(" width=\"%1\"").arg(width);
        replaceWithHtml(image, html + QStringLiteral(" />"), CMARK_NODE_HTML_INLINE);
    }

    // The contents go before the first chapter, after the guide's title and
    // its opening words.
    cmark_node* firstChapter = nullptr;
    for (size_t i = 0; i < guide.headingNodes.size(); ++i) {
        cmark_node* node = guide.headingNodes[i];
        const GuideHeading& heading = guide.headings[qsizetype(i)];
        if (heading.level == 2 && firstChapter == nullptr)
            firstChapter = node;
        // The empty <a name> is the anchor Qt's text browser scrolls to; web
        // browsers take the id.
        const QString tag = QStringLiteral("h%1").arg(heading.level);
        QString html = render(node);
        html.replace(QStringLiteral("<%1>").arg(tag),
                     QStringLiteral("<%1 id=\"%2\"><a name=\"%2\"></a>").arg(tag, attribute(heading.anchor)));
        // The contents go in while the heading is still in the tree, since replaceWithHtml() below
        // frees it. A guide with no level 2 heading gets no contents.
        if (node == firstChapter) {
            cmark_node* contents = cmark_node_new(CMARK_NODE_HTML_BLOCK);
            cmark_node_set_literal(contents, tableOfContents(guide.headings).toUtf8().constData());
            cmark_node_insert_before(node, contents);
        }
        replaceWithHtml(node, html, CMARK_NODE_HTML_BLOCK);
    }

    const QString title =
        guide.headings.isEmpty() ? QStringLiteral("Guide de l'utilisateur") : guide.headings.first().text;
    // One arg() call fills both places in a single pass, so a %2 in the title is not taken for the
    // style's place. The body is appended afterwards and is not scanned for markers.
    QString page = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\" />\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
                       "<title>%1 — Photomètre KAVORN</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                       .arg(title.toHtmlEscaped(), style);
    page += render(root);
    page += QStringLiteral("</body>\n</html>\n");
    return page.toUtf8();
}

}  // namespace kavorn
