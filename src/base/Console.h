#pragma once

// The programs' standard output and error when they are a Windows console. Elsewhere (and when they go
// to a file or a pipe) nothing here changes anything.

// A console shows the bytes it is given in its output code page, which is seldom UTF-8 on Windows; the
// programs write UTF-8. While a Utf8Console lives, the console's output code page is UTF-8; the one it
// had comes back when it goes, so that the command prompt is left as it was.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console(); // NOLINT(performance-trivially-destructible): it puts the code page back on Windows
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned m_previousCodePage = 0; // used on Windows only
};

// A Windows program without a console of its own (the configurator) writes nowhere when started from a
// command prompt: this connects its standard output and error to that prompt's console, unless they
// already go to a file or a pipe.
void attachToParentConsole();

// Whether the reader of the pipe or socket fd writes to has gone, so that nothing written there can
// arrive any more (the writer of `cmd | head` once head has ended). False for anything else, and where
// the system cannot tell before a write fails (Windows).
bool outputReaderGone(int fd);

// Ends the program at once, as a program whose output's reader has gone ends: by SIGPIPE on POSIX
// systems (a shell reports status 141), with status 141 on Windows. Nothing more is written.
[[noreturn]] void endAsBrokenPipe();
