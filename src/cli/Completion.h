#pragma once

#include <QString>
#include <QStringList>

class SerialPortLister;

// The shell's completion of a command line, from the command table (Commands.h) and the workspace: the
// commands, the options, the keywords, and the configurations, languages and serial ports where the
// table says one stands.
struct CliCompletion {
    enum class Kind {
        Words,      // the words, each beginning with what has been typed
        Files,      // the shell offers file names
        Directories // the shell offers directory names
    };
    Kind kind = Kind::Words;
    QStringList words;
};

// What may stand in the last of the words (the word being typed, perhaps empty); the words before it
// are the command line after the program's name. The workspace is the one the command line names with
// --workspace, else the one the program would use from programDir; nothing is made in it.
CliCompletion completeCommandLine(const QStringList& words, const QString& programDir, SerialPortLister& ports);

// The completion as --complete prints it: its kind (words, files or directories) on the first line,
// then one word a line.
QString completionText(const CliCompletion& completion);
