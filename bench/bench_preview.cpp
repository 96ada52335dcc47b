// The preview refresh of the largest built-in target as a slider drag makes
// it: the render plus the preview viewer's update (its reduced copy and
// paint), median per refresh, for a margin drag and an opacity drag.
//   bench_preview [refreshes]
#include "builtin_pictures.h"
#include "compositor.h"
#include "image_viewer.h"
#include "target_list.h"

#include "median.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorrin;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int refreshes = argc > 1 ? std::max(3, atoi(argv[1])) : 40;

    TImageViewer viewer;
    viewer.resize(492, 575);
    viewer.show();
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    inputs.mainImage = ToWorkingFormat(BuiltinMainImage());
    const TSplash largest{{2732, 2048}, false};
    SplashCompositor compositor;
    compositor.Render(largest, inputs); // the logo's reduced copies

    const auto drag = [&](double* value, double from) {
        std::vector<double> times;
        for (int i = 0; i < refreshes; ++i) {
            *value = from - 0.25 * i;
            QElapsedTimer timer;
            timer.start();
            viewer.SetBitmap(compositor.Render(largest, inputs).image);
            FitImageViewer(&viewer);
            viewer.viewport()->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return Median(times);
    };
    const double margin = drag(&inputs.marginPercent, 30);
    inputs.marginPercent = 20;
    const double opacity = drag(&inputs.opacityPercent, 100);
    std::printf("preview refresh of 2732 x 2048, median of %d refreshes\n", refreshes);
    std::printf("  margin drag             %8.2f ms\n", margin);
    std::printf("  opacity drag            %8.2f ms\n", opacity);
    return 0;
}
