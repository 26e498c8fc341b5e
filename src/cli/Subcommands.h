// The subcommands of kelmora-cli. Each takes the arguments after its name and returns the exit
// status: 0 done, 1 the work failed, 2 wrong usage.
#pragma once

#include <string>
#include <vector>

int batchCommand(const std::vector<std::string>& args);
int batchMergeCommand(const std::vector<std::string>& args);
int growCommand(const std::vector<std::string>& args);
int infoCommand(const std::vector<std::string>& args);
int renderCommand(const std::vector<std::string>& args);
int textureCommand(const std::vector<std::string>& args);
int sceneCommand(const std::vector<std::string>& args);
