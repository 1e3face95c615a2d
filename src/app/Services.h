#pragma once

class HttpGet;
class Prompts;
class UrlOpener;

// The seams to the outside world that the windows use. The application owns the real ones; tests
// hand in doubles.
struct Services {
    Prompts* prompts = nullptr;
    UrlOpener* urlOpener = nullptr;
    HttpGet* httpGet = nullptr;
};
