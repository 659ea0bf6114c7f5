/*
 * Converts between packed TColor values and QColor. RGB values are unpacked byte by byte, and
 * system colours are read from the application palette at the moment of the call.
 */
#include "platform/kit/tcolor.h"

#include <QGuiApplication>
#include <QPalette>

QColor toQColor(TColor c)
{
    if (!isSystemColor(c)) {
        const auto v = static_cast<std::uint32_t>(c);
        // The low byte is red, so clRed (0x000000FF) gives QColor(255, 0, 0).
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    const QPalette pal = QGuiApplication::palette();
    // Only the low byte picks the role: clBtnFace 0x8000000F gives 15, which maps to Button.
    // Indices not listed fall back to Window.
    switch (static_cast<std::uint32_t>(c) & 0xFF) {
    case 5: return pal.color(QPalette::Base);            // clWindow
    case 8: return pal.color(QPalette::Text);            // clWindowText
    case 13: return pal.color(QPalette::Highlight);      // clHighlight
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);         // clBtnFace
    case 16: return pal.color(QPalette::Dark);           // clBtnShadow
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);          // clBtnHighlight
    case 21: return pal.color(QPalette::Shadow);         // cl3DDkShadow
    case 22: return pal.color(QPalette::Midlight);       // cl3DLight
    case 23: return pal.color(QPalette::ToolTipText);    // clInfoText
    case 24: return pal.color(QPalette::ToolTipBase);    // clInfoBk
    default: return pal.color(QPalette::Window);
    }
}

TColor fromQColor(const QColor& c)
{
    // Alpha is dropped.
    return tcolorFromRgb(c.red(), c.green(), c.blue());
}
