#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The state that every window shares, owned by the application and handed to the windows.
// Member names are the configurator's own; directories are kept with "/" separators.
struct Workspace {
    // Directory layout beside the executable.
    QString App_Dir;
    QString Master_Dir;
    QString Projects_Dir;
    QString Language_Dir;
    // Where the programs keep the languages they ship with (shippedLanguagesDir): a language that
    // LANGUAGE lacks is read from there. Empty when there is no such place.
    QString Shipped_Language_Dir;

    // The open configuration: one is open exactly when Project_Dir is not empty. Project_Name may
    // hold a remembered name while none is open.
    QString Project_Name;
    QString Project_Dir;
    QString File_ParGen; // derived by Set_Files only

    // How long a writer waits for another program that writes the workspace (WorkspaceLock), in ms.
    int writerWaitMs = 5000;
    // Where a step tells of something it found on its way and left alone, which does not change its
    // outcome (a journal that this program did not write): the command line prints it as a warning,
    // the configurator shows it. Nowhere when not set.
    std::function<void(const QString&)> warn;

    QString Main_Caption;
    QString SW_Code;
    QString SW_Desc;

    // Remembered in the settings file.
    QString Last_IP_Address = QStringLiteral("192.168.2.205");
    QString Language_Name = QStringLiteral("English");
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;

    // The user-interface texts, always complete once the language is initialised: the numbered
    // texts 0 to Lang_Count - 1, and the texts of additions numbered from First_Added_Text upward.
    QStringList Lang_Texts;
    int Lang_Count = 0;
    static constexpr int First_Added_Text = 1000;
    QStringList Added_Texts;
    // The locale the language file names in its LOCALE line ("de"); empty when it names none.
    QString Language_Locale;
    // Why the language file of Language_Name could not be used (naming it), when the texts fell back
    // to English for that reason; empty otherwise.
    QString Language_Problem;

    // Text i of the table.
    const QString& text(int i) const {
        return i >= First_Added_Text ? Added_Texts.at(i - First_Added_Text) : Lang_Texts.at(i);
    }

    bool isProjectOpen() const { return !Project_Dir.isEmpty(); }
    // The configuration's directory for a name, below Projects_Dir.
    QString projectPath(const QString& name) const { return Projects_Dir + QLatin1Char('/') + name; }
    QString settingsFile() const { return App_Dir + QStringLiteral("/Fabricator.xml"); }
    // The configuration image of the open configuration.
    QString bankFile() const { return Project_Dir + QStringLiteral("/bin/bank.bin"); }
    // Where the updaters' output of the open configuration is kept.
    QString updateLogFile() const { return Project_Dir + QStringLiteral("/bin/update.log"); }

    // Sets App_Dir and the three working directories below it.
    void setAppDir(const QString& appDir);
    // Derives the configuration's file paths from Project_Dir; tests nothing on disk.
    void Set_Files();
};
