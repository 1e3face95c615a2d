#include "update/UpdateWorkflow.h"

#include "app/Workspace.h"
#include "params/StoredParGen.h"

int Select_Type_832(const Workspace& ws) {
    return StoredParGen::read(ws.File_ParGen).intOr(ParGenElement::Device_Type, 0);
}
