// kavorn-guide-html: makes the user's guide, at build time, from its
// Markdown source: one HTML page (guide.html) and the same text as a
// printable PDF (guide.pdf), beside the pictures kavorn-guide-pictures drew
// in OUT-DIR/images.
//
//   kavorn-guide-html GUIDE.md STYLE.css OUT-DIR

#include "GuideMarkdown.h"
#include "core/files/WholeFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

// Pictures wider than this are drawn narrower: the guide's window and a
// printed page both hold about that much.
constexpr int PictureWidth = 640;

int fail(const QString& reason)
{
    std::fprintf(stderr, "kavorn-guide-html: %s\n", qPrintable(reason));
    return 1;
}

QByteArray readAll(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

kavorn::Result<> writePdf(const QString& path, const QByteArray& html, const QString& folder)
{
    QTextDocument document;
    const QUrl base = QUrl::fromLocalFile(folder + QLatin1Char('/'));
    document.setBaseUrl(base);
    document.setMetaInformation(QTextDocument::DocumentUrl, base.toString());
    document.setHtml(QString::fromUtf8(html));

    kavorn::WholeFile file(path);
    if (kavorn::Result<> opened = file.open(); !opened)
        return opened;
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(QStringLiteral("Guide de l'utilisateur du photomètre KAVORN"));
        writer.setCreator(QStringLiteral("kavorn-guide-html"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                         QPageLayout::Millimeter));
        document.print(&writer);
    }
    return file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts for the PDF without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("utilisation : kavorn-guide-html GUIDE.md STYLE.css DOSSIER"));
    bool ok = false;
    const QByteArray markdown = readAll(args[1], ok);
    if (!ok)
        return fail(QStringLiteral("impossible de lire %1").arg(args[1]));
    const QByteArray style = readAll(args[2], ok);
    if (!ok)
        return fail(QStringLiteral("impossible de lire %1").arg(args[2]));
    const QString folder = args[3];

    const QByteArray html = kavorn::guideHtml(markdown, QString::fromUtf8(style), [&folder](const QString& source) {
        const QSize size = QImageReader(folder + QLatin1Char('/') + source).size();
        return size.isValid() ? std::min(size.width(), PictureWidth) : 0;
    });
    if (kavorn::Result<> written = kavorn::writeWholeFile(folder + QStringLiteral("/guide.html"), html); !written)
        return fail(written.reason());
    if (kavorn::Result<> written = writePdf(folder + QStringLiteral("/guide.pdf"), html, folder); !written)
        return fail(written.reason());
    return 0;
}
