#include "update/UpdateCommand.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Directories are kept with "/" inside the configurator.
QString nativePath(QString path, QChar separator) {
    path.replace(QLatin1Char('/'), separator);
    return path;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The four option words in their fixed order.
QStringList optionWords(const UpdateOptions& options) {
    const QString no = QStringLiteral("NO");
    return {options.firmware ? QStringLiteral("FW") : no, options.readFirmware ? QStringLiteral("FR") : no,
            options.conf ? QStringLiteral("PW") : no, options.readConf ? QStringLiteral("PR") : no};
}

// The line is the tokens joined by blanks, the paths between double quotes; the argument vector
// holds the same tokens without the quotes.
ParameterLine buildLine(const QStringList& words, const QStringList& paths) {
    ParameterLine line;
    line.arguments = words + paths;
    QStringList parts = words;
    for (const QString& path : paths)
        parts.append(quoted(path));
    line.text = parts.join(QLatin1Char(' '));
    return line;
}

} // namespace

QString updaterProgramPath(const QString& appDir, const QString& baseName, QChar separator) {
#ifdef Q_OS_WIN
    const QString name = baseName + QStringLiteral(".exe");
#else
    const QString& name = baseName;
#endif
    return nativePath(appDir, separator) + separator + name;
}

QString serialPortArgument(const QString& portName) {
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\") + portName;
#else
    return QStringLiteral("/dev/") + portName;
#endif
}

bool isSerialPortName(const QString& portName) {
#ifdef Q_OS_WIN
    static const QRegularExpression form(QStringLiteral("^COM[1-9][0-9]{0,2}$"));
#else
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
#endif
    return form.match(portName).hasMatch();
}

ParameterLine serialUpdaterLine(const QString& portArgument, const UpdateOptions& options, const QString& masterDir,
                                const QString& projectDir, QChar separator) {
    const QString firmware = nativePath(masterDir, separator) + separator + UpdaterFiles::SerialFirmware;
    const QString bankDir = nativePath(projectDir, separator) + separator + QStringLiteral("bin") + separator;
    return buildLine(QStringList{portArgument} + optionWords(options), {firmware, bankDir});
}

ParameterLine ethernetUpdaterLine(const QString& address, const UpdateOptions& options, const QString& masterDir,
                                  const QString& projectDir, QChar separator) {
    const QString firmware = nativePath(masterDir, separator) + separator + UpdaterFiles::EthernetFirmware;
    const QString bank =
        nativePath(projectDir, separator) + separator + QStringLiteral("bin") + separator + QStringLiteral("bank.bin");
    return buildLine(QStringList{address, UpdaterFiles::EthernetUpdatePort} + optionWords(options), {firmware, bank});
}

std::optional<UpdateOptions> parseUpdateOptions(const QString& list) {
    UpdateOptions options{false, false, false, false};
    if (list.isEmpty())
        return options;
    for (const QString& word : list.split(QLatin1Char(','))) {
        if (word == QLatin1String("FW"))
            options.firmware = true;
        else if (word == QLatin1String("FR"))
            options.readFirmware = true;
        else if (word == QLatin1String("PW"))
            options.conf = true;
        else if (word == QLatin1String("PR"))
            options.readConf = true;
        else
            return std::nullopt;
    }
    return options;
}

bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a.at(i).isDigit();
        const bool digitB = b.at(j).isDigit();
        if (digitA && digitB) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Compare the values without converting: strip leading zeros, then a longer run is larger.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
        } else {
            if (a.at(i) != b.at(j))
                return a.at(i) < b.at(j);
            ++i;
            ++j;
        }
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b; // equal by value ("ttyS01" and "ttyS1"): keep a fixed order
}
