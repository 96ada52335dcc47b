// Exports the built-in targets from the built-in pictures into a temporary
// folder and prints, as medians over several runs, the time of the render,
// PNG encoding and writing phases, the whole export and the bytes written.
//   bench_export [runs]
#include "builtin_pictures.h"
#include "compositor.h"
#include "export.h"
#include "file_writer.h"
#include "target_list.h"

#include "median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorrin;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const SplashAry targets = ParseSplashSizes(DefaultSizeLines());
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    inputs.mainImage = ToWorkingFormat(BuiltinMainImage());
    SplashCompositor compositor;

    // Phases one by one, target by target.
    std::vector<double> render, encode, write, phasesTotal;
    qint64 bytes = 0;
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
            const QByteArray png = EncodePng(picture);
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

    // The export as the window and the command line run it.
    std::vector<double> whole;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        ExportHooks hooks;
        hooks.inputs = [&inputs] { return inputs; };
        ExportSplashes(targets, dir.path(), compositor, hooks);
        whole.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::printf("export of the %lld built-in targets, median of %d runs\n",
                static_cast<long long>(targets.size()), runs);
    std::printf("  render            %8.1f ms\n", Median(render));
    std::printf("  PNG encoding      %8.1f ms\n", Median(encode));
    std::printf("  writing           %8.1f ms\n", Median(write));
    std::printf("  phases in turn    %8.1f ms\n", Median(phasesTotal));
    std::printf("  whole export      %8.1f ms\n", Median(whole));
    std::printf("  bytes written     %8.2f MB (%lld bytes)\n", bytes / 1e6, static_cast<long long>(bytes));
    return 0;
}
