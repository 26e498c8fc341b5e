// Every compose test builds scene nodes: the scene database is set up before any test runs.
#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

namespace {
struct SceneDatabase : ::testing::Environment {
    void SetUp() override { SoDB::init(); }
};

[[maybe_unused]] const ::testing::Environment* const sceneDatabase =
    ::testing::AddGlobalTestEnvironment(new SceneDatabase);
} // namespace
