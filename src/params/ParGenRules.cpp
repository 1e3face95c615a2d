/*
 * Checks the text fields of a record against one table of numeric ranges, from the top, and stops
 * at the first entry that fails. The order of the table therefore decides which message is given
 * when several values are wrong. firstFailedRule does the walk, and firstFailingRule narrows its
 * result to the message number.
 */
#include "params/ParGenRules.h"

#include "base/IntText.h"
#include "params/GeneralParameters.h"

namespace {

struct Rule {
    QString General_Parameters::*field;
    int min;
    int max;
    // -1 can mean none because a value of -1 already lies below every min in the table.
    int excluded; // a value inside the range that is refused anyway; -1 for none
    int message;
    bool gatewayOnly;
};

// Text that is not a number counts as -1, below every range.
const Rule Rules[] = {
    {&General_Parameters::Eth_IP1, 0, 255, -1, 157, false},
    {&General_Parameters::Eth_IP2, 0, 255, -1, 158, false},
    {&General_Parameters::Eth_IP3, 0, 255, -1, 159, false},
    {&General_Parameters::Eth_IP4, 0, 255, -1, 160, false},
    {&General_Parameters::Eth_SM1, 0, 255, -1, 161, false},
    {&General_Parameters::Eth_SM2, 0, 255, -1, 162, false},
    {&General_Parameters::Eth_SM3, 0, 255, -1, 163, false},
    {&General_Parameters::Eth_SM4, 0, 255, -1, 164, false},
    {&General_Parameters::Eth_GAT1, 0, 255, -1, 165, true},
    {&General_Parameters::Eth_GAT2, 0, 255, -1, 166, true},
    {&General_Parameters::Eth_GAT3, 0, 255, -1, 167, true},
    {&General_Parameters::Eth_GAT4, 0, 255, -1, 168, true},
    {&General_Parameters::Eth_PORT, 0, 65535, 10000, 169, false},
    {&General_Parameters::Profi_ID, 1, 125, -1, 123, false},
    {&General_Parameters::Profi_NB_IN, 0, 244, -1, 124, false},
    {&General_Parameters::Profi_NB_OUT, 0, 244, -1, 125, false},
};

} // namespace

std::optional<FailedRule> firstFailedRule(const General_Parameters& parameters) {
    for (const Rule& rule : Rules) {
        if (rule.gatewayOnly && !parameters.Eth_En_Gateway)
            continue;
        // Both ends of the range pass. A Profi_ID of "0" is below 1 and gives message 123; an
        // Eth_PORT of "10000" is within 0 to 65535 but equals excluded and gives 169.
        const int value = intTextOr(parameters.*rule.field, -1);
        if (value < rule.min || value > rule.max || value == rule.excluded)
            return FailedRule{rule.message, rule.field};
    }
    return std::nullopt;
}

std::optional<int> firstFailingRule(const General_Parameters& parameters) {
    if (const std::optional<FailedRule> failed = firstFailedRule(parameters))
        return failed->message;
    return std::nullopt;
}
