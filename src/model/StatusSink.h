// Where status-line texts of long operations go (the status bar, or stderr headless).
#pragma once

#include <string>

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const std::string& text) = 0;
};
