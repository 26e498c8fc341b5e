// What the subcommands that write one image share: their frame of usage, errors and exit status,
// and saving the picture a document's view shows.
#pragma once

#include <functional>
#include <string>

class HeadlessView;

// parse fills the options and answers false for --help; it raises UsageError on wrong use.
// work makes and saves the image, raising TextError when it fails. Prints the usage for --help
// (status 0) and after wrong use (status 2), "kelmora-cli NAME: reason" when the work fails
// (status 1), and imagePath, read after parsing, when it is done (status 0). An imagePath that
// names a folder, or whose extension names no image format, fails before the work starts.
int runImageCommand(const char* name, const std::string& usage, const std::function<bool()>& parse,
                    const std::function<void()>& work, const std::string& imagePath);

// Saves what the view shows as a size x size image; raises TextError naming the path and the
// reason when it cannot.
void saveViewImage(HeadlessView& view, int size, const std::string& path);
