/*
 * Tests the clipboard picture viewer against fake screen and dialog services. A free function
 * checks how the client size follows the picture and the window frame. The fixture tests each load
 * a picture onto the system clipboard, build or show a Tclp, and check its layout and drawn
 * pixels, the error for a clipboard without a picture, and the "Effacer" confirmation. The
 * clipboard is shared state, so each test first puts its own data on it.
 */
#include "platform/desktop/dialogs.h"
#include "platform/desktop/errors.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_screen.h"
#include "tools/clipb.h"
#include "tools/clipb_size.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(20, 140, 60));
    // One corner pixel differs from the fill, so the pixel comparison of the grabbed window fails
    // if the picture is drawn shifted or mirrored.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

void putOnClipboard(const QImage& image, const QString& text = {})
{
    // setMimeData hands ownership of this object to the clipboard, so it is not deleted here.
    auto* data = new QMimeData;
    // A null image or empty text is left out, so a clipboard can be given text only.
    if (!image.isNull())
        data->setImageData(image);
    if (!text.isEmpty())
        data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

class ClipboardViewer : public ::testing::Test {
protected:
    // The 1024×768 screen picture is why the centred window's frame centre is expected at (511,
    // 383).
    FakeScreen screen{picture({1024, 768})};
    FakeDialogs dialogs;
    Services services{nullptr, &dialogs, &screen};
};

} // namespace

TEST(ClpClientSize, GrowsToThePictureNeverBelowTheDesignerSize)
{
    struct Row {
        QSize picture, frame, client;
    };
    // Each row is picture, frame and expected client size. For example, 300×200 with a 6×25 frame
    // gives 304×229, an outer 310×254. With a 12×70 frame, 310−12 and 254−70 would be 298×184, but
    // that is raised to 300×222 so the whole picture and the 22-pixel status bar still fit. Small
    // pictures are raised to the designer size 132×124.
    const std::vector<Row> rows = {
        {{300, 200}, {0, 0}, {310, 254}},
        {{300, 200}, {6, 25}, {304, 229}},  // a classic caption and border: outer 310×254
        {{300, 200}, {4, 4}, {306, 250}},
        {{16, 16}, {6, 25}, {132, 124}},    // the minimums fall below the designer size
        {{16, 16}, {0, 0}, {132, 124}},
        {{122, 70}, {0, 0}, {132, 124}},
        {{129, 102}, {6, 25}, {133, 131}},  // an empty picture keeps the control's designer size
        {{300, 200}, {12, 70}, {300, 222}}, // a thick frame never hides the picture
        {{1, 500}, {6, 25}, {132, 529}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(clpClientSize(row.picture, row.frame), row.client)
            << row.picture.width() << "x" << row.picture.height() << " frame " << row.frame.width();
}

TEST_F(ClipboardViewer, SizedToThePictureWithEffacerAtTheLeftOfTheStatusBar)
{
    struct Row {
        QSize picture;
        QSize outer; // empty: the designer client size
    };
    const std::vector<Row> rows = {{{300, 200}, {310, 254}}, {{16, 16}, {}}};
    for (const Row& row : rows) {
        const QImage image = picture(row.picture);
        putOnClipboard(image);
        Tclp viewer(services);
        viewer.loadClipboardPicture();
        viewer.show();
        // The frame size is used only in the failure message.
        const QSize frame = viewer.frameGeometry().size() - viewer.size();
        // A 16×16 picture expects the designer client size, not an outer size.
        if (row.outer.isEmpty())
            EXPECT_EQ(viewer.size(), kClpDesignerClientSize);
        else
            EXPECT_EQ(viewer.frameGeometry().size(), row.outer) << "frame " << frame.width() << "x" << frame.height();
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Presse-Papier"));
        EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize()) << "not resizable";
        EXPECT_EQ(viewer.Image1->geometry(), QRect(QPoint(0, 0), row.picture));
        EXPECT_EQ(viewer.StatusBar1->geometry(), QRect(0, viewer.height() - 22, viewer.width(), 22));
        EXPECT_EQ(viewer.SpeedButton1->parentWidget(), viewer.StatusBar1);
        EXPECT_EQ(viewer.SpeedButton1->geometry(), QRect(3, 4, 49, 17));
        EXPECT_EQ(viewer.SpeedButton1->text(), QStringLiteral("Effacer"));
        EXPECT_EQ(viewer.frameGeometry().center(), QPoint(511, 383)) << "centred on the screen";

        // The grab is converted to the source's RGB32 format, so QImage equality compares pixels.
        const QImage shown = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.copy(QRect(QPoint(0, 0), row.picture)), image);
    }
}

TEST_F(ClipboardViewer, NoPictureOnTheClipboardIsAnError)
{
    putOnClipboard({}, QStringLiteral("du texte"));
    // runHandler reports false here because showing the viewer ends in the reported error.
    const bool ran = runHandler(dialogs, [&] { showClipboardViewer(services, nullptr); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Format de Presse-papiers incorrect")});
    // The failed viewer leaves the clipboard's text untouched.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("du texte"));
}

TEST_F(ClipboardViewer, EffacerAsksThenEmptiesTheClipboardOnlyIfItStillHoldsAPicture)
{
    struct Row {
        const char* name;
        bool answer;
        bool textOnlyMeanwhile;
        bool clipboardEmptied;
        bool closed;
    };
    const std::vector<Row> rows = {
        {"no", false, false, false, false},
        {"yes", true, false, true, true},
        {"yes after another program put text", true, true, false, true},
    };
    for (const Row& row : rows) {
        putOnClipboard(picture({40, 30}), QStringLiteral("avec texte"));
        Tclp viewer(services);
        viewer.loadClipboardPicture();
        viewer.show();
        // This replaces the clipboard after the viewer has loaded, as another program would.
        if (row.textOnlyMeanwhile)
            putOnClipboard({}, QStringLiteral("nouveau"));
        dialogs.confirmations.clear();
        dialogs.confirmAnswers = {row.answer};

        viewer.SpeedButton1->click();

        EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Vider le presse-papier ?")}) << row.name;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A clipboard counts as emptied when it has no mime data or no formats.
        const bool empty = !data || data->formats().isEmpty();
        EXPECT_EQ(empty, row.clipboardEmptied) << row.name;
        if (row.textOnlyMeanwhile)
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("nouveau"));
        EXPECT_EQ(viewer.isVisible(), !row.closed) << row.name;
        EXPECT_EQ(viewer.Image1->pixmap().isNull(), row.closed) << row.name;
    }
}

TEST_F(ClipboardViewer, ShownModallyUntilCleared)
{
    putOnClipboard(picture({300, 200}));
    dialogs.confirmAnswers = {true};
    // A zero-delay timer fires only once the modal loop inside showClipboardViewer is running, so
    // the viewer is then the active modal widget. The ASSERT can only leave this lambda.
    QTimer::singleShot(0, [] {
        auto* viewer = qobject_cast<Tclp*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        viewer->SpeedButton1->click();
    });
    EXPECT_TRUE(runHandler(dialogs, [&] { showClipboardViewer(services, nullptr); }));
    EXPECT_FALSE(clipboardHasPicture());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}
