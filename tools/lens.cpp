#include "tools/lens.h"

#include "components/SlideBar.h"
#include "platform/desktop/dialog_owner.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "platform/formats/jpeg_writer.h"
#include "platform/kit/lasting_palette.h"
#include "tools/FindFileAnimation.h"
#include "tools/RotatingImage.h"
#include "tools/caption_row.h"
#include "tools/loupe_glyphs.h"
#include "tools/loupe_square.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

Tloupe* LoupeInstance = nullptr;
QPoint LastCursorPos(0, 0);

namespace {

QFont arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& caption, const QRect& place, bool transparent)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    label->setFont(arial(9));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    label->setAutoFillBackground(!transparent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QToolButton* makeSpeedButton(QWidget* parent, const QString& caption, const QIcon& glyph,
                             const QString& hint, const QRect& place)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

} // namespace

Tloupe::Tloupe(QWidget* owner, Screen& screen, Dialogs& dialogs)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_screen(screen)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("loupe"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Loupe"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(arial(11));

    buildView();
    buildZoomAndAngleRow();
    buildButtonRow();
    fitCaptions();
    buildTimerAndDialogs();
    connectHandlers();

    FormCreate();
}

// The enlarged view in its raised frame.
void Tloupe::buildView()
{
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 202, 202);

    Image1 = new TRotatingImage(Panel1);
    Image1->setGeometry(0, 0, kViewSize, kViewSize);
    Image1->setCenter(true);
    Image1->setColor(clBtnFace);
    Image1->paintStraightOn(&m_screen);
}

// The zoom slide bar and the angle box, each with its caption under it.
void Tloupe::buildZoomAndAngleRow()
{
    SlideBar1 = new TSlideBar(this);
    SlideBar1->setGeometry(8, 216, 145, 25);
    SlideBar1->setMin(1);
    SlideBar1->setMax(10);
    SlideBar1->setPosition(1);
    SlideBar1->setPageSize(10);
    SlideBar1->setTicks(9);
    SlideBar1->setAutoSlider(false);
    SlideBar1->setSliderWidth(4);
    SlideBar1->setSliderHeight(10);
    QFont slideFont(QStringLiteral("Arial"));
    slideFont.setPixelSize(pixelSizeForCellHeight(slideFont, 8));
    SlideBar1->setFont(slideFont);
    SlideBar1->setCursor(Qt::PointingHandCursor);
    SlideBar1->setToolTip(QStringLiteral(
        "clic-gauche ± 1, clic-droit ± 10, Double-clic pour sauter, ou Clic-&-déplacer"));

    Label1 = makeLabel(this, QStringLiteral("Zoom"), QRect(8, 240, 24, 12), true);

    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setGeometry(160, 216, 49, 23);
    SpinEdit1->setRange(0, 180);
    SpinEdit1->setValue(0);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setPalette(lastingPalette(SpinEdit1->palette(), QPalette::Base, toQColor(clInfoBk)));
    SpinEdit1->setToolTip(QStringLiteral("Angle de Rotation"));

    Label2 = makeLabel(this, QStringLiteral("Rotation"), QRect(160, 240, 35, 12), true);
}

// "&Bloquer" with its "Maj B" caption, "&Copier" and "&Enregistrer".
void Tloupe::buildButtonRow()
{
    CheckBox1 = new QCheckBox(QStringLiteral("&Bloquer"), this);
    CheckBox1->setGeometry(11, 260, 56, 17);
    CheckBox1->setCursor(Qt::PointingHandCursor);
    CheckBox1->setToolTip(QStringLiteral("Maj B : Bloque l'image pour copie ou enregistrement"));
    CheckBox1->installEventFilter(this);

    Label3 = makeLabel(this, QStringLiteral("Maj B"), QRect(30, 275, 23, 12), false);

    SpeedButton1 = makeSpeedButton(this, QStringLiteral("&Copier"), copyGlyph(),
                                   QStringLiteral("Maj C : Copier dans le presse-papier"),
                                   QRect(72, 256, 57, 25));
    SpeedButton2 = makeSpeedButton(this, QStringLiteral("&Enregistrer"), saveGlyph(),
                                   QStringLiteral("Maj E : Enregistrer sur disque"),
                                   QRect(136, 256, 76, 25));
}

// The search animation over the view, the step's timer, the save dialog's
// settings and the focus order.
void Tloupe::buildTimerAndDialogs()
{
    Animate1 = new FindFileAnimation(this);
    Animate1->move(96, 104);
    Animate1->raise();
    Animate1->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerInterval);

    SaveDialog1.defaultExt = QStringLiteral("bmp");
    SaveDialog1.filter = QStringLiteral("Bitmap (*.bmp)|*.bmp|Jpeg (*.jpeg)|*.jpeg");
    SaveDialog1.filterIndex = 1;

    setTabOrder(CheckBox1, SpinEdit1);
    CheckBox1->setFocus();
}

void Tloupe::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &Tloupe::Timer1Timer);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tloupe::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tloupe::SpeedButton2Click);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tloupe::CheckBox1Click);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tloupe::SpinEdit1Change);
}

// Captions show whole where the font is wider than the designer's: each
// control grows to its text, the bottom row's push the next ones right, and
// the window widens to keep its right margin.
void Tloupe::fitCaptions()
{
    for (QLabel* label : {Label1, Label2, Label3})
        label->resize(label->size().expandedTo(label->sizeHint()));
    const QWidget* row[] = {CheckBox1, SpeedButton1, SpeedButton2};
    std::vector<QRect> designed;
    std::vector<int> needed;
    for (const QWidget* control : row) {
        designed.push_back(control->geometry());
        needed.push_back(control->sizeHint().width());
    }
    const std::vector<QRect> places = captionRow(designed, needed, 4);
    CheckBox1->setGeometry(places[0]);
    SpeedButton1->setGeometry(places[1]);
    SpeedButton2->setGeometry(places[2]);
    const int rightMargin = kClientWidth - designed.back().right() - 1;
    setFixedSize(std::max(kClientWidth, places.back().right() + 1 + rightMargin), kClientHeight);
}

Tloupe::~Tloupe()
{
    m_screen.endLive();
    if (LoupeInstance == this)
        LoupeInstance = nullptr;
}

void Tloupe::FormCreate()
{
    // Where the desktop shares its screen only on request, the share lasts
    // as long as the loupe. Refused or stopped, the loupe closes and says why
    // (after the share's own signal has returned).
    m_screen.beginLive((1000 + kTimerInterval - 1) / kTimerInterval, [this](const QString& reason) {
        QMetaObject::invokeMethod(this, [this, reason] {
            close();
            m_dialogs.error(reason);
        }, Qt::QueuedConnection);
    });
    Timer1->start();
}

void Tloupe::closeEvent(QCloseEvent* event)
{
    // Freed once closed (WA_DeleteOnClose); the next "Loupe" makes a new one.
    m_screen.endLive();
    if (LoupeInstance == this)
        LoupeInstance = nullptr;
    event->accept();
}

void Tloupe::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Moved onto a monitor of another ratio, the window keeps the device size
    // it had on the old one: it takes back its own size at the new ratio.
    if (minimumSize() == maximumSize() && size() != minimumSize())
        QMetaObject::invokeMethod(this, [this] { resize(minimumSize()); }, Qt::QueuedConnection);
}

void Tloupe::Timer1Timer()
{
    // Cursor, window and square in device pixels: the screen's own pixels.
    // The cursor is read once: the picture and LastCursorPos tell the same
    // place.
    const Screen::Pointer pointer = m_screen.pointer();
    // Nothing to follow: a shared screen not streaming yet, or a still pointer.
    if (!pointer.known || pointer.cursor == LastCursorPos) {
        parkUntilMoved();
        return;
    }
    const QPoint cursor = pointer.cursor;
    const Monitors monitors = pointer.monitors();
    // Where the desktop keeps our window's place to itself, the toolkit
    // still knows whether the pointer is over it.
    const bool overLoupe = m_screen.knowsWindowPlaces()
                               ? cursorOverWindow(cursor, deviceRect(monitors, frameGeometry()))
                               : underMouse();
    if (overLoupe) {
        Animate1->show();
        Animate1->setActive(true);
        return;
    }
    Animate1->hide();
    Animate1->setActive(false);

    // Before the first step there is no picture and nothing is captured. The
    // picture fills the view's device pixels, Position of them per screen pixel.
    const int width = Image1->hasPicture() ? Image1->canvasSize().width() : 0;
    const int zoom = SlideBar1->Position();
    const int side = loupeSide(width, zoom);
    if (side > 0 && ShowEnlargedSquare(cursor, monitors, side, zoom)) {
        LastCursorPos = cursor;
        return;
    }
    const QImage square = side > 0 ? GrabScreenSquare(cursor, monitors, side) : QImage();
    Image1->refillCanvas([&square](QImage& canvas) {
        if (square.isNull())
            canvas.fill(Qt::white);
        else
            enlargeBlocksInto(square, canvas);
    });
    LastCursorPos = cursor;
}

// Where the screen tells when the pointer moves, the step sleeps until then
// instead of waking every 150 ms to find it still.
void Tloupe::parkUntilMoved()
{
    if (!m_screen.watchPointer([self = QPointer<Tloupe>(this)] {
            if (self)
                self->resumeSteps();
        }))
        return;
    Timer1->stop();
    m_parked = true;
    m_parkedAt.start();
}

void Tloupe::resumeSteps()
{
    if (!std::exchange(m_parked, false) || CheckBox1->isChecked())
        return;
    Timer1->start();
    // After a rest the move is followed at once; a quick one keeps the pace.
    if (m_parkedAt.elapsed() >= kTimerInterval)
        Timer1Timer();
}

QImage Tloupe::GrabScreenSquare(QPoint cursor, const Monitors& monitors, int Side) const
{
    // The square stays on the monitor under the cursor.
    const Monitor* monitor = monitorAtDevice(monitors, cursor);
    const Monitor* primary = primaryMonitor(monitors);
    const QRect area = monitor ? monitor->device : QRect(QPoint(0, 0), primary ? primary->device.size() : QSize());
    return m_screen.grabOn(monitors, loupeSquare(cursor, area, Side));
}

// Where the window system enlarges the square itself, no pixel of it passes
// through the program.
bool Tloupe::ShowEnlargedSquare(QPoint cursor, const Monitors& monitors, int side, int zoom)
{
    const Monitor* monitor = monitorAtDevice(monitors, cursor);
    if (!monitor)
        return false;
    const QRect square = loupeSquare(cursor, monitor->device, side);
    return monitor->device.contains(square) && Image1->showEnlargedScreen(square, zoom);
}

void Tloupe::SpeedButton1Click()
{
    // Nothing to copy before the first picture.
    if (Image1->Picture().isNull())
        return;
    QGuiApplication::clipboard()->setImage(Image1->Picture());
}

void Tloupe::setStayOnTop(bool onTop)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == windowFlags())
        return;
    // On a shown window, tell the window system directly: setWindowFlags()
    // would unmap and map the window again, and it would lose activation.
    if (QWindow* window = windowHandle(); window && isVisible()) {
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

bool Tloupe::savePicture(const QString& path, int filterIndex) const
{
    const QImage picture = Image1->Picture();
    if (filterIndex == 2)
        return writeJpegFile(path, picture);
    // The old file is replaced only once the new one is written whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void Tloupe::SpeedButton2Click()
{
    // Nothing to save before the first picture.
    if (Image1->Picture().isNull())
        return;
    const DialogOwner owner(m_dialogs, this); // the dialogs sit over the loupe
    setStayOnTop(false);
    const std::optional<FileChoice> choice = m_dialogs.saveFile(SaveDialog1);
    bool written = true;
    QString path;
    // The loupe keeps following during the dialog: the picture saved is the one shown as it closes.
    if (choice) {
        path = choice->path;
        SaveDialog1.filterIndex = choice->filterIndex;
        SaveDialog1.fileName = choice->path;
        if (choice->filterIndex == 1 || choice->filterIndex == 2)
            written = savePicture(path, choice->filterIndex);
    }
    setStayOnTop(true);
    if (!written)
        m_dialogs.error(QStringLiteral("Impossible de créer le fichier %1").arg(QDir::toNativeSeparators(path)));
}

void Tloupe::CheckBox1Click()
{
    m_parked = false;
    if (CheckBox1->isChecked())
        Timer1->stop();
    else
        Timer1->start();
}

void Tloupe::SpinEdit1Change()
{
    Image1->setAngle(SpinEdit1->value());
    CheckBox1->setFocus();
}

// With the check box focused, the letters of the accelerators work without Alt.
bool Tloupe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (others == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_C: SpeedButton1->click(); return true;
            case Qt::Key_E: SpeedButton2->click(); return true;
            case Qt::Key_B: CheckBox1->click(); return true;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void showLoupe(QWidget* owner, const Services& services)
{
    if (!LoupeInstance) {
        if (!services.screen || !services.dialogs)
            return;
        LoupeInstance = new Tloupe(owner, *services.screen, *services.dialogs);
    }
    LoupeInstance->show();
    LoupeInstance->raise();
    LoupeInstance->activateWindow();
}
