/*
 * Sets the tooltip delays through a proxy style that answers only the two tooltip hints. Later
 * calls find that style and just change its numbers.
 */
#include "platform/kit/hint_timing.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

class HintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pause = 700;
    int hidePause = 10000;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return pause;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return hidePause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void setHintTiming(int pauseMs, int hidePauseMs)
{
    // The proxy is reused only while it is still the application style. Otherwise a new one is
    // set, and QApplication takes ownership of it.
    auto* style = dynamic_cast<HintTimingStyle*>(QApplication::style());
    if (!style) {
        style = new HintTimingStyle;
        QApplication::setStyle(style);
    }
    style->pause = pauseMs;
    style->hidePause = hidePauseMs;
}
