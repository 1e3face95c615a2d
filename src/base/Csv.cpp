#include "base/Csv.h"

#include <QStringDecoder>

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QChar detectSeparator(QStringView text) {
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';')))
            return c;
        else if (!quoted && isLineEnd(c))
            break;
    }
    return QLatin1Char(',');
}

} // namespace

CsvTable parseCsv(const QByteArray& bytes) {
    CsvTable table;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    if (decoder.hasError()) {
        table.problem = CsvTable::Problem::NotUtf8;
        return table;
    }
    table.separator = detectSeparator(text);

    QStringList record;
    QString field;
    bool inQuotes = false;
    bool afterQuote = false; // a quoted field has just been closed
    bool fieldStarted = false;
    const auto endField = [&] {
        record.append(field);
        field.clear();
        afterQuote = false;
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        table.records.append(record);
        record.clear();
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                field.append(c);
            } else if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                field.append(c);
                ++i;
            } else {
                inQuotes = false;
                afterQuote = true;
            }
        } else if (c == table.separator) {
            endField();
        } else if (isLineEnd(c)) {
            endRecord();
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (afterQuote) {
            table.problem = CsvTable::Problem::TextAfterQuote;
            table.problemRow = int(table.records.size()) + 1;
            return table;
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        table.problem = CsvTable::Problem::QuoteNotClosed;
        table.problemRow = int(table.records.size()) + 1;
        return table;
    }
    if (fieldStarted || afterQuote || !record.isEmpty())
        endRecord();
    return table;
}

bool isBlankRecord(const QStringList& record) {
    return record.size() == 1 && record.first().isEmpty();
}
