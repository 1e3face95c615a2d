/*
 * Splits CSV bytes into records with a small state machine that decodes a field only once it is
 * complete. The constructor skips a byte-order mark, tests all the bytes for UTF-8 and picks the
 * separator; next() then reads one record from m_position and moves it past the line end. Once a
 * problem is set, further calls of next() return false. parseCsv drains a reader and takes over
 * its problem at the end, so the records read before it are kept.
 */
#include "base/Csv.h"

#include <algorithm>

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Whether the bytes are UTF-8 as the standard allows it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool isUtf8(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // Some leads narrow the range of the second byte: E0 80 would begin an overlong form, ED
        // A0 a surrogate, and F4 90 a value above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end is refused before its missing bytes are read.
        if (size - i < length)
            return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        for (int k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

// Separators, quotes and line ends are ASCII, and no byte of a longer UTF-8 sequence is: the bytes are
// split where the text would be.
char detectSeparator(QByteArrayView bytes) {
    bool quoted = false;
    for (const char c : bytes) {
        // A doubled quote toggles twice and so leaves the state as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && isLineEnd(c))
            break;
    }
    return ',';
}

} // namespace

CsvReader::CsvReader(QByteArrayView bytes, CsvLimits limits)
    : m_bytes(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes)
    , m_limits(limits) {
    if (!isUtf8(m_bytes)) {
        m_problem = CsvTable::Problem::NotUtf8;
        return;
    }
    m_separator = QLatin1Char(detectSeparator(m_bytes));
}

bool CsvReader::fail(CsvTable::Problem problem) {
    m_problem = problem;
    m_problemRow = m_row;
    return false;
}

bool CsvReader::next(QStringList* record) {
    if (m_problem || m_position >= m_bytes.size())
        return false;
    // Counted before the bound is tested, so that with a bound of 2 the problem is reported at row
    // 3.
    ++m_row;
    if (m_limits.records > 0 && m_row > m_limits.records)
        return fail(CsvTable::Problem::TooManyRecords);
    if (record)
        record->clear();

    const char separator = char(m_separator.unicode());
    const qsizetype size = m_bytes.size();
    const qsizetype start = m_position;
    // Looks one byte past the bound to tell a full record from one too long: with a bound of 10, a
    // line end at offset 10 stops the scan at length 10, which passes, while any other byte there
    // brings it to 11.
    const qsizetype end = m_limits.recordBytes > 0 ? std::min(size, start + m_limits.recordBytes + 1) : size;
    QByteArray field;
    qsizetype fields = 0;
    bool inQuotes = false;
    bool afterQuote = false; // a quoted field has just been closed
    bool fieldStarted = false;
    const auto endField = [&] {
        ++fields;
        if (record)
            record->append(QString::fromUtf8(field));
        field.clear();
        afterQuote = false;
        fieldStarted = false;
        return m_limits.fields <= 0 || fields <= m_limits.fields;
    };

    qsizetype i = start;
    for (; i < end; ++i) {
        const char c = m_bytes[i];
        if (inQuotes) {
            if (c != '"') {
                if (record)
                    field.append(c);
            } else if (i + 1 < size && m_bytes[i + 1] == '"') {
                if (record)
                    field.append(c);
                ++i;
            } else {
                inQuotes = false;
                afterQuote = true;
            }
        } else if (c == separator) {
            if (!endField())
                return fail(CsvTable::Problem::TooManyFields);
        } else if (isLineEnd(c)) {
            break;
        } else if (afterQuote) {
            return fail(CsvTable::Problem::TextAfterQuote);
        } else if (c == '"' && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
        } else {
            // A quote inside a field that has already begun is plain text: a"b keeps it.
            if (record)
                field.append(c);
            fieldStarted = true;
        }
    }
    // Tested before the open quote: a long quoted field cut off at the bound is still in quotes
    // here, and would otherwise be reported as not closed.
    if (m_limits.recordBytes > 0 && i - start > m_limits.recordBytes)
        return fail(CsvTable::Problem::RecordTooLong);
    if (inQuotes)
        return fail(CsvTable::Problem::QuoteNotClosed);
    // No separator follows the last field, so it is ended here; a blank line thereby gives one
    // empty field.
    if (!endField())
        return fail(CsvTable::Problem::TooManyFields);
    if (i < size) {
        ++i; // the line end
        if (m_bytes[i - 1] == '\r' && i < size && m_bytes[i] == '\n')
            ++i;
    }
    m_position = i;
    return true;
}

CsvTable parseCsv(const QByteArray& bytes, CsvLimits limits) {
    CsvTable table;
    CsvReader reader(bytes, limits);
    table.separator = reader.separator();
    QStringList record;
    while (reader.next(&record))
        table.records.append(record);
    table.problem = reader.problem();
    table.problemRow = reader.problemRow();
    return table;
}

bool isBlankRecord(const QStringList& record) {
    // A line of just two quotes gives the same record and counts as blank too.
    return record.size() == 1 && record.first().isEmpty();
}
