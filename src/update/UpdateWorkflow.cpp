#include "update/UpdateWorkflow.h"

#include "app/Workspace.h"
#include "common/AppError.h"
#include "common/IntText.h"
#include "common/XmlReading.h"

#include <QFileInfo>

int Select_Type_832(const Workspace& ws) {
    if (!QFileInfo::exists(ws.File_ParGen))
        return 0;
    QString error;
    const std::optional<XmlReading> document = XmlReading::loadFile(ws.File_ParGen, &error);
    if (!document)
        throw AppError(error);
    return intTextOr(XmlReading::childText(document->root(), QStringLiteral("Device_Type")).value_or(QString()), 0);
}
