#include "update/UpdateCommand.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Directories are kept with "/" inside the configurator.
QString nativePath(QString path, QChar separator) {
    // With "/" as the separator the path stays unchanged.
    path.replace(QLatin1Char('/'), separator);
    return path;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The four option words in their fixed order.
QStringList optionWords(const UpdateOptions& options) {
    // NO keeps the place of an option that is off, so the paths after it do not shift. Firmware
    // and configuration without read-back give FW NO PW NO.
    const QString no = QStringLiteral("NO");
    return {options.firmware ? QStringLiteral("FW") : no, options.readFirmware ? QStringLiteral("FR") : no,
            options.conf ? QStringLiteral("PW") : no, options.readConf ? QStringLiteral("PR") : no};
}

// The line is the tokens joined by blanks, the paths between double quotes; the argument vector
// holds the same tokens without the quotes.
ParameterLine buildLine(const QStringList& words, const QStringList& paths) {
    ParameterLine line;
    // The arguments take the paths bare, since each is an element of its own. In the text a path
    // containing a blank would fall into two tokens without its quotes.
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
    // The suffix follows the build platform, not the separator passed in.
    const QString name = baseName + QStringLiteral(".exe");
#else
    const QString& name = baseName;
#endif
    return nativePath(appDir, separator) + separator + name;
}

QString serialPortArgument(const QString& portName) {
#ifdef Q_OS_WIN
    // Windows needs this device prefix to open ports from COM10 upwards; it works for the lower
    // ones too.
    return QStringLiteral("\\\\.\\") + portName;
#else
    return QStringLiteral("/dev/") + portName;
#endif
}

bool isSerialPortName(const QString& portName) {
#ifdef Q_OS_WIN
    // Accepts COM1 to COM999. COM0 and COM01 fail because the first digit must be 1 to 9, and
    // lower case fails as well.
    static const QRegularExpression form(QStringLiteral("^COM[1-9][0-9]{0,2}$"));
#else
    // "/" is not in the set, so the name stays a single entry directly under /dev/.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
#endif
    return form.match(portName).hasMatch();
}

ParameterLine serialUpdaterLine(const QString& portArgument, const UpdateOptions& options, const QString& masterDir,
                                const QString& projectDir, QChar separator) {
    const QString firmware = nativePath(masterDir, separator) + separator + UpdaterFiles::SerialFirmware;
    // This updater gets the directory, with a separator at its end; the Ethernet updater gets the
    // path of bank.bin itself.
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

QStringList updateOptionNames() {
    return optionWords(UpdateOptions());
}

std::optional<UpdateOptions> parseUpdateOptions(const QString& list) {
    // The fields default to true in the struct, so they are switched off here and each word turns
    // one on.
    UpdateOptions options{false, false, false, false};
    // Splitting an empty text gives one empty word, which the loop would reject, so it is handled
    // first.
    if (list.isEmpty())
        return options;
    // The order is free and a repeated word changes nothing: "PR,FW" sets readConf and firmware.
    // Words must match exactly, so "fw", a blank after a comma or an empty word between two commas
    // makes the whole list invalid.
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
