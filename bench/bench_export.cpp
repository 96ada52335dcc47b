// Exports the built-in targets into a temporary folder and prints medians
// over several runs: the render, PNG encoding and writing phases on one core
// with buffers reused, the whole export as the command line runs it (all
// cores) and as the window runs it, the bytes written and the peak memory.
//   bench_export [runs] [main-image]
#include "builtin_pictures.h"
#include "compositor.h"
#include "export.h"
#include "file_writer.h"
#include "image_files.h"
#include "png_encoder.h"
#include "target_list.h"

#include "median.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorrin;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const SplashAry targets = ParseSplashSizes(DefaultSizeLines());
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    QElapsedTimer decode;
    decode.start();
    inputs.mainImage = argc > 2 ? LoadPicture(QString::fromLocal8Bit(argv[2])) : ToWorkingFormat(BuiltinMainImage());
    const double decodeMs = decode.nsecsElapsed() / 1e6;

    // Phases one by one, target by target, on this thread.
    std::vector<double> render, encode, write, phasesTotal;
    qint64 bytes = 0;
    SplashCompositor compositor;
    PngEncoder encoder;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        double r = 0, e = 0, w = 0;
        bytes = 0;
        for (const TSplash& target : targets) {
            QElapsedTimer timer;
            timer.start();
            const QImage picture = compositor.Render(target, inputs).image;
            r += timer.nsecsElapsed() / 1e6;
            timer.restart();
            const QByteArrayView png = encoder.Encode(picture);
            e += timer.nsecsElapsed() / 1e6;
            timer.restart();
            WriteFileAtomically(dir.filePath(SplashFileName(target)), png);
            w += timer.nsecsElapsed() / 1e6;
            bytes += png.size();
        }
        render.push_back(r);
        encode.push_back(e);
        write.push_back(w);
        phasesTotal.push_back(r + e + w);
    }

    // The export as the command line runs it, and as the window does.
    std::vector<double> commandLine, window;
    for (int run = 0; run < runs; ++run) {
        {
            QTemporaryDir dir;
            QElapsedTimer timer;
            timer.start();
            ExportSettings settings;
            settings.inputSets = {{kLightSplash, inputs}};
            ExportItems(FlatExportItems(targets), dir.path(), settings);
            commandLine.push_back(timer.nsecsElapsed() / 1e6);
        }
        {
            QTemporaryDir dir;
            QElapsedTimer timer;
            timer.start();
            ExportHooks hooks;
            hooks.inputs = [&inputs] { return inputs; };
            ExportSplashes(targets, dir.path(), compositor, hooks);
            window.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("export of the %lld built-in targets, main image %dx%d, median of %d runs\n",
                static_cast<long long>(targets.size()), inputs.mainImage.width(), inputs.mainImage.height(), runs);
    std::printf("  main image decode       %8.1f ms (once)\n", decodeMs);
    std::printf("  render                  %8.1f ms (one core)\n", Median(render));
    std::printf("  PNG encoding            %8.1f ms (one core)\n", Median(encode));
    std::printf("  writing                 %8.1f ms (one core)\n", Median(write));
    std::printf("  phases in turn          %8.1f ms\n", Median(phasesTotal));
    std::printf("  whole export, command line %5.1f ms (%d threads)\n", Median(commandLine),
                std::max(1, QThread::idealThreadCount()));
    std::printf("  whole export, window    %8.1f ms\n", Median(window));
    std::printf("  bytes written           %8.2f MB (%lld bytes)\n", bytes / 1e6, static_cast<long long>(bytes));
    std::printf("  peak memory             %8.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
