/*
 * Writes each shared link case with CreateShellLink and runs the external lnkinfo tool on the
 * file, taking its output as the reference for what was stored. lnkinfoFields turns the tool's
 * indented key and value lines into a map, undoing doubled backslashes on releases that write them
 * and filing data-block strings under the block's name. comparable() masks characters outside the
 * basic plane on both sides before strings are compared. Each case is skipped when lnkinfo is not
 * installed.
 */
#include "link_cases.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kLnkinfo = QStringLiteral("/usr/bin/lnkinfo");

// Whether this lnkinfo writes a backslash in a value as two: releases after
// 20181227 do.
bool lnkinfoEscapesBackslashes()
{
    QProcess version;
    version.start(kLnkinfo, {QStringLiteral("-V")});
    if (!version.waitForFinished(20000))
        return false;
    const QString first = QString::fromUtf8(version.readAllStandardOutput()).section(u'\n', 0, 0);
    // The second space-separated word of the first output line is taken as the release number;
    // text that is not a number gives 0, and so the older behaviour.
    return first.section(u' ', 1, 1).toLongLong() > 20181227;
}

// lnkinfo's "Key<tabs>: value" lines.
QHash<QString, QString> lnkinfoFields(const QByteArray& output)
{
    // Static, so the version is asked for only once per run, however many cases parse output.
    static const bool escaped = lnkinfoEscapesBackslashes();
    QHash<QString, QString> fields;
    QString block; // the data block being shown
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        // Only tab-indented lines holding a colon and space are fields; headings and blank lines
        // are skipped.
        if (colon < 0 || !line.startsWith(QLatin1Char('\t')))
            continue;
        const QString key = line.left(colon).trimmed();
        QString value = line.mid(colon + 2);
        if (escaped)
            value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        // Newer releases show a data block as its signature, then its
        // "String"; older ones name the block in the key.
        if (key == u"Signature")
            block = value.section(u'(', 1).chopped(1);
        // After a Signature value ending in "(Name)", section and chopped leave Name as the block,
        // so a later bare String key is stored as Name; keys seen before any signature are stored
        // as they stand.
        const QString name = key == u"String" && !block.isEmpty() ? block : key;
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    return fields;
}

// lnkinfo 20181227 decodes surrogate pairs wrongly; characters past the
// basic plane are compared as placeholders.
QString comparable(const QString& text)
{
    QString out;
    for (char32_t c : text.toUcs4())
        out += c > 0xFFFF ? QString(QChar(0xFFFD)) : QString::fromUcs4(&c, 1);
    return out;
}

class LnkinfoReadsOurLinks : public testing::TestWithParam<LinkCase>
{
};

TEST_P(LnkinfoReadsOurLinks, WithTheSameValues)
{
    if (!QFileInfo(kLnkinfo).isExecutable())
        GTEST_SKIP() << "lnkinfo not installed";
    const LinkCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("oracle.lnk"));
    ASSERT_TRUE(CreateShellLink(file, c.target, c.description, c.workDir, c.arguments, c.iconPath, c.iconIndex,
                                c.hotKey, c.state, c.idList));

    QProcess lnkinfo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Asks for a UTF-8 locale, since the output is decoded as UTF-8 and non-ASCII values must
    // arrive in that encoding.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    lnkinfo.setProcessEnvironment(env);
    lnkinfo.start(kLnkinfo, {file});
    ASSERT_TRUE(lnkinfo.waitForFinished(20000));
    ASSERT_EQ(lnkinfo.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(lnkinfo.exitCode(), 0) << lnkinfo.readAllStandardError().toStdString();
    const QByteArray output = lnkinfo.readAllStandardOutput();
    const auto fields = lnkinfoFields(output);

    QString target = fields.value(QStringLiteral("Local path"));
    if (target.isEmpty())
        target = fields.value(QStringLiteral("Network path"));
    if (target.isEmpty())
        target = fields.value(QStringLiteral("Environment variables location"));
    EXPECT_EQ(comparable(target), comparable(expectedPath(c))) << output.toStdString();
    EXPECT_EQ(comparable(fields.value(QStringLiteral("Working directory"))), comparable(c.workDir));
    EXPECT_EQ(comparable(fields.value(QStringLiteral("Command line arguments"))), comparable(c.arguments));
    EXPECT_EQ(comparable(fields.value(QStringLiteral("Description"))), comparable(c.description));
    EXPECT_EQ(comparable(fields.value(QStringLiteral("Icon location"))), comparable(c.iconPath));
    EXPECT_EQ(fields.value(QStringLiteral("Icon index")).toInt(), c.iconIndex);
}

// Each case's name becomes its test name, so the names must stay unique and usable as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LnkinfoReadsOurLinks, testing::ValuesIn(linkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
