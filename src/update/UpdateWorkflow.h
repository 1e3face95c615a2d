#pragma once

struct Workspace;

// The hardware generation of the open configuration as a number: Device_Type of ParGen.xml by the
// integer-text rule, 0 when the file, the element or a number is missing. 1 is the generation that
// is updated over Ethernet; the test is numeric, so "01" counts as 1.
int Select_Type_832(const Workspace& ws);
