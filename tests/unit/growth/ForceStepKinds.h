// Every kind of force step the growth makes, by name, for the tests that run them all alike.
#pragma once

#include "model/embryos.h"

#include <functional>

struct ForceStepKind {
    const char* name;
    std::function<void(embryos&)> step;
};

inline const ForceStepKind forceStepKinds[] = {
    {"relaxForces", [](embryos& e) { e.relaxForces(); }},
    {"hydroForces(0)", [](embryos& e) { e.hydroForces(0); }},
    {"hydroForces(1)", [](embryos& e) { e.hydroForces(1); }},
    {"contractForce(0)", [](embryos& e) { contractForce(e, 0, 1.0f); }},
    {"contractForce(1)", [](embryos& e) { contractForce(e, 1, 1.0f); }},
};
