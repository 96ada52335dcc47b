#pragma once

#include <QLayout>
#include <QList>

namespace quorrin {

// Lays out children by docking, as a form designer places them: Top and
// Bottom children take the full width in turn, then Left and Right ones the
// remaining height, then a Client child fills what is left. A Contents child
// covers the whole parent, padding included. A Free child keeps its designed
// position, and stretches with the parent on the sides it is anchored to.
class DockLayout : public QLayout {
public:
    enum class Align { Top, Bottom, Left, Right, Client, Contents, Free };
    enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

    // designedParent is the parent's size the Free positions were designed for.
    explicit DockLayout(QWidget* parent, QSize designedParent = QSize());
    ~DockLayout() override;

    // Top and Bottom use extent as the height, Left and Right as the width.
    void addDocked(QWidget* widget, Align align, int extent = 0);
    void addFree(QWidget* widget, const QRect& designed, int anchors = AnchorLeft | AnchorTop);

    // The extent a docked child was given, to change it at run time.
    void setExtent(QWidget* widget, int extent);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Align align;
        int extent;
        QRect designed;
        int anchors;
    };
    QList<Entry> entries_;
    QSize designedParent_;
};

} // namespace quorrin
