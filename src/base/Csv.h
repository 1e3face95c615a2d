#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QStringList>

#include <optional>

// Comma-separated values as spreadsheets write them: UTF-8 with or without a byte-order mark, records
// ended by CR LF, LF or CR, fields optionally in double quotes (a doubled quote stands for one; a quoted
// field may hold separators and line ends). The separator is the first comma or semicolon outside
// quotes in the first record; a first record without either is read with commas.
struct CsvTable {
    enum class Problem {
        NotUtf8,        // the bytes are not UTF-8
        QuoteNotClosed, // the file ends inside a quoted field
        TextAfterQuote, // something other than a separator or a line end follows a closing quote
        TooManyFields,  // a record has more fields than the limit
        RecordTooLong,  // a record takes more bytes than the limit
        TooManyRecords, // the file has more records than the limit
    };

    QChar separator = QLatin1Char(',');
    // Every record in file order, blank lines included (as one empty field), so that record i is the
    // spreadsheet's row i + 1. A line end after the last record adds no record.
    QList<QStringList> records;
    // What made the bytes unreadable, and the row (counted from 1) where it was found, 0 for text that
    // is not UTF-8; records then holds the records before it.
    std::optional<Problem> problem;
    int problemRow = 0;
};

// Bounds of what a reader takes; 0 means no bound.
struct CsvLimits {
    qsizetype fields = 0;      // fields a record
    qsizetype recordBytes = 0; // bytes a record, without its line end
    int records = 0;           // records in the file, blank lines included
};

// Reads the records one at a time, in time proportional to the bytes and in memory proportional to
// one record, and stops at the first problem or bound broken. The bytes must outlive the reader.
class CsvReader {
public:
    explicit CsvReader(QByteArrayView bytes, CsvLimits limits = {});

    QChar separator() const { return m_separator; }
    // Reads the next record into record (or only over it, when record is null); false at the end of the
    // bytes or at a problem.
    bool next(QStringList* record);
    // The spreadsheet's row of the record read last (the first is 1).
    int row() const { return m_row; }
    std::optional<CsvTable::Problem> problem() const { return m_problem; }
    // Where the problem was found: 0 for text that is not UTF-8, else its row.
    int problemRow() const { return m_problemRow; }

private:
    bool fail(CsvTable::Problem problem);

    QByteArrayView m_bytes;
    CsvLimits m_limits;
    qsizetype m_position = 0;
    QChar m_separator = QLatin1Char(',');
    int m_row = 0;
    std::optional<CsvTable::Problem> m_problem;
    int m_problemRow = 0;
};

// The whole table at once.
CsvTable parseCsv(const QByteArray& bytes, CsvLimits limits = {});

// Whether a record is a blank line.
bool isBlankRecord(const QStringList& record);
