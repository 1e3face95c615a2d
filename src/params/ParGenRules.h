#pragma once

#include <optional>

struct General_Parameters;

// The limits of the gateway, checked before the parameters are saved. Returns the index in the text
// table of the message of the first rule that fails, in the fixed order of the rules, or nothing when
// every rule passes. Gateway octets are checked only while the gateway is enabled.
std::optional<int> firstFailingRule(const General_Parameters& parameters);
