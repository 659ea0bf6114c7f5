#include "dialogs/about.h"
#include "platform/desktop/shell.h"
#include "platform/fakes/fake_shell.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    FakeShell shell;
    TAboutBox box{3, shell};
};

bool hasColor(const QImage& image, const QRect& area, const QColor& color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

TEST_F(AboutBoxTest, WindowAndControlsSitWhereTheyWereDesigned)
{
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Infos"));
    EXPECT_EQ(box.size(), QSize(282, 195));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());

    const struct {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
    } places[] = {
        {box.Panel1, &box, {0, 0, 281, 161}},
        {box.ProgramIcon, box.Panel1, {8, 8, 32, 32}},
        {box.ProductName, box.Panel1, {40, 0, 200, 75}},
        {box.Version, box.Panel1, {238, 0, 35, 19}},
        {box.Copyright, box.Panel1, {48, 64, 188, 14}},
        {box.StaticText1, box.Panel1, {4, 88, 273, 18}},
        {box.Comments, box.Panel1, {28, 112, 225, 14}},
        {box.Bevel1, box.Panel1, {8, 128, 265, 9}},
        {box.SpeedButton1, box.Panel1, {8, 136, 121, 17}},
        {box.SpeedButton2, box.Panel1, {144, 136, 129, 17}},
        {box.Edit1, &box, {8, 168, 121, 22}},
        {box.OKButton, &box, {216, 168, 64, 23}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.widget->parentWidget(), p.parent) << p.widget->metaObject()->className();
        EXPECT_EQ(p.widget->geometry(), p.geometry) << p.widget->metaObject()->className();
    }
}

TEST_F(AboutBoxTest, TextsAreWhole)
{
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Mirvane"));
    EXPECT_EQ(box.Comments->text(), QStringLiteral("Lanceur d'applications, loupe, capture d'écran."));
    EXPECT_TRUE(box.Version->text().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
    EXPECT_TRUE(box.Version->toolTip().contains(QRegularExpression(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4}\\]$"))));

    // Every text shows on one line, uncut, in the place it was given.
    for (QLabel* label : {box.ProductName, box.Version, box.Copyright, box.StaticText1, box.Comments}) {
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->contentsRect().height()) << label->text().toStdString();
    }
    EXPECT_LE(box.ProductName->font().pixelSize(), 64);
    for (QToolButton* link : {box.SpeedButton1, box.SpeedButton2}) {
        const int frame = link->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, link);
        EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->width() - 2 * frame)
            << link->text().toStdString();
    }
}

TEST_F(AboutBoxTest, LinksCarryTheirHints)
{
    EXPECT_EQ(box.SpeedButton1->toolTip(), QStringLiteral("Mail"));
    EXPECT_EQ(box.SpeedButton1->statusTip(), QStringLiteral("Ecrire à l'auteur"));
    EXPECT_EQ(box.SpeedButton2->toolTip(), QStringLiteral("Web"));
    EXPECT_EQ(box.SpeedButton2->statusTip(), QStringLiteral("Télécharger une nouvelle version"));
    EXPECT_TRUE(box.SpeedButton1->text().contains(QLatin1Char('@')));
    EXPECT_TRUE(box.SpeedButton2->text().startsWith(QStringLiteral("http")));
}

TEST_F(AboutBoxTest, NameVersionAndLinksAreDrawnInTheirColours)
{
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(hasColor(image, box.ProductName->geometry(), QColor(0, 0, 0x80)));
    EXPECT_TRUE(hasColor(image, box.Version->geometry(), QColor(0xFF, 0, 0)));
    EXPECT_TRUE(hasColor(image, box.SpeedButton1->geometry(), QColor(0, 0, 0xFF)));
    EXPECT_TRUE(hasColor(image, box.SpeedButton2->geometry(), QColor(0, 0, 0xFF)));
    EXPECT_TRUE(box.ProductName->font().bold());
    EXPECT_TRUE(box.Version->font().bold());
    EXPECT_EQ(box.Version->font().pixelSize(), 16);
    EXPECT_TRUE(box.OKButton->font().bold());
}

TEST(AboutBox, CountsTheButtonsItIsGiven)
{
    FakeShell shell;
    for (int count : {0, 3, 12}) {
        TAboutBox box(count, shell);
        EXPECT_EQ(box.Edit1->text(), QStringLiteral("Boutons utilisés : %1").arg(count));
        EXPECT_TRUE(box.Edit1->isReadOnly());
    }
}

TEST_F(AboutBoxTest, LinksOpenThroughTheShellAndLeaveTheBoxOpen)
{
    shell.openResult = false; // no mail program, no browser: nothing is said
    box.show();
    QTest::mouseClick(box.SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(box.SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[0].file, QStringLiteral("mailto:") + box.SpeedButton1->text());
    EXPECT_EQ(shell.opened[1].file, box.SpeedButton2->text());
    for (const auto& call : shell.opened) {
        EXPECT_TRUE(call.params.isEmpty());
        EXPECT_TRUE(call.directory.isEmpty());
    }
    EXPECT_TRUE(box.isVisible());
}

TEST_F(AboutBoxTest, OkAndEnterCloseWithOk)
{
    box.open();
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    box.setResult(QDialog::Rejected);
    box.open();
    QTest::keyClick(box.Edit1, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}
