/*
 * Builds and reads the colour dialog's custom colour lines, and the parser accepts what the
 * builder writes: index 1 with 0x0000FF gives "ColorB=0000FF", which reads back as {1, 0x0000FF}.
 */
#include "platform/kit/custom_colors.h"

QString customColorEntry(int index, TColor color)
{
    // The width of 6 only pads short values, so system colours keep all eight hex digits.
    return QStringLiteral("Color") + QChar(u'A' + index) + QLatin1Char('=')
         + QStringLiteral("%1").arg(static_cast<quint32>(color), 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<CustomColor> parseCustomColorEntry(const QString& entry)
{
    // A size of at least 8 means at least one digit after "=".
    if (entry.size() < 8 || !entry.startsWith(QLatin1String("Color")) || entry.at(6) != QLatin1Char('='))
        return std::nullopt;
    const int index = entry.at(5).unicode() - u'A';
    if (index < 0 || index >= kCustomColorCount)
        return std::nullopt;
    bool ok = false;
    const quint32 value = entry.mid(7).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return CustomColor{index, static_cast<TColor>(value)};
}
