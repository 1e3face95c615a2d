#include "image/UProfibus_GSD.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include "base/IntText.h"
#include "base/SaveFile.h"
#include "image/MakerDetails.h"
#include "params/StoredParGen.h"

#include <QDir>
#include <QFileInfo>

// Both counts stay 0 until a read succeeds, and a failed read sets them back to 0. Writing in that
// state gives a description without modules.
int GSD_Byte_IN = 0;
int GSD_Byte_OUT = 0;

namespace {

// The largest module. Its length byte is the size less one, so 64 bytes become 0x3F, the highest
// length that checkGsdText accepts.
constexpr int ModuleBytes = 64;
// The most input or output bytes a PROFIBUS DP slave exchanges.
constexpr int MaxSideBytes = 244;
constexpr int BoxWidth = 85;
const QString DeviceFunction = QStringLiteral("Vodoror OZOREZIV Adazo ri Daziradi");
const QString OrderNumber = QStringLiteral("RO41830");

// A line of the header box: ";*", the content padded with blanks, and "*" as the last character.
QString boxLine(const QString& content) {
    // Two characters in front, 82 of content and the closing star make 85. leftJustified pads but
    // does not cut, so longer content pushes the star outwards; after the 11-blank indent, 71
    // characters remain for a street or town.
    return QStringLiteral(";*") + content.leftJustified(BoxWidth - 3) + QLatin1Char('*');
}

void addHeaderBox(QStringList& lines) {
    const QString empty = boxLine(QString());
    // One blank, 80 signs and one blank fill the 82 content characters exactly.
    const QString rule = boxLine(QLatin1Char(' ') + QString(80, QLatin1Char('=')) + QLatin1Char(' '));
    const QString indent(11, QLatin1Char(' '));

    lines << QStringLiteral(";");
    // The star counts fit the present 34-character function text: 1 + 23 + 1 + 34 + 1 + 25 = 85. A
    // text of another length needs other counts to keep the line as wide as the box.
    lines << QLatin1Char(';') + QString(23, QLatin1Char('*')) + QLatin1Char(' ') + DeviceFunction + QLatin1Char(' ') +
                 QString(25, QLatin1Char('*'));
    lines << rule << empty;
    lines << boxLine(QStringLiteral(" Vendor:   ") + MakerDetails::CompanyName);
    lines << boxLine(indent + MakerDetails::Street);
    lines << boxLine(indent + MakerDetails::Town);
    lines << boxLine(indent + MakerDetails::ProvinceAndCountry);
    lines << boxLine(indent + QStringLiteral("Tel. : ") + MakerDetails::Telephone);
    lines << boxLine(indent + QStringLiteral("FAX. : ") + MakerDetails::Fax);
    lines << boxLine(indent + QStringLiteral("eMail: ") + MakerDetails::SupportAddress);
    lines << empty << rule << empty;
    lines << boxLine(QStringLiteral(" Function:       ") + DeviceFunction);
    lines << empty << empty;
    lines << boxLine(QStringLiteral(" Order Number : ") + OrderNumber);
    lines << empty << empty;
    lines << QLatin1Char(';') + QString(BoxWidth - 1, QLatin1Char('*'));
}

// The three heading lines of a section, width characters wide, and one empty line.
void addHeading(QStringList& lines, const QString& title, int width) {
    const QString rule = QLatin1Char(';') + QString(width - 1, QLatin1Char('='));
    QString titleLine = QStringLiteral(";==== ") + title + QLatin1Char(' ');
    // Fills the title line up to the width of the rules. "User-Prm-Data" takes 20 characters with
    // its frame, so 59 signs follow at width 79.
    titleLine += QString(width - titleLine.size(), QLatin1Char('='));
    lines << rule << titleLine << rule << QString();
}

void addEmpty(QStringList& lines, int count) {
    for (int i = 0; i < count; ++i)
        lines << QString();
}

} // namespace

Result<void> readGsdByteCounts(const Workspace& ws, const QString& parGenPath) {
    GSD_Byte_IN = 0;
    GSD_Byte_OUT = 0;
    const Result<StoredParGen> stored = StoredParGen::read(ws, parGenPath, StoredParGen::IfMissing::Error);
    if (!stored)
        return stored.failure();
    GSD_Byte_IN = stored->intOr(ParGenElement::Profi_NB_IN, 0);
    GSD_Byte_OUT = stored->intOr(ParGenElement::Profi_NB_OUT, 0);
    // A hand-edited file may hold any number; a description for more than a slave can exchange would
    // be useless to the master, and a huge count would take all memory for its module list.
    for (const auto& [name, bytes] : {std::pair(parGenElementName(ParGenElement::Profi_NB_IN), GSD_Byte_IN),
                                      std::pair(parGenElementName(ParGenElement::Profi_NB_OUT), GSD_Byte_OUT)}) {
        if (bytes > MaxSideBytes) {
            GSD_Byte_IN = 0;
            GSD_Byte_OUT = 0;
            // Reported like a file that cannot be read: the file holds what no description can offer.
            return ioFailure(
                QStringLiteral("\"%1\": %2 of %3 bytes is more than the %4 bytes a PROFIBUS DP slave can exchange")
                    .arg(QDir::toNativeSeparators(parGenPath), name)
                    .arg(bytes)
                    .arg(MaxSideBytes));
        }
    }
    return succeeded();
}

Result<void> readGsdByteCounts(const QString& parGenPath) {
    return readGsdByteCounts(Workspace(), parGenPath);
}

QString gsdFileName(const QString& chosen) {
    // An ending in any letter case is kept as typed. Any other ending stays in front of the added
    // one: "plant.txt" becomes "plant.txt.gsd".
    if (chosen.endsWith(QLatin1String(".gsd"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".gsd");
}

bool gsdNeedsOverwriteQuestion(const QString& path) {
    return QFileInfo::exists(path);
}

QString GsdModule::name() const {
    // Gives "DI  (PORT1)" for the first input module. The port is the module's number in the whole
    // list, so outputs continue after the inputs.
    return QStringLiteral("%1  (PORT%2)").arg(input ? QStringLiteral("DI") : QStringLiteral("DO")).arg(number);
}

QString GsdModule::configurationBytes() const {
    // Two hexadecimal digits of the size less one: 64 bytes give 3F, 16 bytes give 0F. Only the
    // digits are put in upper case here; the 0x is added afterwards.
    const QString lengthByte = QStringLiteral("%1").arg(bytes - 1, 2, 16, QLatin1Char('0')).toUpper();
    // The last byte is a literal 0 followed by the module number, which therefore has to be a
    // single digit. Counts accepted by readGsdByteCounts keep to that: 244 bytes need 4 modules,
    // so both sides together have at most 8.
    return QStringLiteral("%1,0x%2,0x00,0x0%3")
        .arg(input ? QStringLiteral("0x42") : QStringLiteral("0x82"), lengthByte)
        .arg(number);
}

QList<GsdModule> gsdModules(int byteIn, int byteOut) {
    QList<GsdModule> result;
    // Inputs come before outputs, and the numbers run on across both. 100 input and 20 output
    // bytes give module 1 with 64 bytes in, module 2 with 36 bytes in and module 3 with 20 bytes
    // out.
    for (const bool input : {true, false}) {
        const int total = input ? byteIn : byteOut;
        const int count = gsdModuleCount(total);
        for (int i = 0; i < count; ++i) {
            // Every module but the last is full, and the last takes the rest. For 128 bytes the
            // count is 2 and the rest is 128 - 64 = 64, so no module is ever empty.
            const int bytes = i < count - 1 ? ModuleBytes : total - ModuleBytes * (count - 1);
            result.append({int(result.size()) + 1, input, bytes});
        }
    }
    return result;
}

int gsdModuleCount(int byteCount) {
    // Rounds up to whole modules: 64 bytes need 1 and 65 need 2. Zero or a negative count needs
    // none.
    return byteCount <= 0 ? 0 : byteCount / ModuleBytes + (byteCount % ModuleBytes != 0 ? 1 : 0);
}

QStringList gsdLines(int byteIn, int byteOut) {
    QStringList lines;
    addHeaderBox(lines);
    addEmpty(lines, 2);
    lines << QStringLiteral("#Profibus_DP");
    addEmpty(lines, 2);

    addHeading(lines, QStringLiteral("Prm-Text-Def-List"), 85);
    lines << QStringLiteral("PrmText=1") << QStringLiteral("Text(0)=\"disable\"")
          << QStringLiteral("Text(1)=\"enable\"") << QStringLiteral("EndPrmText") << QString();
    lines << QStringLiteral("PrmText  = 2") << QStringLiteral("Text(0)  = \"clock up\"")
          << QStringLiteral("Text(1)  = \"clock down\"") << QStringLiteral("EndPrmText") << QString();
    lines << QStringLiteral("PrmText  = 3");
    // Writes Text(1) = "10" up to Text(5) = "50", the choices for the counter timebase, whose
    // range of 1-5 below matches these indexes.
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("Text(%1)  = \"%2\"").arg(i).arg(i * 10);
    lines << QStringLiteral("EndPrmText");
    addEmpty(lines, 2);

    addHeading(lines, QStringLiteral("Ext-User-Prm-Data-Def-List"), 86);
    // Each inner list is one block without its closing line, which the loop below adds. A
    // Prm_Text_Ref must name one of the PrmText numbers defined above.
    const QList<QStringList> userParameters = {
        {QStringLiteral("ExtUserPrmData=1 \"[SlotNumber]\""), QStringLiteral("Unsigned8 0 0-32")},
        {QStringLiteral("ExtUserPrmData=2 \"Diagnostic Alarm\""), QStringLiteral("Bit(0) 0 0-1"),
         QStringLiteral("Prm_Text_Ref=1")},
        {QStringLiteral("ExtUserPrmData=3 \"Process Alarm\""), QStringLiteral("Bit(1) 0 0-1"),
         QStringLiteral("Prm_Text_Ref=1")},
        {QStringLiteral("ExtUserPrmData=4 \"Counter mode\""), QStringLiteral("Unsigned8 0 0-1"),
         QStringLiteral("Prm_Text_Ref=2")},
        {QStringLiteral("ExtUserPrmData=5 \"Counter timebase (ms)\""), QStringLiteral("Unsigned8 1 1-5"),
         QStringLiteral("Prm_Text_Ref=3")},
        {QStringLiteral("ExtUserPrmData=6 \"Counter high-limit\""), QStringLiteral("Unsigned16 65535 0-65535")},
        {QStringLiteral("ExtUserPrmData=7 \"Counter low-limit\""), QStringLiteral("Unsigned16 0 0-65535")},
    };
    for (const QStringList& block : userParameters)
        lines << block << QStringLiteral("EndExtUserPrmData") << QString();
    lines << QString();

    addHeading(lines, QStringLiteral("General DP Keywords"), 86);
    lines << QStringLiteral("GSD_Revision = 5") << QStringLiteral("Vendor_Name = \"Korvex\"")
          << QStringLiteral("Model_Name = \"RO41830\"") << QStringLiteral("Revision = \"1.00\"")
          << QStringLiteral("Ident_Number = 0x5B1E") << QStringLiteral("Protocol_Ident = 0")
          << QStringLiteral("Station_Type = 0") << QStringLiteral("FMS_supp = 0")
          << QStringLiteral("Hardware_Release = \"V1.00\"") << QStringLiteral("Software_Release = \"V1.00\"")
          << QStringLiteral("Redundancy = 0") << QStringLiteral("Repeater_Ctrl_Sig = 2")
          << QStringLiteral("24V_Pins = 0");
    addEmpty(lines, 2);

    addHeading(lines, QStringLiteral("Supported baudrates"), 79);
    const char* const rates[10] = {"9.6", "19.2", "45.45", "93.75", "187.5", "500", "1.5M", "3M", "6M", "12M"};
    // Belongs to rates by index: 1.5M is the seventh entry and gets 20. An entry added to or
    // removed from one array must change in the other and in the loop limit too.
    const int maxTsdr[10] = {15, 15, 15, 15, 15, 15, 20, 35, 50, 95};
    for (const char* rate : rates)
        lines << QLatin1String(rate) + QStringLiteral("_supp = 1");
    lines << QString();
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("MaxTsdr_%1=%2").arg(QLatin1String(rates[i])).arg(maxTsdr[i]);
    addEmpty(lines, 2);

    // Counted with the same function that gsdModules uses, so Max_Module equals the number of
    // module blocks written further down; checkGsdText refuses a file with more modules than that.
    const int moduleCount = gsdModuleCount(byteIn) + gsdModuleCount(byteOut);
    addHeading(lines, QStringLiteral("Slave specific values"), 79);
    lines << QStringLiteral("OrderNumber=\"RO41830\"") << QStringLiteral("Slave_Family = 9@Korvex@RO41830")
          << QStringLiteral("Implementation_Type = \"VPC3+\"")
          << QStringLiteral("Info_Text=\"Korvex: Vodoror OZOREZIV Adazo ri Daziradi\"")
          << QStringLiteral("Bitmap_Device = \"DPV0_1N\"") << QStringLiteral("Bitmap_SF=\"DPV0_1S\"") << QString();
    lines << QStringLiteral("Freeze_Mode_supp=1") << QStringLiteral("Sync_Mode_supp=1") << QStringLiteral("Fail_Safe=1")
          << QStringLiteral("Auto_Baud_supp=1") << QStringLiteral("Set_Slave_Add_supp=0") << QString();
    lines << QStringLiteral("Min_Slave_Intervall=6") << QString();
    // For 100 input and 20 output bytes this gives Max_Module=3 and the lengths 100, 20 and 120.
    // When the file is read back, the input and output lengths must equal the sums of the module
    // sizes.
    lines << QStringLiteral("Modular_Station=1") << QStringLiteral("Max_Module=%1").arg(moduleCount)
          << QStringLiteral("Modul_Offset=1") << QStringLiteral("Max_Input_Len=%1").arg(byteIn)
          << QStringLiteral("Max_Output_Len=%1").arg(byteOut) << QStringLiteral("Max_Data_Len=%1").arg(byteIn + byteOut)
          << QStringLiteral("Max_Diag_Data_Len=18") << QString();
    lines << QStringLiteral("WD_Base_1ms_supp = 1") << QStringLiteral("Publisher_supp = 1") << QString();

    addHeading(lines, QStringLiteral("User-Prm-Data"), 79);
    lines << QStringLiteral("Max_User_Prm_Data_Len = 12")
          << QStringLiteral("Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00") << QString();

    addHeading(lines, QStringLiteral("Modulstatus"), 79);
    // The two slots are fixed and do not follow the module count. Slot 1 gets the area 24 - 25 and
    // slot 2 gets 26 - 27.
    for (int slot = 1; slot <= 2; ++slot) {
        lines << QStringLiteral("Unit_Diag_Area = %1 - %2").arg(22 + 2 * slot).arg(23 + 2 * slot)
              << QStringLiteral("Value(1)= \"Slot %1: Module error\"").arg(slot)
              << QStringLiteral("Value(2)= \"Slot %1: Wrong module\"").arg(slot)
              << QStringLiteral("Value(3)= \"Slot %1: No module\"").arg(slot) << QStringLiteral("Unit_Diag_Area_End");
    }
    addEmpty(lines, 2);

    addHeading(lines, QStringLiteral("Module-Definition-List"), 79);
    const QList<GsdModule> moduleList = gsdModules(byteIn, byteOut);
    for (const GsdModule& m : moduleList) {
        // The quoted name, padded with four blanks, and the configuration bytes after it are the
        // form that checkGsdText takes apart again.
        lines << QStringLiteral("Module=\"%1    \" %2").arg(m.name(), m.configurationBytes())
              << QString::number(m.number) << QStringLiteral("EndModule");
    }
    addEmpty(lines, 3);
    lines << QStringLiteral("SlotDefinition");
    // One arg call replaces all four places with the module number, so each slot accepts just the
    // module of its own number. With no modules the definition stays in the file, but empty.
    for (const GsdModule& m : moduleList)
        lines << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(m.number);
    lines << QStringLiteral("EndSlotDefinition");
    addEmpty(lines, 4);
    return lines;
}

QByteArray gsdFileContents(int byteIn, int byteOut) {
    QByteArray contents;
    // Every line ends with CR LF, empty ones and the last one included, as checkGsdText demands.
    // It also refuses bytes above 0x7F, so text added to gsdLines must be plain ASCII.
    for (const QString& line : gsdLines(byteIn, byteOut))
        contents += line.toLatin1() + "\r\n";
    return contents;
}

Result<void> Write_GSD_File(const QString& path, AtLink atLink) {
    return saveNamedFile(path, gsdFileContents(GSD_Byte_IN, GSD_Byte_OUT), atLink);
}
