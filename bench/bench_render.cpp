// Renders every built-in target from the built-in pictures and prints the
// median time of each target, of the whole list and of the largest target.
//   bench_render [runs]
#include "builtin_pictures.h"
#include "compositor.h"
#include "target_list.h"

#include "median.h"

#include <QElapsedTimer>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorrin;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    const SplashAry targets = ParseSplashSizes(DefaultSizeLines());
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    inputs.mainImage = ToWorkingFormat(BuiltinMainImage());

    // The first render also makes the reduced copies of the logo; later
    // renders reuse them until the logo changes.
    SplashCompositor compositor;
    QElapsedTimer cold;
    cold.start();
    compositor.Render(targets.back(), inputs);
    const double coldMs = cold.nsecsElapsed() / 1e6;

    std::vector<std::vector<double>> perTarget(targets.size());
    std::vector<double> totals;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer total;
        total.start();
        for (qsizetype i = 0; i < targets.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            const SplashPicture picture = compositor.Render(targets[i], inputs);
            perTarget[i].push_back(timer.nsecsElapsed() / 1e6);
            if (picture.image.isNull())
                return 1;
        }
        totals.push_back(total.nsecsElapsed() / 1e6);
    }

    std::printf("render of the %lld built-in targets, median of %d runs\n",
                static_cast<long long>(targets.size()), runs);
    double largestMs = 0;
    qint64 largestPixels = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const double ms = Median(perTarget[i]);
        std::printf("  %-22s %8.2f ms\n", qPrintable(SplashItemText(targets[i])), ms);
        const qint64 pixels = qint64(targets[i].Size.cx) * targets[i].Size.cy;
        if (pixels >= largestPixels) {
            largestPixels = pixels;
            largestMs = ms;
        }
    }
    std::printf("total                    %8.2f ms\n", Median(totals));
    std::printf("largest target           %8.2f ms\n", largestMs);
    std::printf("largest target, cold     %8.2f ms (first render of a new logo)\n", coldMs);
    return 0;
}
