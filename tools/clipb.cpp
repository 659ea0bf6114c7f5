#include "tools/clipb.h"

#include "platform/desktop/dialog_owner.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/errors.h"
#include "platform/desktop/frame_watch.h"
#include "platform/desktop/monitor_layout.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "tools/clipb_size.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

namespace {

QFont pixelFont(const QString& family, int pixelSize, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

Tclp::Tclp(const Services& services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(services.dialogs)
    , m_screen(services.screen)
{
    setObjectName(QStringLiteral("clp"));
    setWindowTitle(QStringLiteral("Presse-Papier"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(kClpDesignerClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setGeometry(QRect(QPoint(0, 0), kClpDesignerImageSize));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Effacer"));
    SpeedButton1->setToolTip(QStringLiteral("Vider le presse-papier"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(pixelFont(QStringLiteral("Arial"), 11, true));
    SpeedButton1->setFixedSize(49, 17);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tclp::SpeedButton1Click);

    m_frameWatch = new FrameWatch(*this, [this] { FormShow(); });
    FormCreate();
}

void Tclp::FormCreate()
{
    // The button sits at the left end of the status bar, outside its layout.
    SpeedButton1->setParent(StatusBar1);
    SpeedButton1->move(3, 4);
    SpeedButton1->show();
}

void Tclp::loadClipboardPicture()
{
    if (!clipboardHasPicture())
        throw MirvaneError(QStringLiteral("Format de Presse-papiers incorrect"));
    m_picture = QGuiApplication::clipboard()->image();
    m_pictureRatio = 0;
    if (m_picture.isNull()) {
        Image1->clear();
        return;
    }
    fitPictureToRatio();
}

bool Tclp::fitPictureToRatio()
{
    // Shown pixel for pixel: the picture's pixels are device pixels, those of
    // the monitor the window is on, which may change once it is placed.
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || ratio == m_pictureRatio)
        return false;
    m_pictureRatio = ratio;
    QPixmap pixmap = QPixmap::fromImage(m_picture);
    pixmap.setDevicePixelRatio(ratio);
    Image1->clear(); // the label would keep the same pixels at their old ratio
    Image1->setPixmap(pixmap);
    Image1->resize(logicalCover(m_picture.rect(), ratio).size());
    return true;
}

void Tclp::FormShow()
{
    // The frame is known once the window exists, and a window manager may
    // report it only later (a move or, at the latest, the exposure follows);
    // the ratio is known once the window is on its monitor, which the move
    // below may change: fit again when either changes.
    const QSize frame = frameGeometry().size() - size();
    const bool newRatio = fitPictureToRatio();
    if (frame == m_fittedFrame && !newRatio)
        return;
    m_fittedFrame = frame;
    setFixedSize(clpClientSize(Image1->size(), frame));
    const Monitors monitors = m_screen ? m_screen->monitors() : Monitors();
    const Monitor* primary = primaryMonitor(monitors);
    const QRect screen = primary ? primary->logical : this->screen()->geometry();
    const QSize outer = size() + frame;
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
}

void Tclp::SpeedButton1Click()
{
    if (!m_dialogs)
        return;
    bool yes = false;
    {
        const DialogOwner owner(*m_dialogs, this);
        yes = m_dialogs->confirm(QStringLiteral("Vider le presse-papier ?"));
    }
    if (!yes)
        return;
    // Another program may have replaced the picture meanwhile: leave its data.
    if (clipboardHasPicture())
        QGuiApplication::clipboard()->clear();
    m_picture = QImage();
    Image1->clear();
    close();
}

void Tclp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    m_frameWatch->watch();
}

void Tclp::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        FormShow();
}

void Tclp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    StatusBar1->setGeometry(0, height() - kClpStatusBarHeight, width(), kClpStatusBarHeight);
}

bool clipboardHasPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

void showClipboardViewer(const Services& services, QWidget* owner)
{
    Tclp viewer(services, owner);
    viewer.loadClipboardPicture();
    viewer.exec();
}
