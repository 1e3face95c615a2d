#pragma once

#include <QByteArray>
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

CsvTable parseCsv(const QByteArray& bytes);

// Whether a record is a blank line.
bool isBlankRecord(const QStringList& record);
