// Any bytes as an XML document: the reader must never crash, must refuse deep nesting, and must read
// every document exactly as Qt's DOM reads it.
#include "DomAgreement.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::check(DomAgreement::agrees(FuzzSupport::bytes(data, size)));
    return 0;
}
