#pragma once

#include "compositor.h"
#include "export_plan.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

#include <optional>

namespace quorrin {

// What the window previews of a platform's tree: the plan of its request,
// kept between refreshes and made again only when the request or its
// pictures change, and each picture as the phone or launcher shows it.
class TPreviewService {
public:
    // The pictures of the plan of request in the appearance shown (the dark
    // ones when dark is set and the tree has them). A request that differs
    // from the last one only in margin or opacity keeps the paths and makes
    // the inputs again; an unchanged one plans nothing.
    const QList<ExportItem>& Plan(const ExportRequest& request, const PictureMap& pictures, bool dark,
                                  const SettingNamer& name);
    const QList<ExportItem>& Items() const { return items_; }
    // What an export of the request would warn of: said before any file is written.
    const QStringList& Warnings() const { return warnings_; }
    // Forgets the plan: the next one is made whole.
    void Clear();

    // How an Android 12 phone shows the icon of an appearance: the screen's
    // colour behind it, and the circle's colour, if any.
    struct AndroidColours {
        QColor screen;
        std::optional<QColor> circle;
    };
    struct Preview {
        QImage image;
        TRectF mainImageRect;
        QPainterPath overlay; // the masks and safe zones drawn over the view
        QString legend;       // the catalogue key of the words that say which outline is which
    };
    // The picture of item as shown; null when the plan has no inputs for it.
    Preview Render(const ExportItem& item, SplashCompositor& compositor, const AndroidColours& colours) const;

private:
    std::optional<ExportRequest> planned_; // the request of the plan, margin and opacity left out
    QList<qint64> pictureKeys_;
    bool dark_ = false;
    double margin_ = -1;
    double opacity_ = -1;
    bool iconBackground_ = false;
    InputSets inputSets_;
    QList<ExportItem> items_;
    QStringList warnings_;
};

} // namespace quorrin
