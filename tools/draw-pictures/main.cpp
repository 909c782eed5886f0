// Draws every picture of the KAVORN application with QPainter and writes them
// as PNG files (transparent backgrounds) into the directory given as argument.
//
//   draw-pictures <repository>/resources
//
// The drawings are deterministic (fixed random seed for the stars), so running
// the program again gives the same files.

#include "Drawing.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

QString g_outDir;
int g_failures = 0;

void save(const QImage& image, const QString& name)
{
    const QString path = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace drawing;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures <output directory>\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_outDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Family names may carry a foundry suffix ("URW Gothic [urw]"): ask
    // what a font of that name resolves to.
    auto available = [](const QString& family) { return QFontInfo(QFont(family)).family().startsWith(family); };
    if (!available(g_sans))
        g_sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!available(g_gothic))
        g_gothic = g_sans;
    std::printf("fonts: %s, %s\n", qPrintable(g_sans), qPrintable(g_gothic));

    save(redButton(false), QStringLiteral("BoutonRougeOFF"));
    save(redButton(true), QStringLiteral("BoutonRougeON"));
    save(smallButton(false), QStringLiteral("boutonhaut"));
    save(smallButton(true), QStringLiteral("boutonbas"));
    save(led(QColor(238, 30, 24), true), QStringLiteral("LedRouge"));
    save(led(QColor(40, 210, 40), true), QStringLiteral("LedVert"));
    save(led(QColor(255, 150, 20), true), QStringLiteral("LedOrange"));
    save(led(QColor(40, 120, 255), true), QStringLiteral("LedBleu"));
    save(led(QColor(0, 0, 0), false), QStringLiteral("LedNoir"));
    save(connectionGlyph(), QStringLiteral("connexion"));
    save(readGlyph(), QStringLiteral("lire"));
    save(writeGlyph(), QStringLiteral("ecrire"));
    save(reloadGlyph(), QStringLiteral("charger"));
    save(appIcon(), QStringLiteral("kavorn"));
    save(aboutPicture(), QStringLiteral("about"));
    return g_failures == 0 ? 0 : 1;
}
