/*
 * A speed button that can launch a file through Shell, show the file's icon as its glyph, and
 * report its name and focus to screen readers. Setting a file name, or an icon option, records the
 * file whose icon is still needed. Glyph() and paintEvent fetch that icon through Shell once and
 * share the resulting pixmap among buttons through QPixmapCache. A left press followed by a
 * release inside the button calls Click(), which runs OnClick and the launch in the order the
 * settings choose. With RunOnce, the launch first tries to bring back the process it started
 * before. Painting draws the bevel, the glyph above the caption, the dimming and the focus ring.
 */
#include "components/bspAppExecBtn.h"

#include "platform/desktop/shell.h"
#include "platform/kit/paths.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <qdrawutil.h>

#include <utility>

namespace {

constexpr int kLargeGlyph = 33;
constexpr int kSmallGlyph = 16;
constexpr int kSpacing = 4; // between glyph and caption
constexpr int kFrameInset = 1; // the focus frame covers the bevel's inner ring
constexpr int kFrameWidth = 2;
constexpr qreal kDimmedOpacity = 0.3;

// Leading and trailing characters 0 to 32 (blanks and control characters).
QString trimControl(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // "\t app.exe \n" becomes "app.exe"; a string of only blanks becomes empty.
    while (begin < end && s.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 32)
        --end;
    return s.sliced(begin, end - begin);
}

} // namespace

TbspRunAppBtn::TbspRunAppBtn(QWidget* owner, Shell& shell)
    : QWidget(owner)
    , m_shell(shell)
{
    resize(23, 22);
}

TbspRunAppBtn::~TbspRunAppBtn() = default;

void TbspRunAppBtn::SetExecuteFile(bool value)
{
    // While ExecuteBeforeOnClick is on, ExecuteFile stays true whatever is passed.
    FExecuteFile = FExecuteBeforeOnClick ? true : value;
}

void TbspRunAppBtn::SetExecuteBeforeOnClick(bool value)
{
    FExecuteBeforeOnClick = value;
    // Switching ExecuteBeforeOnClick off leaves ExecuteFile as it was.
    if (value)
        SetExecuteFile(true);
}

void TbspRunAppBtn::SetUseFileIcon(bool value)
{
    FUseFileIcon = value;
    RefreshGlyph();
}

void TbspRunAppBtn::SetUseSmallIcon(bool value)
{
    FUseSmallIcon = value;
    RefreshGlyph();
}

void TbspRunAppBtn::SetFileName(const QString& value)
{
    // A new name drops the tracked process, so RunOnce cannot bring back the previous file's
    // program.
    if (value != FFileName)
        FAppWindow.reset();
    FFileName = trimControl(value);
    RefreshGlyph();
}

void TbspRunAppBtn::SetHint(const QString& hint)
{
    m_hint = hint;
    updateHints();
}

void TbspRunAppBtn::SetShowHint(bool show)
{
    m_showHint = show;
    updateHints();
}

void TbspRunAppBtn::updateHints()
{
    // "Short|Long": the tooltip shows the short part, the status bar the long
    // one; a hint without '|' is both.
    const qsizetype bar = m_hint.indexOf(QLatin1Char('|'));
    // indexOf gives -1 without '|', and left(-1) returns the whole text. "Editor|Starts the
    // editor" shows "Editor" as the tooltip and "Starts the editor" in the status bar. The status
    // tip is set even while ShowHint is off.
    setToolTip(m_showHint ? m_hint.left(bar) : QString());
    setStatusTip(bar < 0 ? m_hint : m_hint.mid(bar + 1));
    notifyNameChanged();
}

QString TbspRunAppBtn::accessibleTitle() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    const QString title = m_hint.left(m_hint.indexOf(QLatin1Char('|')));
    // Example: no caption and the hint "Editor|Starts the editor" give "Editor"; with no hint, the
    // file name part of FFileName is used.
    return title.isEmpty() ? fileNamePart(FFileName) : title;
}

void TbspRunAppBtn::notifyNameChanged()
{
    notifyAccessibility(QAccessible::NameChanged);
}

void TbspRunAppBtn::notifyAccessibility(QAccessible::Event type)
{
    // Only while a screen reader listens: an event makes the button's
    // accessible object, and a board has thousands of buttons. A reader that
    // starts later reads the names afresh.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, type);
    QAccessible::updateAccessibility(&event);
}

void TbspRunAppBtn::SetFocusFrame(bool shown)
{
    if (shown == m_focusFrame)
        return;
    m_focusFrame = shown;
    update();
    // Only gaining the frame is announced; losing it sends nothing.
    if (shown)
        notifyAccessibility(QAccessible::Focus);
}

void TbspRunAppBtn::AnnounceFocusFrame()
{
    if (m_focusFrame)
        notifyAccessibility(QAccessible::Focus);
}

void TbspRunAppBtn::SetDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void TbspRunAppBtn::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    notifyNameChanged();
}

void TbspRunAppBtn::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    // With auto fill off, a transparent button shows its parent through the face.
    setAutoFillBackground(!transparent);
    update();
}

void TbspRunAppBtn::SetGlyph(const QPixmap& glyph)
{
    // Dropping the pending file keeps a later icon lookup from replacing an explicit glyph.
    m_pendingIconFile.clear();
    m_glyph = glyph;
    update();
}

const QPixmap& TbspRunAppBtn::Glyph() const
{
    resolveFileIcon();
    return m_glyph;
}

namespace {

// Buttons showing the same icon share one glyph: a board of thousands of
// buttons on a few file types draws and keeps a few pictures only.
QPixmap sharedGlyph(const QIcon& icon, int size)
{
    // The key combines the icon's cache key and the size, so the same icon at 16 and 33 pixels
    // gives two entries. If the cache evicts an entry, it is rebuilt on the next request.
    const QString key = QStringLiteral("mirvane-glyph-%1-%2").arg(icon.cacheKey()).arg(size);
    QPixmap glyph;
    if (!QPixmapCache::find(key, &glyph)) {
        glyph = QPixmap(size, size);
        glyph.fill(Qt::transparent);
        // A null icon still gives a transparent square of the requested size.
        if (!icon.isNull()) {
            QPainter painter(&glyph);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QPixmap source = icon.pixmap(QSize(size, size));
            painter.drawPixmap(QRect(0, 0, size, size), source);
        }
        QPixmapCache::insert(key, glyph);
    }
    return glyph;
}

} // namespace

void TbspRunAppBtn::DrawIconGlyph(const QIcon& icon, int size)
{
    SetGlyph(sharedGlyph(icon, size));
}

void TbspRunAppBtn::RefreshGlyph()
{
    // Icons off, no name, or a missing file leave the current glyph as it is.
    if (!FUseFileIcon || FFileName.isEmpty() || !fileExists(FFileName))
        return;
    m_glyph = QPixmap();
    m_pendingIconFile = FFileName;
    update();
}

void TbspRunAppBtn::resolveFileIcon() const
{
    if (m_pendingIconFile.isEmpty())
        return;
    // The pending name is taken and cleared in one step, so a file is looked up only once even
    // when Shell returns no icon; the glyph then stays empty.
    const QIcon icon = m_shell.fileIcon(std::exchange(m_pendingIconFile, QString()));
    if (!icon.isNull())
        m_glyph = sharedGlyph(icon, FUseSmallIcon ? kSmallGlyph : kLargeGlyph);
}

void TbspRunAppBtn::RunFile()
{
    if (!FExecuteFile || FFileName.isEmpty())
        return;
    // With RunOnce, a tracked process that Shell can activate is brought back instead of starting
    // a new one. If activation fails, the file starts again.
    if (FRunOnce && FAppWindow && m_shell.activateProcess(*FAppWindow))
        return;
    // An empty working directory is filled with the file's folder and kept for later runs.
    if (WorkingDirectory.isEmpty())
        WorkingDirectory = folderPart(FFileName);
    // The started program's own window is not tracked here; its process is.
    const std::optional<qint64> pid = m_shell.startProcess(FFileName, FileParams, WorkingDirectory);
    // A failed start keeps the previously tracked process.
    if (pid)
        FAppWindow = pid;
}

void TbspRunAppBtn::Click()
{
    // RunFile checks ExecuteFile itself, which is always true in this branch.
    if (FExecuteBeforeOnClick) {
        RunFile();
        if (OnClick)
            OnClick(this);
    } else {
        if (OnClick)
            OnClick(this);
        // OnClick runs first and may switch ExecuteFile off, which then prevents this launch.
        if (FExecuteFile)
            RunFile();
    }
}

void TbspRunAppBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    // Drawn sunken while m_down. A transparent button passes no fill, so only the bevel is drawn.
    qDrawWinButton(&painter, r, palette(), m_down, m_transparent ? nullptr : &palette().brush(QPalette::Button));

    resolveFileIcon();
    // Glyph above the caption, the pair centred; pressed contents shift by one.
    const QSize glyphSize = m_glyph.isNull() ? QSize() : m_glyph.deviceIndependentSize().toSize();
    const QFontMetrics metrics(font());
    const QSize textSize = m_caption.isEmpty() ? QSize() : metrics.size(Qt::TextSingleLine, m_caption);
    const int spacing = glyphSize.isEmpty() || textSize.isEmpty() ? 0 : kSpacing;
    const int total = glyphSize.height() + spacing + textSize.height();
    const int shift = m_down ? 1 : 0;
    // Adding 1 rounds an odd leftover toward the bottom: a 38-pixel cell with a 33-pixel glyph and
    // no caption gives top 3.
    int top = (r.height() - total + 1) / 2 + shift;
    // The opacity applies to the glyph and caption; the focus ring below is drawn at full opacity.
    if (m_dimmed)
        painter.setOpacity(kDimmedOpacity);

    if (!glyphSize.isEmpty()) {
        const QPoint at((r.width() - glyphSize.width() + 1) / 2 + shift, top);
        if (isEnabled()) {
            painter.drawPixmap(at, m_glyph);
        } else {
            QIcon disabled(m_glyph);
            // QIcon produces the greyed-out version of the glyph for the Disabled mode.
            painter.drawPixmap(at, disabled.pixmap(glyphSize, QIcon::Disabled));
        }
        top += glyphSize.height() + spacing;
    }
    if (!textSize.isEmpty()) {
        const QRect textRect((r.width() - textSize.width() + 1) / 2 + shift, top, textSize.width(), textSize.height());
        if (isEnabled()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(textRect, Qt::AlignCenter, m_caption);
        } else {
            // Disabled text is embossed: a light copy one pixel down and right.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(textRect.translated(1, 1), Qt::AlignCenter, m_caption);
            painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
            painter.drawText(textRect, Qt::AlignCenter, m_caption);
        }
    }
    if (m_focusFrame) {
        // Over the bevel's inner ring, so the glyph and the 38-pixel cell
        // stay where they are.
        painter.setOpacity(1.0);
        // The ring lies between insets 1 and 3, so it is 2 pixels wide; on 38x38 it spans from
        // 36x36 down to 32x32.
        const int inner = kFrameInset + kFrameWidth;
        const QRegion frame = QRegion(r.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset))
                                  .subtracted(QRegion(r.adjusted(inner, inner, -inner, -inner)));
        for (const QRect& band : frame)
            painter.fillRect(band, palette().color(QPalette::Highlight));
    }
}

void TbspRunAppBtn::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only the left button arms a click. OnMouseDown still fires for every button.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_down = true;
        update();
    }
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void TbspRunAppBtn::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed) {
        const bool inside = rect().contains(pos);
        // The face pops up when the pointer leaves while the button is held and sinks again when
        // it returns.
        if (inside != m_down) {
            m_down = inside;
            update();
        }
    }
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
}

void TbspRunAppBtn::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Releasing another button while the left one is held neither ends nor fires the click.
    const bool wasPressed = m_pressed && event->button() == Qt::LeftButton;
    if (wasPressed) {
        m_pressed = false;
        m_down = false;
        update();
    }
    // The release handler may move the button: decide on the click first.
    const bool click = wasPressed && rect().contains(pos);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
    if (click)
        Click();
}

void TbspRunAppBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press of a double click is a press like any other.
    mousePressEvent(event);
}

void TbspRunAppBtn::changeEvent(QEvent* event)
{
    // A button disabled mid-press drops the press, so the face is not left sunken and a later
    // release makes no click.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_pressed = false;
        m_down = false;
    }
    QWidget::changeEvent(event);
}
