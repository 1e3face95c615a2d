// A settings file of any bytes; reading it back after a save must give the same values.
#include "FuzzSupport.h"

#include "workspace/Settings.h"
#include "workspace/Workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace ws;
    ws.setAppDir(FuzzSupport::scratchDir());
    FuzzSupport::writeFile(ws.settingsFile(), FuzzSupport::bytes(data, size));
    (void)Load_Setting(ws); // an unusable file gives the defaults

    FuzzSupport::check(Save_Setting(ws).ok());
    Workspace again;
    again.setAppDir(ws.App_Dir);
    FuzzSupport::check(Load_Setting(again).ok());
    FuzzSupport::check(again.Project_Name == ws.Project_Name && again.Last_IP_Address == ws.Last_IP_Address &&
                       again.Language_Name == ws.Language_Name && again.Enable_Internet == ws.Enable_Internet &&
                       again.Enable_Update == ws.Enable_Update &&
                       again.Enable_Jump_Field_Tables == ws.Enable_Jump_Field_Tables &&
                       again.Double_Click_Auto_Size == ws.Double_Click_Auto_Size);
    return 0;
}
