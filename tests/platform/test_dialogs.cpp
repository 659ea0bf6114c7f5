/*
 * Tests file filter parsing, bare-name suffixes, dialog placement, the text form of custom
 * colours, and the real Qt file and colour dialogs under French translations. The pure helpers
 * show how each filter becomes a Qt name filter and a default suffix. The dialog tests call
 * whenModal before the blocking QtDialogs call. Its timer fires inside the dialog's own event
 * loop, reads the widgets, sets a choice and accepts. The test then checks what QtDialogs
 * returned.
 */
#include "platform/desktop/dialog_placement.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/qt_dialogs.h"
#include "platform/kit/custom_colors.h"
#include "platform/kit/file_filter.h"
#include "platform/kit/translations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs `act` on the modal dialog once it is open (the dialog's own event loop
// delivers the timer).
void whenModal(std::function<void(QDialog&)> act)
{
    // Lives on the heap because it must outlast this call; it is freed with deleteLater because it
    // is deleted from within its own timeout.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Keeps polling every 10 ms until a visible modal dialog is active.
        if (!dialog || !dialog->isVisible())
            return;
        // Stops the timer before act runs, because act may spin the event loop (qWaitFor) and must
        // not be started a second time.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

QStringList buttonTexts(const QDialog& dialog)
{
    QStringList texts;
    // Collects button texts from every button box in the dialog, in findChildren order.
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* button : box->buttons())
            texts << button->text();
    return texts;
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class DialogsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite; every French text checked below depends on it.
    static void SetUpTestSuite() { ASSERT_TRUE(installFrenchQtTexts()) << "Qt's French translations are missing"; }

    QTemporaryDir dir;
    QtDialogs dialogs;
};

} // namespace

// Each "label|patterns" pair becomes the label with the patterns in parentheses, even when the
// label already lists them. ";" turns into spaces and "*.*" becomes "*". With DefaultExt "bmp",
// the suffix is the first pattern's extension ("ico" from "*.ico;*.bmp"). It falls back to bmp for
// "*.*", for a wildcard extension or for no pattern.
TEST(FileFilters, ShownOnceAndMatchingLikeTheClassLibrary)
{
    struct Case {
        const char* filter;
        QStringList qt;
        QStringList suffixes; // with DefaultExt "bmp"
    };
    const Case cases[] = {
        {"Tous (*.*)|*.*", {"Tous (*.*) (*)"}, {"bmp"}},
        {"Bitmap (*.bmp)|*.bmp|Jpeg (*.jpeg)|*.jpeg",
         {"Bitmap (*.bmp) (*.bmp)", "Jpeg (*.jpeg) (*.jpeg)"},
         {"bmp", "jpeg"}},
        {"Icône (*.ico), Bitmap (*.bmp)|*.ico;*.bmp|Tous (*.*)|*.*",
         {"Icône (*.ico), Bitmap (*.bmp) (*.ico *.bmp)", "Tous (*.*) (*)"},
         {"ico", "bmp"}},
        {"Images|*.b?p|Rien|", {"Images (*.b?p)", "Rien ()"}, {"bmp", "bmp"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::vector<FileFilter> entries = parseFileFilter(QString::fromUtf8(c.filter));
        QStringList qt, suffixes;
        for (const FileFilter& entry : entries) {
            qt << qtNameFilter(entry);
            suffixes << suffixForFilter(entry, QStringLiteral("bmp"));
            EXPECT_EQ(suffixForFilter(entry, QString()), QString()) << "no DefaultExt, no suffix";
        }
        EXPECT_EQ(qt, c.qt);
        EXPECT_EQ(suffixes, c.suffixes);
    }
}

// The suffix is added only when the last path part has no dot; a dot in a folder name does not
// count. An empty suffix or a path ending in "/" leaves the path unchanged.
TEST(FileFilters, BareNamesTakeTheSuffix)
{
    const char* cases[][3] = {
        {"/d/vue", "jpeg", "/d/vue.jpeg"},
        {"/d/vue.bmp", "jpeg", "/d/vue.bmp"},
        {"/d.x/vue", "bmp", "/d.x/vue.bmp"},
        {"/d/vue", "", "/d/vue"},
        {"/d/", "bmp", "/d/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withSuffix(QString::fromUtf8(c[0]), QString::fromUtf8(c[1])).toStdString(), c[2]);
}

TEST(DialogPlacement, CentredOverTheOwnerInsideTheWorkArea)
{
    const QRect work(0, 0, 1024, 742);
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{300, 200, 310, 279}, {539, 434}, {186, 122}},  // centres match
        {{100, 50, 310, 279}, {539, 434}, {0, 0}},       // pushed in at the top left
        {{800, 600, 200, 130}, {300, 200}, {724, 542}},  // pushed in at the bottom right
        {{}, {300, 200}, {362, 271}},                    // no owner shown: the work area's centre
        {{0, 0, 200, 130}, {1200, 900}, {0, 0}},         // larger than the work area
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredOver(c.owner, c.dialog, work), c.topLeft) << c.owner.x() << "," << c.owner.y();
    // The owner centre gives y = 25, which is clamped to the work area's top of 26.
    EXPECT_EQ(centredOver({0, 0, 100, 100}, {50, 50}, QRect(0, 26, 640, 454)), QPoint(25, 26)) << "below a top panel";
}

TEST(CustomColors, EntriesRoundTrip)
{
    // Indexes 0 to 15 map to the letters A to P, and colours are written in upper-case hex;
    // clBtnFace comes out with eight digits.
    EXPECT_EQ(customColorEntry(0, clBtnFace), QStringLiteral("ColorA=8000000F"));
    EXPECT_EQ(customColorEntry(15, 0x0000FF), QStringLiteral("ColorP=0000FF"));
    const std::optional<CustomColor> parsed = parseCustomColorEntry(QStringLiteral("ColorB=563412"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->index, 1);
    EXPECT_EQ(parsed->color, 0x563412);
    // Refused: a letter past P, a lower-case letter, a ':' separator, non-hex text, an empty
    // value, and a missing "=".
    for (const char* bad : {"ColorQ=000000", "Colora=000000", "ColorA:000000", "ColorA=vert", "ColorA=", "Couleur"})
        EXPECT_FALSE(parseCustomColorEntry(QString::fromLatin1(bad))) << bad;
}

// Under the C locale (the test's), the real save dialog reads French, shows
// each filter once, and a bare name takes the chosen filter's extension.
TEST_F(DialogsTest, SaveDialogIsFrenchAndFollowsTheFilter)
{
    // Filter indexes are 1-based, as FileChoice reports them.
    for (const int filterIndex : {1, 2}) {
        FileDialogOptions options;
        options.filter = QStringLiteral("Bitmap (*.bmp)|*.bmp|Jpeg (*.jpeg)|*.jpeg");
        options.defaultExt = QStringLiteral("bmp");
        options.initialDir = dir.path();
        QStringList buttons, labels, filters;
        whenModal([&](QDialog& dialog) {
            buttons = buttonTexts(dialog);
            // Qt 6.8's French puts a no-break space before the colon.
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                labels << dialog.findChild<QLabel*>(QLatin1String(name))->text().replace(QChar(0x00A0), u' ');
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            filters = comboItems(types);
            types->setCurrentIndex(filterIndex - 1);
            // setCurrentIndex alone does not emit activated, so it is emitted by hand for the
            // dialog to act on the chosen filter.
            types->activated(filterIndex - 1);
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("vue"));
            dialog.accept();
        });
        const std::optional<FileChoice> choice = dialogs.saveFile(options);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->filterIndex, filterIndex);
        // The bare name "vue" takes the chosen filter's extension.
        EXPECT_EQ(choice->path, dir.filePath(filterIndex == 1 ? "vue.bmp" : "vue.jpeg"));
        EXPECT_EQ(filters, (QStringList{"Bitmap (*.bmp)", "Jpeg (*.jpeg)"}));
        EXPECT_EQ(buttons, (QStringList{"&Enregistrer", "Annuler"}));
        EXPECT_EQ(labels, (QStringList{"Voir dans :", "&Nom de fichier :", "Fichiers de type :"}));
    }
}

// "Tous (*.*)" lists a program without a dot in its name.
TEST_F(DialogsTest, AllFilesFilterListsNamesWithoutADot)
{
    for (const char* name : {"programme", "notes.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogOptions options;
    options.filter = QStringLiteral("Tous (*.*)|*.*");
    options.initialDir = dir.path();
    QStringList listed, filters, buttons;
    whenModal([&](QDialog& dialog) {
        buttons = buttonTexts(dialog);
        filters = comboItems(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")));
        auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        // The listing fills in after the dialog opens, so the test waits for both files first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 2; }, 5000));
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("programme"));
        dialog.accept();
    });
    const std::optional<FileChoice> choice = dialogs.openFile(options);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, dir.filePath("programme"));
    // Sorted because the view's row order is not checked.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"notes.txt", "programme"}));
    EXPECT_EQ(filters, QStringList{"Tous (*.*)"});
    EXPECT_EQ(buttons, (QStringList{"&Ouvrir", "Annuler"}));
}

// The real colour dialog shows the given entry as its first custom colour,
// reads French, and gives back the custom colours as they were left.
TEST_F(DialogsTest, ColorDialogShowsTheCurrentColourAsCustomColour)
{
    QColor firstCustom, secondCustom;
    QString title;
    QStringList buttons;
    whenModal([&](QDialog& dialog) {
        firstCustom = QColorDialog::customColor(0);
        secondCustom = QColorDialog::customColor(1);
        title = dialog.windowTitle();
        buttons = buttonTexts(dialog);
        // The modal dialog is a QColorDialog here; picking red gives 0x0000FF below.
        static_cast<QColorDialog&>(dialog).setCurrentColor(Qt::red);
        dialog.accept();
    });
    // Must come back white, since every custom slot not given is reset by chooseColor.
    QColorDialog::setCustomColor(1, Qt::green); // left over from an earlier run: emptied
    const std::optional<ColorChoice> choice
        = dialogs.chooseColor(ColorChoice{0x563412, {customColorEntry(0, 0x563412)}});
    ASSERT_TRUE(choice);
    // 0x563412 shows as red 0x12, green 0x34 and blue 0x56, so the stored value keeps red in the
    // low byte.
    EXPECT_EQ(firstCustom, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(secondCustom, QColor(Qt::white));
    EXPECT_EQ(choice->color, 0x0000FF);
    // All slots come back as entries, with untouched ones written as FFFFFF.
    ASSERT_EQ(choice->customColors.size(), kCustomColorCount);
    EXPECT_EQ(choice->customColors[0], QStringLiteral("ColorA=563412"));
    EXPECT_EQ(choice->customColors[1], QStringLiteral("ColorB=FFFFFF"));
    EXPECT_EQ(title, QStringLiteral("Sélectionner une couleur"));
    EXPECT_EQ(buttons, (QStringList{"OK", "Annuler"}));
}
