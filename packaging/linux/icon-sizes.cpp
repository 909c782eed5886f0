// Writes the application's icon at the sizes of the desktop's icon theme:
//
//   icon-sizes SOURCE.png OUTPUT-DIR NAME SIZE...
//
// makes OUTPUT-DIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE, the layout of
// the hicolor theme, so the desktop menus never have to scale the picture
// themselves (and blur the small sizes).

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon-sizes SOURCE.png OUTPUT-DIR NAME SIZE...\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "icon-sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > source.width() || size > source.height()) {
            std::fprintf(stderr, "icon-sizes: %s is not a size from 1 to the source's\n", argv[i]);
            ++failures;
            continue;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = output.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage scaled = source.width() == size && source.height() == size
                                  ? source
                                  : source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!output.mkpath(folder) || !scaled.save(path, "PNG")) {
            std::fprintf(stderr, "icon-sizes: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
