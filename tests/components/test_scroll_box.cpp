#include "components/ScrollBox.h"
#include "components/child_extent.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The range as a walk over every child gives it: the viewport and the shown
// children, united.
QSize scannedRange(const ScrollBox& box)
{
    QRect extent(QPoint(0, 0), box.viewport()->size());
    for (const QObject* object : box.board()->children()) {
        if (const auto* child = qobject_cast<const QWidget*>(object); child && !child->isHidden())
            extent |= child->geometry();
    }
    return {std::max(0, extent.right() + 1), std::max(0, extent.bottom() + 1)};
}

struct ScrollBoxTest : ::testing::Test {
    ScrollBoxTest()
    {
        box.resize(200, 150);
        box.show();
    }
    QWidget* addChild(QPoint place)
    {
        auto* child = new QWidget(box.board());
        child->resize(38, 38);
        box.place(child, place);
        child->show();
        return child;
    }
    void expectScannedRange(const char* step)
    {
        QApplication::processEvents();
        EXPECT_EQ(box.board()->size(), scannedRange(box)) << step;
        EXPECT_EQ(box.horizontalScrollBar()->maximum(), box.board()->width() - box.viewport()->width()) << step;
        EXPECT_EQ(box.verticalScrollBar()->maximum(), box.board()->height() - box.viewport()->height()) << step;
    }
    ScrollBox box;
};

} // namespace

TEST(ChildExtentTest, CornerIsTheUnionsBottomRight)
{
    ChildExtent extent;
    const QRect viewport(0, 0, 100, 80);
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(99, 79)) << "nothing counted";
    EXPECT_EQ(extent.bottomRight(QRect()), QPoint(-1, -1)) << "nothing at all";

    extent.set(&a, QRect(150, 10, 38, 38));
    extent.set(&b, QRect(150, 10, 38, 38));
    extent.set(&c, QRect(10, 300, 0, 5)); // no width, yet part of a union
    extent.set(&d, QRect(500, 500, 0, 0)); // null: no part of a union
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(187, 304));
    EXPECT_EQ(extent.bottomRight(QRect()), QPoint(187, 304)) << "a null base counts nothing";

    extent.remove(&a);
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(187, 304)) << "b still reaches 187";
    extent.set(&b, QRect(-60, -60, 38, 38));
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(99, 304));
    extent.remove(&c);
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(99, 79));
    EXPECT_EQ(extent.bottomRight(QRect()), QPoint(-23, -23)) << "only b, left of and above the origin";
    extent.clear();
    EXPECT_EQ(extent.bottomRight(viewport), QPoint(99, 79));
}

TEST_F(ScrollBoxTest, RangeFollowsEveryChangeOfABigBoard)
{
    // 5,000 children, 100 a row: the range reaches the last row's corner.
    std::vector<QWidget*> children;
    for (int i = 0; i < 5000; ++i)
        children.push_back(addChild(QPoint(i % 100 * 38, i / 100 * 38)));
    expectScannedRange("filled");
    EXPECT_EQ(box.board()->size(), QSize(3800, 1900));

    children[4999]->move(5000, 4000);
    expectScannedRange("moved out");
    children[4999]->hide();
    expectScannedRange("the farthest hidden");
    children[4999]->show();
    expectScannedRange("shown again");
    children[4999]->resize(100, 10);
    expectScannedRange("resized");
    delete children[4999];
    children.pop_back();
    expectScannedRange("deleted");
    EXPECT_EQ(box.board()->size(), QSize(3800, 1900));

    // Scrolled to the far corner, places stay relative to the visible origin.
    box.horizontalScrollBar()->setValue(box.horizontalScrollBar()->maximum());
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(box.placeOf(children[0]), -box.board()->rect().bottomRight() + box.viewport()->rect().bottomRight());
    box.place(children[0], QPoint(0, 0));
    expectScannedRange("placed at the visible origin");

    // Children set aside while the box is hidden count once it is shown again.
    box.hide();
    for (int i = 0; i < 100; ++i)
        children[i]->move(i * 38, 2500);
    box.show();
    expectScannedRange("moved while hidden");

    // Deleting the whole board brings the range back to the viewport.
    for (QWidget* child : children)
        delete child;
    box.resize(300, 100);
    expectScannedRange("emptied");
    EXPECT_EQ(box.board()->size(), box.viewport()->size());
}

TEST_F(ScrollBoxTest, ChildMovedToAnotherParentNoLongerCounts)
{
    QWidget elsewhere;
    QWidget* child = addChild(QPoint(900, 900));
    expectScannedRange("added");
    child->setParent(&elsewhere);
    child->move(2000, 2000);
    child->show();
    expectScannedRange("moved away");
    EXPECT_EQ(box.board()->size(), box.viewport()->size());
}
