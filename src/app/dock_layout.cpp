/*
 * Children are collected in one list of entries, and setGeometry turns that list into rectangles
 * whenever the parent is resized. Docked entries cut strips off a shrinking area in the order they
 * were added, so the earlier of two Top children lies nearer the edge. What remains goes to Client
 * entries, while Contents and Free ones are placed from the full rectangle. The layout owns the
 * items in the list until takeAt hands one out.
 */
#include "dock_layout.h"

#include <QWidget>

namespace quorrin {

// Without a designed size the QSize is invalid, which turns off stretching of Free children and
// makes sizeHint fall back to 100 by 100.
DockLayout::DockLayout(QWidget* parent, QSize designedParent)
    : QLayout(parent), designedParent_(designedParent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DockLayout::~DockLayout()
{
    // Frees the layout items only; a widget wrapped in a QWidgetItem belongs to its parent widget.
    for (Entry& entry : entries_)
        delete entry.item;
}

void DockLayout::addDocked(QWidget* widget, Align align, int extent)
{
    // Gives the widget the layout's parent widget as its parent, without which its geometry would
    // be relative to something else.
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), align, extent, QRect(), 0});
    invalidate();
}

void DockLayout::addFree(QWidget* widget, const QRect& designed, int anchors)
{
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), Align::Free, 0, designed, anchors});
    invalidate();
}

void DockLayout::setExtent(QWidget* widget, int extent)
{
    // A widget that is not in the list changes nothing. The extent has an effect only on the four
    // docked kinds.
    for (Entry& entry : entries_)
        if (entry.item->widget() == widget)
            entry.extent = extent;
    invalidate();
}

void DockLayout::addItem(QLayoutItem* item)
{
    // Items that come through QLayout's general interface, such as addWidget, fill the remaining
    // area.
    entries_.append({item, Align::Client, 0, QRect(), 0});
}

QLayoutItem* DockLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index past the end must be
    // answered, not asserted.
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return nullptr;
    // Ownership passes to the caller; the destructor no longer sees the item.
    return entries_.takeAt(index).item;
}

int DockLayout::count() const
{
    return int(entries_.size());
}

QSize DockLayout::sizeHint() const
{
    return designedParent_.isValid() ? designedParent_ : QSize(100, 100);
}

QSize DockLayout::minimumSize() const
{
    // Lets the parent shrink freely; setGeometry then cuts the extents to the room left.
    return QSize(0, 0);
}

namespace {

// Widgets get exactly their designed rectangle, whatever their size policy.
void Place(QLayoutItem* item, const QRect& r)
{
    if (QWidget* widget = item->widget())
        widget->setGeometry(r);
    else
        item->setGeometry(r);
}

} // namespace

void DockLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Margins narrow only the docking area; Contents and Free children ignore them.
    QRect area = rect.marginsRemoved(contentsMargins());

    // Docking goes by kind, not by order: Top and Bottom, then Left and Right.
    const auto dock = [&](auto&& accepts) {
        for (const Entry& e : entries_) {
            // A hidden docked child takes no strip, so its neighbours move into the space.
            if (!accepts(e.align) || (e.item->widget() && e.item->widget()->isHidden()))
                continue;
            QRect r;
            switch (e.align) {
            case Align::Top:
                r = QRect(area.left(), area.top(), area.width(), qMin(e.extent, area.height()));
                // QRect's bottom is inclusive, hence the 1. In an area of rows 0 to 99, an extent
                // of 30 covers rows 0 to 29 and the area then starts at 30.
                area.setTop(r.bottom() + 1);
                break;
            case Align::Bottom:
                // Continuing with rows 30 to 99, an extent of 20 starts at 99 + 1 - 20 = 80, and
                // the area ends at 79.
                r = QRect(area.left(), area.bottom() + 1 - qMin(e.extent, area.height()), area.width(),
                          qMin(e.extent, area.height()));
                area.setBottom(r.top() - 1);
                break;
            case Align::Left:
                r = QRect(area.left(), area.top(), qMin(e.extent, area.width()), area.height());
                area.setLeft(r.right() + 1);
                break;
            case Align::Right:
                r = QRect(area.right() + 1 - qMin(e.extent, area.width()), area.top(),
                          qMin(e.extent, area.width()), area.height());
                area.setRight(r.left() - 1);
                break;
            default:
                break;
            }
            Place(e.item, r);
        }
    };
    dock([](Align a) { return a == Align::Top || a == Align::Bottom; });
    dock([](Align a) { return a == Align::Left || a == Align::Right; });

    // Negative when the parent is smaller than designed.
    const QSize grow = designedParent_.isValid() ? rect.size() - designedParent_ : QSize(0, 0);
    for (const Entry& e : entries_) {
        switch (e.align) {
        case Align::Client:
            // Docking may have used up the whole area, in which case the child gets an empty
            // rectangle. Several Client children get the same one and overlap.
            Place(e.item, area.isValid() ? area : QRect(area.topLeft(), QSize(0, 0)));
            break;
        case Align::Contents:
            Place(e.item, rect);
            break;
        case Align::Free: {
            QRect r = e.designed.translated(rect.topLeft());
            // Both sides anchored stretches, right alone moves, anything else stays put. If the
            // parent grows from 400 to 500 wide, a child at x 300 and 80 wide becomes 180 wide, or
            // moves to x 400. At 300 wide the stretched width would be -20 and is held at 0.
            if ((e.anchors & AnchorRight) && (e.anchors & AnchorLeft))
                r.setWidth(qMax(0, r.width() + grow.width()));
            else if (e.anchors & AnchorRight)
                r.translate(grow.width(), 0);
            if ((e.anchors & AnchorBottom) && (e.anchors & AnchorTop))
                r.setHeight(qMax(0, r.height() + grow.height()));
            else if (e.anchors & AnchorBottom)
                r.translate(0, grow.height());
            Place(e.item, r);
            break;
        }
        // The docked kinds already have their place from the two passes above.
        default:
            break;
        }
    }
}

} // namespace quorrin
