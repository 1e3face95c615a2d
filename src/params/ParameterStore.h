#pragma once

#include "params/GeneralParameters.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>

// Many parameter records in little memory, for plans of many rows: each text field is kept as the
// number of its text in one pool of the distinct texts, so that the values a long plan repeats
// (addresses, ports, counts) are kept once, and a record takes a fifth of the room of its fields.
class ParameterStore {
public:
    // Keeps the parameters; gives the number at which at() gives them back.
    qsizetype add(const General_Parameters& parameters);
    General_Parameters at(qsizetype record) const;
    qsizetype size() const { return m_records.size(); }
    void reserve(qsizetype records) { m_records.reserve(records); }

private:
    struct Record {
        std::array<quint32, ParGenTextFieldCount> texts{};
        qint32 deviceType = 0;
        qint32 protocol = 0;
        bool enableGateway = false;
    };
    quint32 textNumber(const QString& text);

    QList<QString> m_texts;
    QHash<QString, quint32> m_numbers;
    QList<Record> m_records;
};
