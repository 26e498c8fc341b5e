// A run host that records what a growth run reports, for the driver tests.
#pragma once

#include "model/embryos.h"
#include "runs/RunHost.h"

#include <functional>
#include <string>
#include <vector>

class RecordingHost : public RunHost {
public:
    // Everything in call order: "create:T", "range:N", "text:T", "step", "clear", "destroy",
    // "status:T", "error:T"; captures are counted, not listed.
    std::vector<std::string> events;
    int captures = 0;
    // Triangle count seen at each capture.
    std::vector<int> capturedTriangles;
    // Called at each capture with its number (from 1); may change the embryo.
    std::function<void(embryos&, int)> onCapture;
    // A stop is requested after this capture (0: never).
    int stopAfter = 0;

    void captureFrame(embryos& embryo) override
    {
        ++captures;
        capturedTriangles.push_back(embryo.triangleCount);
        if (onCapture)
            onCapture(embryo, captures);
    }
    void progressCreate(const std::string& text) override { events.push_back("create:" + text); }
    void progressSetRange(int upper) override { events.push_back("range:" + std::to_string(upper)); }
    void progressSetText(const std::string& text) override { events.push_back("text:" + text); }
    void progressStepIt() override { events.push_back("step"); }
    void progressClear() override { events.push_back("clear"); }
    void progressDestroy() override { events.push_back("destroy"); }
    void showStatus(const std::string& text) override { events.push_back("status:" + text); }
    void showError(const std::string& text) override { events.push_back("error:" + text); }
    bool stopRequested() override { return stopAfter > 0 && captures >= stopAfter; }

    // The events without dependent removal's status texts.
    std::vector<std::string> progressEvents() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("status:", 0) != 0)
                out.push_back(e);
        return out;
    }
};
