#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

// What the command line prints, made safe for a terminal as names are (base/FileNames.h, shownName):
// each control character, which could move the cursor, clear the screen, ring the bell or hide what
// follows, is written as \xhh, and each character that changes the direction of the text as \uhhhh.
// Line ends stay. So the texts of a language file, values read from a file and names all reach the
// terminal as what they are.
namespace TerminalText {

// The UTF-8 bytes so; keepCrLf keeps a carriage return before a line feed too (the lines of a
// language file).
QByteArray safe(QByteArrayView bytes, bool keepCrLf = false);

// A device that writes what it is given to target, made safe. A character cut between two writes is
// kept until its end comes. A file as target is flushed after each write, so that a line printed
// reaches the terminal at once.
std::unique_ptr<QIODevice> safeDevice(QIODevice* target);

} // namespace TerminalText
