// Picture generator: draws every embedded picture of the tool, and the desktop icons of the
// installed tool (zolt_128.png, zolt_256.png), and writes them into the
// picture folder of the sources (default src/ui/pictures). The pictures are committed;
// the build does not run this program. Run it with QT_QPA_PLATFORM=offscreen.
//
//   gen_pictures [OUTPUT_DIR] [--preview DIR]
//   gen_pictures [OUTPUT_DIR] --pack-only
//
// Each embedded picture is compiled in packed (.zpix, see src/ui/picture_pack.h), made from the
// PNG file as written, so that both always hold the same pixels. --pack-only makes the packed
// files again from the PNG files already in OUTPUT_DIR, without drawing anything.
//
// --preview also writes control_page.png and list_page.png into DIR: the pictures
// composed at their places on the pages, with stand-ins for the widgets, for a look.
#include "pictures_gen.h"
#include "preview.h"
#include "ui/picture_pack.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>

#include <cstdio>

namespace {

struct Output {
    QString file;
    QImage image;
    bool alpha;
};

bool writePng(const QString& dir, const Output& o)
{
    const QImage img = o.alpha ? o.image.convertToFormat(QImage::Format_ARGB32)
                               : o.image.convertToFormat(QImage::Format_RGB32);
    QImageWriter w(dir + QLatin1Char('/') + o.file, "png");
    w.setQuality(0);   // PNG: strongest zlib compression
    if (!w.write(img)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(o.file),
                     qPrintable(w.errorString()));
        return false;
    }
    std::printf("%-22s %4dx%-4d %s\n", qPrintable(o.file), img.width(), img.height(),
                o.alpha ? "alpha" : "opaque");
    return true;
}

// The logo is drawn large and stored at the size the window header shows it (its 1000x40 box,
// aspect kept: 226x40), shrunk exactly as the window used to shrink it when it started, so that
// nothing is decoded large and shrunk at start-up and the header looks as before.
QImage logoAsShown()
{
    return QPixmap::fromImage(drawLogo())
        .scaled(QSize(1000, 40), Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
}

// The pictures compiled into the tool, by the name of the PNG file each is packed from.
const char* const kEmbedded[] = {
    "background.png", "hub.png", "range_750.png", "range_1000.png", "range_1500.png", "range_3000.png",
    "lamp.png", "lamp_err.png", "btn_RUN_FWD.png", "btn_RUN_REV.png", "btn_JOG_FWD.png", "btn_JOG_REV.png",
    "btn_STOP.png", "btn_COAST_STOP.png", "btn_RESET.png", "btn_NULL.png", "btn_Reset2.png", "btn_Upload.png",
    "btn_Download.png", "btn_Save.png", "sidebar.png", "expand_states.png", "logo.png", "icon.ico",
};

// Writes NAME.zpix beside the picture file NAME.png (or NAME.ico) it is made from.
bool writePacked(const QString& dir, const QString& file)
{
    const QImage source(dir + QLatin1Char('/') + file);
    const QString name = file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".zpix");
    QFile out(dir + QLatin1Char('/') + name);
    if (source.isNull() || !out.open(QIODevice::WriteOnly) || out.write(pack_picture(source)) < 0) {
        std::fprintf(stderr, "cannot pack %s into %s\n", qPrintable(file), qPrintable(name));
        return false;
    }
    return true;
}

bool writeAllPacked(const QString& dir)
{
    bool ok = true;
    for (const char* file : kEmbedded)
        ok = writePacked(dir, QString::fromLatin1(file)) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString outDir = QStringLiteral("src/ui/pictures");
    QString previewDir;
    bool packOnly = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--preview") && i + 1 < args.size())
            previewDir = args[++i];
        else if (args[i] == QLatin1String("--pack-only"))
            packOnly = true;
        else if (args[i].startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "unknown option %s\nusage: gen_pictures [OUTPUT_DIR] [--preview DIR | --pack-only]\n",
                         qPrintable(args[i]));
            return 2;
        } else
            outDir = args[i];
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    if (packOnly)
        return writeAllPacked(outDir) ? 0 : 1;
    const QFontInfo font(QFont(QStringLiteral("DejaVu Sans")));
    if (font.family() != QLatin1String("DejaVu Sans"))
        std::fprintf(stderr, "warning: DejaVu Sans not found, using %s\n", qPrintable(font.family()));

    const QColor green(38, 150, 78), blue(30, 118, 172), red(196, 52, 48), orange(206, 110, 36),
        slate(78, 92, 112), teal(16, 138, 142);
    const std::vector<Output> outputs = {
        {"background.png", drawBackground(), true},
        {"hub.png", drawHub(), true},
        {"range_750.png", drawRangeRing(750), true},
        {"range_1000.png", drawRangeRing(1000), true},
        {"range_1500.png", drawRangeRing(1500), true},
        {"range_3000.png", drawRangeRing(3000), true},
        {"lamp.png", drawLamp(LampColour::Green), false},
        {"lamp_err.png", drawLamp(LampColour::Red), false},
        {"btn_RUN_FWD.png", drawCommandButton("RUN FWD", green), true},
        {"btn_RUN_REV.png", drawCommandButton("RUN REV", green), true},
        {"btn_JOG_FWD.png", drawCommandButton("JOG FWD", blue), true},
        {"btn_JOG_REV.png", drawCommandButton("JOG REV", blue), true},
        {"btn_STOP.png", drawCommandButton("STOP", red), true},
        {"btn_COAST_STOP.png", drawCommandButton("COAST STOP", orange), true},
        {"btn_RESET.png", drawCommandButton("RESET", slate), true},
        {"btn_NULL.png", drawCommandButton(QString(), slate), true},
        {"btn_Reset2.png", drawListButton("Reset", slate), true},
        {"btn_Upload.png", drawListButton("UpLoad", teal), true},
        {"btn_Download.png", drawListButton("DownLoad", teal), true},
        {"btn_Save.png", drawListButton("Save", teal), true},
        {"sidebar.png", drawSidebar(), true},
        {"expand_states.png", drawExpandStates(), true},
        {"logo.png", logoAsShown(), true},
        // Not embedded: the icon the desktop shows for the installed tool (hicolor theme).
        {"zolt_128.png", drawIcon(128), true},
        {"zolt_256.png", drawIcon(256), true},
    };
    bool ok = true;
    for (const Output& o : outputs)
        ok = writePng(outDir, o) && ok;
    if (!writeIcoFile(drawIcon(), outDir + QStringLiteral("/icon.ico"))) {
        std::fprintf(stderr, "cannot write icon.ico\n");
        ok = false;
    } else {
        std::printf("%-22s %4dx%-4d 32-bit icon\n", "icon.ico", 128, 128);
    }
    ok = ok && writeAllPacked(outDir);
    if (ok && !previewDir.isEmpty())
        ok = writePreviews(outDir, previewDir);
    return ok ? 0 : 1;
}
