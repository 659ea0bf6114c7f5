/*
 * Builds the about dialog by hand at fixed pixel positions. The constructor puts every child in a
 * fixed 282 by 195 box and may add a settings row that widens and lengthens it. It then centres
 * the box on a screen and lets FormCreate fill in the button count. The link buttons hand their
 * own captions to the shell, and OK accepts the dialog.
 */
#include "dialogs/about.h"

#include "platform/desktop/shell.h"
#include "platform/kit/app_icon.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr auto kVersion = MIRVANE_VERSION;
constexpr auto kReleaseDate = "[12/12/2026]";
constexpr auto kCredit = "\u00a9 2019-2026 Atelier Mirvane";
constexpr auto kTerms = "Logiciel gratuit : utilisation libre, sans garantie.";
constexpr auto kMailAddress = "mirvane@example.org";
constexpr auto kWebAddress = "http://mirvane.example/";

constexpr QColor kNavy(0x00, 0x00, 0x80);
constexpr QColor kRed(0xFF, 0x00, 0x00);
constexpr QColor kBlue(0x00, 0x00, 0xFF);

// Arial at a height in pixels, with whole-pixel glyph advances so that texts
// take the widths the window was laid out for.
QFont arial(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    // The palette is copied, changed in one role and set back, so only this widget's colour
    // changes.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A link written as a flat button: blue caption, tooltip and long hint from
// a "Short|Long" hint.
QToolButton* linkButton(QWidget* parent, const QString& caption, const QString& hint, const QRect& geometry)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setGeometry(geometry);
    b->setFont(arial(11));
    setTextColor(b, QPalette::ButtonText, kBlue);
    // Text before the first '|' becomes the tooltip and everything after it, further bars
    // included, becomes the status tip; a hint without a bar gets an empty status tip.
    b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    b->setStatusTip(hint.section(QLatin1Char('|'), 1));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TAboutBox::TAboutBox(int buttonCount, Shell& shell, QWidget* parent, const QString& settingsPath)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_shell(shell), m_buttonCount(buttonCount)
{
    // The window flags give a tool window with only a title and a close button, since
    // CustomizeWindowHint drops the other decorations.
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Infos"));
    setWindowIcon(mirvaneIcon());
    setFont(arial(11));
    // This size holds unless addSettingsRow, the only other place that sets it, enlarges the box.
    setFixedSize(282, 195);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 281, 161);
    // A lowered outer and a raised inner bevel: an etched edge.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = label(Panel1, QString(), QRect(8, 8, 32, 32));
    ProgramIcon->setPixmap(mirvaneIcon().pixmap(32, 32));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setAlignment(Qt::AlignCenter);

    ProductName = label(Panel1, QStringLiteral("Mirvane"), QRect(40, 0, 200, 75));
    // The name is drawn as large as 64 pixels allow without cutting it.
    QFont nameFont = arial(64, true);
    // Shrinks the name one pixel at a time until it fits the label's 200-pixel width, never going
    // below 8 pixels.
    for (int size = 64; size > 8 && QFontMetrics(nameFont).horizontalAdvance(ProductName->text()) > ProductName->width();)
        nameFont.setPixelSize(--size);
    ProductName->setFont(nameFont);
    setTextColor(ProductName, QPalette::WindowText, kNavy);

    Version = label(Panel1, QString::fromLatin1(kVersion), QRect(238, 0, 35, 19));
    Version->setFont(arial(16, true));
    setTextColor(Version, QPalette::WindowText, kRed);
    Version->setToolTip(QString::fromLatin1(kReleaseDate));
    Version->setCursor(Qt::PointingHandCursor);

    Copyright = label(Panel1, QString::fromUtf8(kCredit), QRect(48, 64, 188, 14));

    StaticText1 = label(Panel1, QString::fromUtf8(kTerms), QRect(4, 88, 273, 18));
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setLineWidth(1);

    Comments = label(Panel1, QStringLiteral("Lanceur d'applications, loupe, capture d'écran."), QRect(28, 112, 225, 14));
    Comments->setWordWrap(true);

    Bevel1 = new QWidget(Panel1);
    Bevel1->setGeometry(8, 128, 265, 9);
    auto* topLine = new QFrame(Bevel1);
    topLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    topLine->setGeometry(0, 0, 265, 2);

    SpeedButton1 = linkButton(Panel1, QString::fromLatin1(kMailAddress), QStringLiteral("Mail|Ecrire à l'auteur"),
                              QRect(8, 136, 121, 17));
    connect(SpeedButton1, &QToolButton::clicked, this, &TAboutBox::SpeedButton1Click);
    SpeedButton2 = linkButton(Panel1, QString::fromLatin1(kWebAddress),
                              QStringLiteral("Web|Télécharger une nouvelle version"), QRect(144, 136, 129, 17));
    connect(SpeedButton2, &QToolButton::clicked, this, &TAboutBox::SpeedButton2Click);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 168, 121, 22);
    Edit1->setReadOnly(true);
    QPalette editPalette = Edit1->palette();
    // The read-only field takes the button-face colour as its base, so it reads as a display
    // rather than an input.
    editPalette.setColor(QPalette::Base, editPalette.color(QPalette::Button));
    Edit1->setPalette(editPalette);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(216, 168, 64, 23);
    OKButton->setFont(arial(11, true));
    OKButton->setCursor(Qt::PointingHandCursor);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Without a parent the primary screen is used; without any screen the row is sized against a
    // width of 1024 and the box is not moved.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The row goes in before centring so that the final, possibly wider size is the one centred.
    if (!settingsPath.isEmpty())
        addSettingsRow(settingsPath, screen ? screen->availableGeometry().width() : 1024);
    if (screen)
        move(screen->geometry().center() - rect().center());

    FormCreate();
}

void TAboutBox::addSettingsRow(const QString& path, int screenWidth)
{
    // 196 is just below the 195-pixel base box, so the row extends it downward.
    constexpr int kRowTop = 196;
    auto* caption = label(this, QStringLiteral("Configuration :"), QRect(8, kRowTop + 4, 84, 16));
    SettingsPath = new QLineEdit(path, this);
    SettingsPath->setReadOnly(true);
    SettingsPath->setToolTip(path);
    SettingsPath->setCursorPosition(0);
    // The box widens, within the screen, until the whole path shows.
    const int left = caption->geometry().right() + 4;
    // Text width plus 16 and 8 pixels of margin: a caption ending at 91 puts left at 95, and a
    // path 400 pixels wide then needs 519.
    const int needed = left + QFontMetrics(SettingsPath->font()).horizontalAdvance(path) + 16 + 8;
    // Never narrower than the base 282, and never wider than 40 short of the screen unless that is
    // under 282.
    const int width = std::clamp(needed, 282, std::max(282, screenWidth - 40));
    SettingsPath->setGeometry(left, kRowTop, width - left - 8, 22);
    Panel1->resize(width - 1, Panel1->height());
    // The panel and OK button follow the new width: at 519, the panel is 518 wide and OK's left
    // edge moves to 453.
    OKButton->move(width - 2 - OKButton->width(), OKButton->y());
    setFixedSize(width, kRowTop + 22 + 6);
}

void TAboutBox::FormCreate()
{
    Edit1->setText(QStringLiteral("Boutons utilisés : %1").arg(m_buttonCount));
}

void TAboutBox::SpeedButton1Click()
{
    // The caption is the mail address itself, so it is opened with mailto: in front.
    m_shell.open(QStringLiteral("mailto:") + SpeedButton1->text(), QString(), QString());
}

void TAboutBox::SpeedButton2Click()
{
    m_shell.open(SpeedButton2->text(), QString(), QString());
}
