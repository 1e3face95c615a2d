#pragma once

class QString;

// The width a window needs for its title bar to show its title whole: the title in the bold type
// that title bars use, and the room of the window's icon and of the buttons beside it. A window whose
// width is fixed keeps a title that fits; one that may grow is made as wide as its title needs.
int titleBarWidth(const QString& title);
