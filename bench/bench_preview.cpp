// The preview refresh of the largest built-in target as a slider drag makes
// it: the render plus the preview viewer's update (its reduced copy and
// paint), median per refresh, for a margin drag and an opacity drag, then
// the two phases apart. Then the same for a platform's picture (the full-screen
// iOS picture of all platforms' trees), where every refresh plans the tree
// again before it renders.
//   bench_preview [refreshes]
#include "builtin_pictures.h"
#include "compositor.h"
#include "export_plan.h"
#include "image_viewer.h"
#include "preview_service.h"
#include "target_list.h"

#include "median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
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
    // Painting starts once the window is exposed.
    while (!viewer.windowHandle() || !viewer.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    inputs.mainImage = ToWorkingFormat(BuiltinMainImage());
    const TSplash largest{{2732, 2048}, false};
    SplashCompositor compositor;
    compositor.Render(largest, inputs); // the logo's reduced copies

    struct Times {
        double refresh, render, view, cpu;
    };
    const auto drag = [&](double* value, double from) {
        std::vector<double> refresh, render, view, cpu;
        for (int i = 0; i < refreshes; ++i) {
            *value = from - 0.25 * i;
            const std::clock_t cpuStart = std::clock();
            QElapsedTimer timer;
            timer.start();
            QImage picture = compositor.Render(largest, inputs).image;
            const qint64 rendered = timer.nsecsElapsed();
            viewer.SetBitmap(std::move(picture));
            FitImageViewer(&viewer);
            viewer.viewport()->repaint();
            const qint64 shown = timer.nsecsElapsed();
            cpu.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
            refresh.push_back(shown / 1e6);
            render.push_back(rendered / 1e6);
            view.push_back((shown - rendered) / 1e6);
        }
        return Times{Median(refresh), Median(render), Median(view), Median(cpu)};
    };
    const Times margin = drag(&inputs.marginPercent, 30);
    inputs.marginPercent = 20;
    const Times opacity = drag(&inputs.opacityPercent, 100);
    std::printf("preview refresh of 2732 x 2048, median of %d refreshes\n", refreshes);
    std::printf("                 wall ms  (render +   view)   CPU ms, all threads\n");
    std::printf("  margin drag    %7.2f  (%6.2f + %6.2f)   %6.2f\n", margin.refresh, margin.render, margin.view, margin.cpu);
    std::printf("  opacity drag   %7.2f  (%6.2f + %6.2f)   %6.2f\n", opacity.refresh, opacity.render, opacity.view,
                opacity.cpu);

    // A platform's picture: plan the tree, render its first iOS picture, show
    // it; with the pictures the window holds, and with none given, as the
    // command line plans (every picture made or read again).
    const PictureMap held{{SettingId::Main, inputs.mainImage}, {SettingId::Background, inputs.background}};
    std::printf("platform picture (iOS 2400 x 2400 of all platforms), median of %d refreshes\n", refreshes);
    // Every platform's tree, the margin a quarter percent further at each step.
    const auto SliderStep = [](int i) {
        ExportRequest request;
        request.preset = ExportLayout::All;
        request.marginPercent = 30 - 0.25 * i;
        return request;
    };
    const auto IsIosSplash = [](const ExportItem& item) {
        return item.relativePath.contains(QStringLiteral("Splash.imageset"));
    };
    for (const auto& [pictures, purpose] : {std::pair{held, PlanPurpose::Export}, std::pair{held, PlanPurpose::Preview},
                                            std::pair{PictureMap(), PlanPurpose::Export}}) {
        std::vector<double> plan, render, view;
        for (int i = 0; i < refreshes; ++i) {
            const ExportRequest request = SliderStep(i);
            QElapsedTimer timer;
            timer.start();
            const ExportPlan tree = PlanExport(request, pictures, nullptr, OptionName, purpose);
            const qint64 planned = timer.nsecsElapsed();
            const auto item = std::find_if(tree.items.begin(), tree.items.end(), IsIosSplash);
            QImage picture = compositor.Render(item->target, tree.inputSets.at(item->inputs)).image;
            const qint64 rendered = timer.nsecsElapsed();
            viewer.SetBitmap(std::move(picture));
            FitImageViewer(&viewer);
            viewer.viewport()->repaint();
            const qint64 shown = timer.nsecsElapsed();
            plan.push_back(planned / 1e6);
            render.push_back((rendered - planned) / 1e6);
            view.push_back((shown - rendered) / 1e6);
        }
        std::printf("  %-26s plan %6.2f ms + render %6.2f ms + view %5.2f ms\n",
                    pictures.isEmpty()                  ? "pictures made again"
                    : purpose == PlanPurpose::Preview ? "the window's, preview plan"
                                                        : "the window's pictures",
                    Median(plan), Median(render), Median(view));
    }
    // A slider step on a platform's picture, as the window takes it: the
    // preview keeps the tree's paths and makes only the inputs again.
    {
        TPreviewService preview;
        std::vector<double> plan, render;
        for (int i = 0; i < refreshes; ++i) {
            const ExportRequest request = SliderStep(i);
            QElapsedTimer timer;
            timer.start();
            const QList<ExportItem>& items = preview.Plan(request, held, false, OptionName);
            const qint64 planned = timer.nsecsElapsed();
            const auto item = std::find_if(items.begin(), items.end(), IsIosSplash);
            const QImage picture = preview.Render(*item, compositor, {Qt::white, std::nullopt}).image;
            render.push_back((timer.nsecsElapsed() - planned) / 1e6);
            plan.push_back(planned / 1e6);
        }
        std::printf("  %-26s plan %6.2f ms + render %6.2f ms\n", "a slider step, previewed", Median(plan),
                    Median(render));
    }
    return 0;
}
