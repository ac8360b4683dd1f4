#include "builder/document/Helpers.h"

#include "platform/ProcessRunner.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace {

struct PathParts {
    QString folder;
    QString name;
    QString extension;
    bool hasExtension = false;
};

PathParts splitParts(const QString& path)
{
    PathParts parts;
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString file = path;
    if (slash >= 0) {
        parts.folder = path.left(slash);
        file = path.mid(slash + 1);
    }
    qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        parts.name = file.left(dot);
        parts.extension = file.mid(dot + 1);
        parts.hasExtension = true;
    } else {
        parts.name = file;
    }
    return parts;
}

bool isLabelCharacter(QChar c)
{
    char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

}  // namespace

QString SplitPath(const QString& path, const QString& mask, bool useShort)
{
    PathParts parts = splitParts(useShort ? GetShortPath(path) : path);
    QString file = parts.hasExtension ? parts.name + QLatin1Char('.') + parts.extension : parts.name;
    if (mask == QLatin1String("001"))
        return parts.extension;
    if (mask == QLatin1String("010"))
        return parts.name;
    if (mask == QLatin1String("011"))
        return file;
    if (mask == QLatin1String("100"))
        return parts.folder;
    if (mask == QLatin1String("110"))
        return parts.folder + QLatin1Char('/') + parts.name;
    if (mask == QLatin1String("111"))
        return parts.folder + QLatin1Char('/') + file;
    return QString();
}

QStringList SplitNonEmpty(const QString& text, const QString& delimiter)
{
    if (delimiter.isEmpty())
        return text.isEmpty() ? QStringList() : QStringList{text};
    return text.split(delimiter, Qt::SkipEmptyParts);
}

bool FitsQuotedLine(const QString& text)
{
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

platform::Status CopyFileOver(const QString& source, const QString& target)
{
    const platform::Result<QByteArray> read = platform::ReadWholeFile(source);
    if (!read)
        return read.failure();
    // The copy replaces the target only whole; a work or derived file never waits for the disk.
    platform::SaveFile copy(target, platform::SaveSync::Never);
    if (!copy.saveWhole(*read))
        return platform::fail(copy.errorString());
    return {};
}

platform::Status MoveFileOver(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    if (errno != EXDEV)
        return platform::fail(qt_error_string(errno));
    platform::Status copied = CopyFileOver(source, target);
    if (copied)
        QFile::remove(source);
    return copied;
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString GetShortPath(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path) ? path : QString(); }

QString GetLongPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString MakeLabel(const QString& text)
{
    QString label = text;
    for (QChar& c : label)
        if (!isLabelCharacter(c))
            c = QLatin1Char('_');
    return label;
}

bool IsValidLabel(const QString& text)
{
    for (QChar c : text)
        if (!isLabelCharacter(c) && c != QLatin1Char('_'))
            return false;
    return true;
}

QString DisplayLabel(const BuilderState& state, int index)
{
    if (index < 0 || index > state.Project.SoundList().upperBound())
        return QString();
    const SoundEntry& sound = state.Project.SoundList()[index];
    QString label = QLatin1Char('\'') + sound.LabelName;
    if (sound.SubLabel != 0)
        label += QStringLiteral(" (%1)").arg(sound.SubLabel);
    return label + QLatin1Char('\'');
}

namespace {

std::optional<long> offsetAt(time_t moment)
{
    tm local{};
    if (!localtime_r(&moment, &local))
        return std::nullopt;
    return local.tm_gmtoff;
}

tm clockFields(const QDate& date, const QTime& time)
{
    tm clock{};
    clock.tm_year = date.year() - 1900;
    clock.tm_mon = date.month() - 1;
    clock.tm_mday = date.day();
    clock.tm_hour = time.hour();
    clock.tm_min = time.minute();
    clock.tm_sec = time.second();
    return clock;
}

// The clock time at the local clock's offset, when that offset holds for three hours on both sides of it;
// nothing near a change of the clock.
std::optional<QDateTime> steadyClockTime(const QDate& date, const QTime& time)
{
    tm clock = clockFields(date, time);
    const time_t asUtc = timegm(&clock);
    // The offset at the moment the clock time would be in UTC, then at the moment it is found to be.
    tm local{};
    time_t moment = asUtc;
    long offset = 0;
    for (int round = 0; round < 2; ++round) {
        if (!localtime_r(&moment, &local))
            return std::nullopt;
        offset = local.tm_gmtoff;
        moment = asUtc - offset;
    }
    if (!localtime_r(&moment, &local) || local.tm_gmtoff != offset || local.tm_year != clock.tm_year
        || local.tm_mon != clock.tm_mon || local.tm_mday != clock.tm_mday || local.tm_hour != clock.tm_hour
        || local.tm_min != clock.tm_min || local.tm_sec != clock.tm_sec)
        return std::nullopt;
    // Near a change of the clock the same clock time can stand for two moments: Qt picks one.
    if (offsetAt(moment - 3600 * 3) != offset || offsetAt(moment + 3600 * 3) != offset)
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, int(offset));
}

// Qt's local date-time of a clock time the clock skips is invalid, and would be saved as no date at all: it
// keeps its date and time at the offset the clock had before the skip, the moment Qt gives it too.
QDateTime clockTimeNearAChange(const QDate& date, const QTime& time)
{
    const QDateTime made(date, time);
    if (made.isValid())
        return made;
    tm clock = clockFields(date, time);
    const time_t asUtc = timegm(&clock);
    // Of the two moments the clock time is nearest to, the one before the skip has the smaller offset.
    const std::optional<long> guess = offsetAt(asUtc);
    const std::optional<long> first = guess ? offsetAt(asUtc - *guess) : std::nullopt;
    const std::optional<long> second = first ? offsetAt(asUtc - *first) : std::nullopt;
    if (!second)
        return made;
    return QDateTime(date, time, Qt::OffsetFromUTC, int(std::min(*first, *second)));
}

}  // namespace

QDateTime LocalClockTime(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    if (const std::optional<QDateTime> steady = steadyClockTime(date, time))
        return *steady;
    return clockTimeNearAChange(date, time);
}

QDateTime LocalClock::at(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    // An offset that holds for three hours on both sides of a clock time holds for every clock time of its hour.
    const qint64 hour = date.toJulianDay() * 24 + time.hour();
    if (const auto known = m_offsetOfHour.constFind(hour); known != m_offsetOfHour.constEnd())
        return QDateTime(date, time, Qt::OffsetFromUTC, *known);
    if (const std::optional<QDateTime> steady = steadyClockTime(date, time)) {
        m_offsetOfHour.insert(hour, steady->offsetFromUtc());
        return *steady;
    }
    return clockTimeNearAChange(date, time);
}

qint32 ParseNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive)) {
        qint32 value = ParseHexDigits(text);
        return value == -1 ? 0 : value;
    }
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The default rounding mode rounds halves to even, as the build options expect (2.5 -> 2).
    if (!ok || !std::isfinite(value))
        return 0;
    double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(rounded);
}

qint32 ParseHexDigits(const QString& text)
{
    qint64 value = 0;
    bool anyDigit = false;
    for (QChar c : text.toLower()) {
        char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u == u' ' || u == u'h')
            continue;
        else
            return -1;
        value = value * 16 + digit;
        if (value > std::numeric_limits<qint32>::max())
            return -1;
        anyDigit = true;
    }
    return anyDigit ? qint32(value) : -1;
}

QString FormatHex(qint32 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits = QString::number(quint32(value), 16);
    QChar first = digits.front();
    if (first == QLatin1Char('9') || first.isLetter())
        digits.prepend(QLatin1Char('0'));
    return digits + QLatin1Char('h');
}

platform::Result<int> RunShellCommand(const ShellCommand& command, Flag showWindow)
{
    // The system's own start failure does not say which of these it was.
    QString problem;
    if (command.program.contains(QLatin1Char('/'))) {
        const QFileInfo program(command.program);
        if (!program.exists())
            problem = QStringLiteral("not found");
        else if (!program.isFile() || !program.isExecutable())
            problem = QStringLiteral("not executable");
    } else if (QStandardPaths::findExecutable(command.program).isEmpty()) {
        problem = QStringLiteral("not found in the search path");
    }
    if (!problem.isEmpty())
        return platform::fail(problem);
    platform::ProcessRequest request;
    request.program = command.program;
    request.arguments = command.arguments;
    request.output = isSet(showWindow) ? platform::ProcessOutput::Forward : platform::ProcessOutput::Discard;
    request.appendOutputTo = command.appendOutputTo;
    const platform::ProcessResult result = platform::ProcessRunner().run(request);
    if (result.end == platform::ProcessResult::End::NotStarted)
        return platform::fail(result.errorText);
    // A program ended by a signal has no exit code; -1 is none a program can return.
    return result.end == platform::ProcessResult::End::Exited ? result.exitCode : -1;
}
