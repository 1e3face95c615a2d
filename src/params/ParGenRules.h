#pragma once

#include <QString>

#include <optional>

struct General_Parameters;

// A rule that failed: the index of its message in the text table, and the value it concerns.
struct FailedRule {
    int message;
    QString General_Parameters::*field;
};

// The limits of the gateway, checked before the parameters are saved. Returns the index in the text
// table of the message of the first rule that fails, in the fixed order of the rules, or nothing when
// every rule passes. Gateway octets are checked only while the gateway is enabled.
std::optional<int> firstFailingRule(const General_Parameters& parameters);

// The same, with the value that the first failing rule concerns.
std::optional<FailedRule> firstFailedRule(const General_Parameters& parameters);
