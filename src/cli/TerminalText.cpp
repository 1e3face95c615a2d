#include "cli/TerminalText.h"

#include "base/FileNames.h"

#include <QFileDevice>

#include <algorithm>

namespace TerminalText {

namespace {

QByteArray hex(uint code, int digits) {
    return QByteArray::number(code, 16).rightJustified(digits, '0');
}

// How many bytes the UTF-8 sequence that starts with lead takes; 1 for anything that starts none.
qsizetype sequenceLength(uchar lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// How many bytes at the end of bytes begin a character whose end has not come yet.
qsizetype unfinished(QByteArrayView bytes) {
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const uchar c = uchar(bytes.at(bytes.size() - back));
        if ((c & 0xC0) != 0x80)
            return sequenceLength(c) > back ? back : 0;
    }
    return 0;
}

class SafeDevice : public QIODevice {
public:
    explicit SafeDevice(QIODevice* target)
        : m_target(target) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override {
        m_pending.append(data, size);
        const qsizetype kept = unfinished(m_pending);
        const QByteArray ready = m_pending.chopped(kept);
        m_pending = m_pending.right(kept);
        if (!ready.isEmpty())
            m_target->write(safe(ready));
        if (auto* file = qobject_cast<QFileDevice*>(m_target))
            file->flush();
        return size;
    }

private:
    QIODevice* m_target;
    QByteArray m_pending;
};

} // namespace

QByteArray safe(QByteArrayView bytes, bool keepCrLf) {
    QByteArray shown;
    shown.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if (c == '\n' || (keepCrLf && c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')) {
            shown += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            shown += "\\x" + hex(c, 2);
        } else if (c < 0x80) {
            shown += char(c);
        } else {
            const qsizetype length = std::min(sequenceLength(c), bytes.size() - i);
            const QString character = QString::fromUtf8(bytes.sliced(i, length));
            const QChar first = character.isEmpty() ? QChar() : character.at(0);
            if (character.size() == 1 && first.category() == QChar::Other_Control)
                shown += "\\x" + hex(first.unicode(), 2);
            else if (character.size() == 1 && isTextDirectionControl(first))
                shown += "\\u" + hex(first.unicode(), 4);
            else
                shown += bytes.sliced(i, length);
            i += length - 1;
        }
    }
    return shown;
}

std::unique_ptr<QIODevice> safeDevice(QIODevice* target) {
    return std::make_unique<SafeDevice>(target);
}

} // namespace TerminalText
