#pragma once

#include <QList>
#include <QStringList>

struct General_Parameters;

// Values that pass every rule and are still unlikely to work on a network or a PROFIBUS master.
// Returns the text indices of the warnings that apply, in a fixed order (mask, IP address, gateway,
// byte counts); an empty list when nothing looks wrong. Saving is never refused for them.
//
// Values that a rule refuses (an octet that is not a number from 0 to 255) take no part: the checks
// that need them are left out, since the rule's own message says what is wrong.
// A mask that is not contiguous defines no subnet: the network, broadcast and outside-the-subnet
// checks are left out, and only its own warning (and a gateway equal to the IP address) is given. Masks /31 and /32
// have no network or broadcast address (point-to-point links and single hosts use every address), and mask 0.0.0.0 puts
// every address in one subnet whose network and broadcast addresses are 0.0.0.0 and 255.255.255.255.
QList<int> plausibilityWarnings(const General_Parameters& parameters);

// The warnings in one line, in the order given, for a place that has room for one line.
QString joinedWarnings(const QStringList& texts);
