/*
 * Packs records into text numbers and unpacks them again; add and at both walk the fields through
 * parGenTextField, so an index means the same field in both directions.
 */
#include "params/ParameterStore.h"

quint32 ParameterStore::textNumber(const QString& text) {
    if (const auto known = m_numbers.constFind(text); known != m_numbers.cend())
        return known.value();
    // The number is the text's index in m_texts, so it is taken before the append: the first text
    // gets 0, the next distinct one 1.
    const auto number = quint32(m_texts.size());
    m_numbers.insert(text, number);
    m_texts.append(text);
    return number;
}

qsizetype ParameterStore::add(const General_Parameters& parameters) {
    Record record;
    for (int i = 0; i < ParGenTextFieldCount; ++i)
        record.texts.at(i) = textNumber(parameters.*parGenTextField(i));
    record.deviceType = parameters.Device_Type;
    record.protocol = parameters.Eth_PROTO;
    record.enableGateway = parameters.Eth_En_Gateway;
    m_records.append(record);
    return m_records.size() - 1;
}

General_Parameters ParameterStore::at(qsizetype record) const {
    const Record& kept = m_records.at(record);
    General_Parameters parameters;
    for (int i = 0; i < ParGenTextFieldCount; ++i)
        parameters.*parGenTextField(i) = m_texts.at(kept.texts.at(i));
    parameters.Device_Type = kept.deviceType;
    parameters.Eth_PROTO = kept.protocol;
    parameters.Eth_En_Gateway = kept.enableGateway;
    return parameters;
}
