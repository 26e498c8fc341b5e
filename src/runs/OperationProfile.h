// Wall time a growth run spends per kind of operation, for `kelmora-cli grow --profile`.
#pragma once

#include <array>
#include <chrono>
#include <string>

enum class OperationKind { forceSteps, diffusion, division, dependentRemoval, normals, capture, fileWriting };

class OperationProfile {
public:
    void add(OperationKind kind, std::chrono::steady_clock::duration spent);
    // One line per kind: name, calls, seconds and share of the profiled time.
    std::string report() const;

    // Times its own lifetime into the profile; does nothing without one.
    class Scope {
    public:
        Scope(OperationProfile* profile, OperationKind kind)
            : profile_(profile),
              kind_(kind),
              start_(profile ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point())
        {
        }
        ~Scope()
        {
            if (profile_)
                profile_->add(kind_, std::chrono::steady_clock::now() - start_);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OperationProfile* profile_;
        OperationKind kind_;
        std::chrono::steady_clock::time_point start_;
    };

private:
    static constexpr std::size_t kinds = 7;
    std::array<std::chrono::steady_clock::duration, kinds> spent_{};
    std::array<long, kinds> calls_{};
};
